// The window's five file dialogs, each described once: object name, title, filters, the filter
// shown first and the default extension. They are Qt's own dialogs (not the desktop's), so they
// look alike everywhere, match the filters without regard to letter case, and can be found and
// answered by a test like any other modal widget.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tarkon {

struct FileDialogSpec {
  const char* name = "";  // the object name: OpenDialog1, OpenDialogOTP, SaveDialog1, ...
  QString title;
  QStringList filters;  // Qt's form: "caption (pattern pattern)"
  int selectedFilter = 0;
  QString defaultSuffix;  // appended to a typed name without an extension
  bool save = false;
};

// OpenDialog1: object, EEPROM and option-byte files (and a project's moved object file).
FileDialogSpec OpenDialog1(const QString& title);
// OpenDialogOTP: OTP data files.
FileDialogSpec OpenDialogOTP(const QString& title);
// SaveDialog1: every raw binary save.
FileDialogSpec SaveDialog1(const QString& title);
// OpenDialogPrj and SaveDialogPrj: project files.
FileDialogSpec OpenDialogPrj();
FileDialogSpec SaveDialogPrj();

// Shows the dialog modally: the chosen path, or empty when it was cancelled.
QString RunFileDialog(QWidget* parent, const FileDialogSpec& spec);

}  // namespace tarkon

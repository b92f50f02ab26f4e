// The window's five file dialogs, each described once: object name, title, filters, the filter
// shown first and the default extension. They are Qt's own dialogs (not the desktop's), so they
// look alike everywhere, match the filters without regard to letter case, and can be found and
// answered by a test like any other modal widget.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tarkon {

struct FileDialogSetup {
  const char* name = "";  // the object name: OpenDialog1, OpenDialogOTP, SaveDialog1, ...
  QString title;
  QStringList filters;  // Qt's form: "caption (pattern pattern)"
  int selectedFilter = 0;
  QString defaultSuffix;  // appended to a typed name without an extension
  bool save = false;
  bool confirmOverwrite = true;  // a save dialog asks before an existing file is chosen
};

// OpenDialog1: object, EEPROM and option-byte files (and a project's moved object file).
FileDialogSetup OpenDialog1(const QString& title);
// OpenDialogOTP: OTP data files.
FileDialogSetup OpenDialogOTP(const QString& title);
// SaveDialog1: every raw binary save.
FileDialogSetup SaveDialog1(const QString& title);
// OpenDialogPrj and SaveDialogPrj: project files.
FileDialogSetup OpenDialogPrj();
FileDialogSetup SaveDialogPrj();

// Shows the dialog modally: the chosen path, or empty when it was cancelled.
QString RunFileDialog(QWidget* parent, const FileDialogSetup& setup);

}  // namespace tarkon

/*
 * Describes the window's file dialogs as data and runs them all through one function. A builder
 * only returns a filled FileDialogSetup; nothing opens until the caller hands it to RunFileDialog,
 * which configures a QFileDialog from it and blocks until the user is done. The number after each
 * filter list is a zero-based index into that list, so inserting or reordering filters means
 * adjusting it too.
 */
#include "gui/files/FileDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>

#include "core/base/ControlNames.h"

namespace tarkon {
namespace {

// "All Files" lists every file: a file without an extension loads as binary, and "*.*" would
// hide it here, where names need no dot.
QString AllFiles() {
  return QCoreApplication::translate("FileDialogs", "All Files (*)");
}

QString HexAndBinaryFiles() {
  return QCoreApplication::translate("FileDialogs", "All Hex/Binary Files (*.Hex *.S1* *.Bin)");
}

}  // namespace

// Index 4 is the fifth entry, the combined hex and binary filter.
FileDialogSetup OpenDialog1(const QString& title) {
  return {control::OpenDialog1,
          title,
          {AllFiles(), QCoreApplication::translate("FileDialogs", "All Binary Files (*.Bin)"),
           QCoreApplication::translate("FileDialogs", "All Intel Hex Files (*.Hex)"),
           QCoreApplication::translate("FileDialogs", "All Motorola Hex Files(*.S19)"),
           HexAndBinaryFiles()},
          4,
          QString(),  // Qt would add it to a file without extension, which loads as binary
          false};
}

// This list has no entry for binary files alone, so the positions differ from OpenDialog1: index 2
// is the Motorola filter and the combined one sits at 3.
FileDialogSetup OpenDialogOTP(const QString& title) {
  return {control::OpenDialogOTP,
          title,
          {AllFiles(), QCoreApplication::translate("FileDialogs", "All Intel Hex Files (*.Hex)"),
           QCoreApplication::translate("FileDialogs", "All Motorola Hex Files(*.S19 *.Sx)"),
           HexAndBinaryFiles()},
          2,
          QString(),
          false};
}

// With the suffix, a typed name such as "dump" comes back as "dump.bin".
FileDialogSetup SaveDialog1(const QString& title) {
  return {control::SaveDialog1,
          title,
          {QCoreApplication::translate("FileDialogs", "All Binary Files(*.BIN)")},
          0,
          QStringLiteral("bin"),
          true};
}

FileDialogSetup OpenDialogPrj() {
  return {control::OpenDialogPrj,
          QCoreApplication::translate("FileDialogs", "Open Tarkonxx Project File"),
          {QCoreApplication::translate("FileDialogs", "Velmoxx Project Files(*.prj)")},
          0,
          QString(),
          false};
}

FileDialogSetup SaveDialogPrj() {
  return {control::SaveDialogPrj,
          QCoreApplication::translate("FileDialogs", "Save to Tarkonxx Project File"),
          {QCoreApplication::translate("FileDialogs", "Velmoxx Project File(*.prj)")},
          0,
          QStringLiteral("PRJ"),
          true};
}

QString RunFileDialog(QWidget* parent, const FileDialogSetup& setup) {
  QFileDialog dialog(parent, setup.title);
  dialog.setObjectName(QString::fromLatin1(setup.name));
  // Set before the other properties, as Qt asks for this option.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // ExistingFile accepts only a file that is already there; AnyFile lets a save name a new one.
  dialog.setFileMode(setup.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(setup.filters);
  // value() yields an empty string for an index outside the list, where operator[] would assert.
  dialog.selectNameFilter(setup.filters.value(setup.selectedFilter));
  if (!setup.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(setup.defaultSuffix);
  // Qt's option is the negative of the setup's field, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !setup.confirmOverwrite);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace tarkon

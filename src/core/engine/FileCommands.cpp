// The File menu's and toolbar's load and save commands: preconditions first, then the
// chooser, then the routine on the chosen path. None of them runs while an operation owns the
// job: a load would change what it sends, and a read-back fills the image block by block.
#include "core/engine/DataFileParts.h"
#include "core/engine/DataFiles.h"
#include "core/engine/Engine.h"
#include "core/image/Views.h"

namespace tarkon {

using namespace datafile;

void FileOpenBtnClick(Engine& engine, const FileChooser& chooseFile) {
  if (engine.RefuseWhileBusy()) return;
  if (ChipChosen(engine)) {
    const fs::path path = chooseFile();
    if (!path.empty()) LoadObjectFile(engine, path);
  }
  UpdateEepWriteEnable(engine.job(), engine.controls(), engine.presenter());
}

void LoadEEPDataFile1Click(Engine& engine, const FileChooser& chooseFile) {
  if (engine.RefuseWhileBusy()) return;
  if (!ChipChosen(engine) || !EepLinesOnly(engine.job())) return;
  const fs::path path = chooseFile();
  if (!path.empty()) LoadEepDataFile(engine, path);
}

void LoadFileOTPClick(Engine& engine, const FileChooser& chooseFile) {
  if (engine.RefuseWhileBusy()) return;
  if (!ChipChosen(engine) || !OtpLineChosen(engine)) return;
  const fs::path path = chooseFile();
  if (!path.empty()) LoadOtpFile(engine, path);
}

void LoadOptionByteFile1Click(Engine& engine, const FileChooser& chooseFile) {
  if (engine.RefuseWhileBusy()) return;
  if (!ChipChosen(engine)) return;
  const fs::path path = chooseFile();
  if (!path.empty()) LoadOptionByteFile(engine, path);
}

void FileSaveBtnClick(Engine& engine, const FileChooser& chooseFile) {
  if (engine.RefuseWhileBusy()) return;
  if (!engine.job().ObjectLoaded) return;
  const fs::path path = chooseFile();
  if (!path.empty()) SaveMemoryToFile(engine, path);
}

void SaveEEPData1Click(Engine& engine, const FileChooser& chooseFile) {
  if (engine.RefuseWhileBusy()) return;
  if (engine.job().EepSize == 0) return;
  const fs::path path = chooseFile();
  if (!path.empty()) SaveEepDataToFile(engine, path);
}

void SaveOptionByte1Click(Engine& engine, const FileChooser& chooseFile) {
  if (engine.RefuseWhileBusy()) return;
  const fs::path path = chooseFile();
  if (!path.empty()) SaveOptionByteToFile(engine, path);
}

void SaveOTPDatatoFile1Click(Engine& engine, const FileChooser& chooseFile) {
  if (engine.RefuseWhileBusy()) return;
  if (!OtpLineChosen(engine)) return;
  const fs::path path = chooseFile();
  if (!path.empty()) SaveOtpDataToFile(engine, path);
}

}  // namespace tarkon

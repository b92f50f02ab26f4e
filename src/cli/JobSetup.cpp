#include "cli/JobSetup.h"

#include <algorithm>
#include <cctype>

#include "cli/Commands.h"
#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/engine/SerialNumberCheck.h"
#include "core/options/PermanentLock.h"

namespace tarkon::cli {
namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

ExitStatus ChooseChip(Engine& engine, CliPresenter& out, const CliOptions& options) {
  if (options.chip.empty()) {
    out.Error("The command " + options.command + " needs a chip: give --chip NAME or --project.");
    return ExitStatus::Usage;
  }
  bool stm8 = false;
  const std::string name = Upper(options.chip);
  if (options.familyStm8) {
    stm8 = *options.familyStm8;
  } else if (name.starts_with("STM8")) {
    stm8 = true;
  } else if (!name.starts_with("STM32")) {
    out.Error("The family of chip " + options.chip + " is not clear: give --family stm8 or stm32.");
    return ExitStatus::Usage;
  }
  engine.SelectFamily(stm8, true);
  if (!engine.ChooseChip(options.chip)) {
    out.Error("The chip " + options.chip + " is not in the " + (stm8 ? "STM8" : "STM32") +
              " catalogue (see tarkonst8-cli chips).");
    return ExitStatus::Usage;
  }
  return ExitStatus::Success;
}

ExitStatus ApplySettings(Engine& engine, CliPresenter& out, const CliOptions& options) {
  Controls& controls = engine.controls();
  if (options.voltageItem) {
    // The STM32L1 line works at 3.3 V only: the window disables the choice.
    if (IsStm32L1(engine.job().SeriesCode) && engine.job().IsStm32 && *options.voltageItem != 0) {
      out.Error("STM32L1 chips are programmed at 3.3 V only.");
      return ExitStatus::Usage;
    }
    engine.SelectRadioGpVolt(*options.voltageItem);
  }
  if (options.eepromWrite) controls.EnWrtEep = *options.eepromWrite;
  if (options.recordChipId) {
    if (engine.job().IsStm32 == 0) {
      out.Error(
          "--record-chip-id is for STM32 chips only: the programmer reads no chip ID "
          "from an STM8.");
      return ExitStatus::Usage;
    }
    controls.RecordChipId = true;
  }
  if (options.serialNumber || options.serialStep || options.serialAddress ||
      options.serialOrderSt) {
    // Online numbering: each automatic run writes the shown number into the image.
    controls.CheckBoxSN = true;
    controls.ChkBoxPCSN = true;
    engine.CheckBoxSNClick();
    if (options.serialNumber) controls.SNEdit = *options.serialNumber;
    if (options.serialStep) controls.GainEdit = *options.serialStep;
    if (options.serialAddress) controls.AddrEdit = *options.serialAddress;
    if (options.serialOrderSt) {
      controls.SNOrderChk = *options.serialOrderSt;
      engine.SNOrderChkClick();
    }
  }
  if (options.countLimit) {
    controls.CheckBoxCtrl = true;
    controls.SpinEditNum = *options.countLimit;
    engine.CheckBoxCtrlClick();
  }
  return ExitStatus::Success;
}

}  // namespace

ExitStatus SetUpJob(Engine& engine, CliPresenter& out, const CliOptions& options) {
  ExitStatus status = options.project.empty() ? ChooseChip(engine, out, options)
                                              : LoadProject(engine, out, options);
  if (status == ExitStatus::Success) status = LoadDataFiles(engine, out, options);
  if (status == ExitStatus::Success) status = ApplySettings(engine, out, options);
  if (status != ExitStatus::Success) return status;

  const JobState& job = engine.job();
  // A serial number that would not reach the chip whole stops here, before the programmer is
  // contacted; a project's own settings were checked as it loaded.
  if (engine.controls().CheckBoxSN) {
    const SerialNumberCheck check =
        CheckSerialNumberSettings(job, engine.controls(), engine.language());
    if (check.field != SerialField::None) {
      out.Error("The serial-number settings cannot be used: " + check.problem);
      const bool fromOptions = options.serialNumber || options.serialStep ||
                               options.serialAddress || options.serialOrderSt ||
                               options.eepromWrite;
      return fromOptions ? ExitStatus::Usage : ExitStatus::BadInput;
    }
  }
  if (const std::string restriction = CommandChipRestriction(options.command, job);
      !restriction.empty()) {
    out.Error(restriction);
    return ExitStatus::Usage;
  }
  if ((CommandNeedsObject(options.command) || options.compare) && !job.ObjectLoaded) {
    const std::string command = options.command + (options.compare ? " --compare" : "");
    out.Error("The command " + command +
              " needs an object file: give --file OBJECT or a project that names one.");
    return ExitStatus::Usage;
  }
  // Data the chip has no room for would be left out without a word: a wrong chip or a wrong
  // link map. Refused unless the user says the rest is what they mean to program.
  if (CommandProgramsObject(options.command) && !options.allowOutside) {
    for (const FileReport& file : out.files()) {
      if (!file.ok || file.outsideBytes == 0) continue;
      out.Error(
          Format("The object file %s has %llu data bytes outside the flash and EEPROM of "
                 "the chip %s, the first at 0x%08llX; they would not be programmed. "
                 "Nothing was sent; give --allow-outside to program the rest anyway.",
                 file.file.c_str(), static_cast<unsigned long long>(file.outsideBytes),
                 engine.controls().MCUNameEdit.c_str(),
                 static_cast<unsigned long long>(file.firstOutside)));
      return ExitStatus::BadInput;
    }
  }
  if ((options.command == "write-otp" || options.command == "verify-otp") &&
      options.otpFile.empty()) {
    out.Error("The command " + options.command + " needs the OTP data: give --otp FILE.");
    return ExitStatus::Usage;
  }
  // Level 2 cannot be undone on the chip: a slip in an option file must not lock a line's
  // chips for good, so writing it takes an explicit yes.
  // A download stores them in the programmer, which writes them to every chip it programs.
  const bool writesOptions = options.command == "write-options" || options.command == "auto" ||
                             options.command == "download";
  if (writesOptions && SetsPermanentReadProtection(job)) {
    if (!options.allowPermanentLock) {
      out.Error(PermanentReadProtectionReason(job) +
                " Nothing was written; give --allow-permanent-lock to write them anyway.");
      return ExitStatus::Usage;
    }
    // The flag is the operator's answer to the engine's question.
    engine.GrantPermanentLockConsent();
  }
  if (!options.saveEeprom.empty() && job.EepSize == 0) {
    out.Error("The chip " + engine.controls().MCUNameEdit + " has no data EEPROM to save.");
    return ExitStatus::Usage;
  }
  return ExitStatus::Success;
}

}  // namespace tarkon::cli

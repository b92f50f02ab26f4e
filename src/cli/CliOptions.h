// The command line of tarkonst8-cli: one command word and options, in any order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarkon::cli {

struct CliOptions {
  std::string command;

  // Where the programmer is.
  std::string port;
  bool simulate = false;
  std::vector<std::string> simArgs;  // passed to tarkonst8-sim

  // The job: a project file, or family, chip and files.
  std::string project;
  std::optional<bool> familyStm8;
  std::string chip;
  std::string objectFile;
  std::string eepromFile;
  std::string otpFile;
  std::string optionFile;

  // Settings, as the window's controls take them (texts already checked and normalised).
  std::optional<std::string> serialNumber;   // SNEdit; turns online numbering on
  std::optional<std::string> serialStep;     // GainEdit
  std::optional<std::string> serialAddress;  // AddrEdit
  std::optional<bool> serialOrderSt;         // SNOrderChk
  std::optional<int> countLimit;             // SpinEditNum with CheckBoxCtrl
  std::optional<int> voltageItem;            // RadioGpVolt: 0 = 3.3 V, 1 = 5 V
  std::optional<bool> eepromWrite;           // EnWrtEep

  // Runs and results.
  int count = 1;
  bool noWait = false;
  std::string saveFlash;
  std::string saveEeprom;
  bool interactive = false;
  bool allowPermanentLock = false;  // write option bytes that set read protection level 2
  bool help = false;
};

// Reads the arguments (without the program name). On a bad command line returns false with a
// one-line sentence in error.
bool ParseCliOptions(std::span<const std::string_view> args, CliOptions& options,
                     std::string& error);

std::string CliUsage();

}  // namespace tarkon::cli

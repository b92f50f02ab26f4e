// The command line of tarkonst8-cli: one command word and options, in any order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/Language.h"

namespace tarkon::cli {

struct CliOptions {
  std::string command;

  // Where the programmer is.
  std::string port;  // the last --port
  bool simulate = false;
  // A gang run of auto: every --port in order, every port discovery lists, or this many
  // simulated programmers (--simulate --ports N).
  std::vector<std::string> ports;
  bool allPorts = false;
  int simulatedPorts = 0;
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
  bool compare = false;  // read --compare: the chip compared with the job, which stays as loaded
  bool interactive = false;
  bool allowPermanentLock = false;  // write option bytes that set read protection level 2
  bool allowOutside = false;        // program an image with data outside the chip's memories
  bool help = false;
  bool version = false;  // print the program's name and version

  // Files named after the command: convert IN OUT, info FILE.
  std::vector<std::string> files;
  // convert and info.
  std::optional<uint32_t> base;                        // where a binary input starts
  std::optional<uint8_t> fill;                         // the value of holes in the output
  std::optional<std::pair<uint32_t, uint32_t>> range;  // first and last address, inclusive
  int srecType = 0;                                    // 19, 28 or 37; 0: by address width
  std::string outputFormat;                            // hex, srec or bin; empty: by extension

  // The production journal auto records into; journal FILE --csv OUT writes its rows.
  std::string journal;
  std::string csv;
  bool init = false;          // journal LOCATION --init: create or migrate its schema
  bool recordChipId = false;  // auto: read each STM32 chip's unique ID into its record
  // journal FILE --by-hour: chips per clock hour (UTC), since sinceMs (empty: the last 12 hours).
  bool byHour = false;
  std::optional<int64_t> sinceMs;

  // One JSON document on stdout with the outcome; log lines go to stderr.
  bool json = false;
  // The language of the programmer's log lines and messages (this program's own texts are
  // English either way).
  Language language = Language::Chinese;
};

// Reads the arguments (without the program name). On a bad command line returns false with a
// one-line sentence in error.
bool ParseCliOptions(std::span<const std::string_view> args, CliOptions& options,
                     std::string& error);

std::string CliUsage();

// Whether auto drives several programmers at once, a chip on each in every round.
bool IsGangRun(const CliOptions& options);

// The commands that program (or verify) the object file's data on a chip.
bool CommandProgramsObject(std::string_view command);

}  // namespace tarkon::cli

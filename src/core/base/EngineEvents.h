// What happened, as values: the engine reports each event to its event sink as well as in the
// log, so that a front end decides what to do (an exit status, a tally, a colour) without reading
// display text, and keeps working when the texts are translated. The sink is separate from the
// Presenter, which renders; a front end that has several listeners fans the events out itself.
// Every method has a do-nothing default, so a listener overrides only the events it uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/FileWarning.h"
#include "core/base/Operation.h"

namespace tarkon {

// The programmer on a port answered the identification as ours.
struct ProgrammerConnected {
  std::string port;
  std::string model;  // the name it reported, as InfoPanel shows it
};

enum class LinkLoss {
  NotOurProgrammer,  // a device answered, but not as our programmer
  HungUp,            // the port went away (device unplugged)
  NoAnswer,          // the programmer did not answer the resynchronisation in time
  ReceiveError,      // the port reported a receive error
};

struct ProgrammerLost {
  std::string port;
  LinkLoss reason = LinkLoss::HungUp;
};

// An automatic run reports each of its steps as it starts, and finishes once. Finished comes
// last, once the operation's work is done: what it stored, logged and counted (the bytes read,
// the result line, the next serial number, the online counter) is final by then.
struct OperationStarted {
  Operation operation = Operation::Idle;
  bool automatic = false;  // a step of an automatic run
};

// Everything the gauge shows: the operation's progress out of its maximum, red once it failed.
struct OperationProgress {
  Operation operation = Operation::Idle;
  int progress = 0;
  int maximum = 0;
  bool failed = false;
};

struct OperationFinished {
  Operation operation = Operation::Idle;
  OperationOutcome outcome = OperationOutcome::None;
  uint8_t resultCode = 0;  // the programmer's or the link's code that ended a failure, else 0
  bool automatic = false;  // the end of an automatic run
};

// The online serial number (SNEdit) has a new value: the one text it is shown as, in the
// decimal or hexadecimal form the user chose.
struct SerialNumberChanged {
  uint32_t value = 0;
  std::string text;
};

// An automatic run's image is complete, its serial number written in, and is about to be sent:
// what this chip receives, so that a record of the chip describes this chip. The spans are
// valid during the event; an area the run does not send is empty.
struct ChipImageReady {
  std::optional<uint32_t> serial;  // written into the image, when the run is numbered
  uint16_t flashSum = 0;
  uint16_t flashCheck = 0;
  std::span<const uint8_t> flash;    // the programmed range of the image
  std::span<const uint8_t> eeprom;   // the data EEPROM, when the job writes it
  std::span<const uint8_t> otp;      // the OTP image (STM32F2/F4), when the job writes it
  std::span<const uint8_t> options;  // the option bytes as the option write sends them
};

// The chip's unique ID was read (the chip-ID operation, or the last step of an automatic run
// that records it): the 12 bytes in the order the chip gave them.
struct ChipIdRead {
  std::array<uint8_t, 12> uid{};
};

// Where a compared byte lies: each area has its own view.
enum class MemoryArea : uint8_t { Flash, Eeprom, Otp };

// A byte the chip holds that differs from the image (or the OTP image) at a chip address.
struct DataDifference {
  uint32_t address = 0;
  uint8_t expected = 0;  // the image's byte
  uint8_t found = 0;     // the chip's byte
  MemoryArea area = MemoryArea::Flash;
};

// Every difference a comparison saw, at once and in address order within each area (flash,
// then EEPROM, then OTP): a verification stops after the first row that differs, so it sees
// that row's differences only; a compare with the chip reads it all and sees every one.
struct DifferencesSeen {
  Operation operation = Operation::Idle;
  std::span<const DataDifference> differences;  // valid during the event
  bool wholeChip = false;                       // the list is complete (a compare)
};

// The result of loading or saving a file: what a front end needs to say what went wrong and
// where. Loaders and savers return it; loads also report it as an event.
struct FileReport {
  bool ok = false;
  std::string file;    // the path as given
  uint32_t line = 0;   // the line the reason concerns (text files), 0 when none
  std::string reason;  // when !ok: the text the engine showed for the refusal
  // An object file's data that will not be programmed: bytes outside the image or outside the
  // chip's flash and EEPROM ranges, and the lowest address among them (when bytes != 0).
  uint64_t outsideBytes = 0;
  uint64_t firstOutside = 0;
  std::vector<FileWarning> warnings{};  // what a load noticed without refusing the file
  explicit operator bool() const { return ok; }
};

class EngineEvents {
 public:
  virtual ~EngineEvents() = default;

  virtual void OnProgrammerConnected(const ProgrammerConnected& event) { (void)event; }
  virtual void OnProgrammerLost(const ProgrammerLost& event) { (void)event; }
  virtual void OnOperationStarted(const OperationStarted& event) { (void)event; }
  virtual void OnOperationProgress(const OperationProgress& event) { (void)event; }
  virtual void OnOperationFinished(const OperationFinished& event) { (void)event; }
  virtual void OnChipImageReady(const ChipImageReady& event) { (void)event; }
  virtual void OnChipIdRead(const ChipIdRead& event) { (void)event; }
  // Reported before the difference question is asked about it.
  virtual void OnDataDifference(const DataDifference& event) { (void)event; }
  // Sent before the first of a verification's questions, and at the end of a compare.
  virtual void OnDifferencesSeen(const DifferencesSeen& event) { (void)event; }
  virtual void OnFileLoaded(const FileReport& event) { (void)event; }
  virtual void OnFileRefused(const FileReport& event) { (void)event; }
  virtual void OnSerialNumberChanged(const SerialNumberChanged& event) { (void)event; }
  // An operation now owns the job (true) or has ended (false): from its start, its own
  // questions and the link's resynchronisation included, to its end. While it is true every
  // command that changes the job, the chip or the link is refused.
  virtual void OnBusyChanged(bool busy) { (void)busy; }
};

}  // namespace tarkon

// The far end of the serial line: a programmer that reads frames from the host's byte stream,
// checks every request, acts on the chip in its socket or stores a downloaded job, and queues
// its replies with the time they are due. Time only moves when the caller says so: no threads,
// no sleeps, no clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ConfigBlockDecoder.h"
#include "sim/Faults.h"
#include "sim/SimulatedChip.h"

namespace tarkon {

// What the programmer reports after kExpectedModelName, so nobody takes it for hardware.
inline constexpr std::string_view kSimulatedModelSuffix = " SIM 1.0";

// The identification reply: 128 bytes, the info length 123 puts the status block at 64.
inline constexpr uint16_t kSimIdentityReplyLength = 128;
inline constexpr uint16_t kSimIdentityInfoLength = 123;

// A job stored by a download: the configuration block and the data blocks that followed it.
struct DownloadedJob {
  DecodedConfigBlock Config;
  std::vector<uint8_t> Flash;   // FlashSizeKB KB in whole 4 KB blocks, erased where no block came
  std::vector<uint8_t> Eeprom;  // EepSize bytes in whole 4 KB blocks
  uint32_t FlashBlocksReceived = 0;
  uint32_t EepromBlocksReceived = 0;
};

// One request as the programmer saw it, for logs and tests.
struct RequestRecord {
  uint32_t Number = 0;  // counted from 1 since the faults were last set
  bool Identification = false;
  uint8_t Command = 0;
  uint16_t Argument = 0;
  uint16_t PacketLength = 0;  // decoded bytes
  uint16_t ReplyPayloadLength = 0;
  uint8_t Result = 0;  // the result code; 0 for a reply that carries data
  bool Replied = true;
};

// "0x95 arg 0x0004 len 4170 -> result 0" and the like, for the program's log.
std::string DescribeRequest(const RequestRecord& record);

class SimulatedProgrammer {
 public:
  SimulatedProgrammer();

  static std::string ModelName();

  // Replaces the faults and restarts the request count they refer to. The chip conditions
  // among them are applied to the chip in the socket at once.
  void SetFaults(const Faults& faults);
  const Faults& CurrentFaults() const { return m_faults; }

  // Bytes from the host, received at nowMs. Complete frames are answered at once; partial
  // ones wait for more bytes.
  void Receive(std::span<const uint8_t> bytes, uint64_t nowMs);
  // The reply pieces due by nowMs, in order, each to be delivered as one chunk.
  std::vector<std::vector<uint8_t>> TakeDue(uint64_t nowMs);
  std::optional<uint64_t> NextDueMs() const;
  bool HasPendingOutput() const { return !m_outgoing.empty(); }
  // The line has dropped (hang-up fault): nothing more is read or sent.
  bool HungUp() const { return m_hungUp || (m_hangUpPending && m_outgoing.empty()); }
  // The port was closed: half-received frames and unsent replies are lost; chip, job and
  // counters stay, as they would in the hardware.
  void ResetLine();

  // The chip in the socket; none until a request names one or a test inserts one. A request
  // whose descriptor gives another series or flash size puts a fresh chip of that kind there.
  SimulatedChip* Chip() { return m_chip ? &*m_chip : nullptr; }
  const SimulatedChip* Chip() const { return m_chip ? &*m_chip : nullptr; }
  void InsertChip(const SimulatedChip& chip) { m_chip = chip; }

  const std::optional<DownloadedJob>& Job() const { return m_job; }
  uint32_t CountDone() const { return m_countDone; }
  uint32_t CurrentSerial() const { return m_currentSerial; }
  // The programmer programmed one chip on its own: one more done, the serial number moves on.
  void RecordStandaloneRun();

  void SetRequestObserver(std::function<void(const RequestRecord&)> observer) {
    m_observer = std::move(observer);
  }

 private:
  struct Pending {
    uint64_t dueMs = 0;
    std::vector<uint8_t> bytes;
  };

  void HandleFrame(uint8_t status, uint16_t length, uint64_t nowMs);
  std::vector<uint8_t> Answer(std::span<const uint8_t> packet, bool faultHit,
                              RequestRecord& record);
  std::vector<uint8_t> AnswerConfigBlock(std::span<const uint8_t> packet, uint16_t argument);
  std::vector<uint8_t> AnswerDownloadBlock(std::span<const uint8_t> packet, uint16_t argument);
  std::vector<uint8_t> AnswerChipRequest(std::span<const uint8_t> packet, uint16_t argument);
  std::vector<uint8_t> IdentityReply() const;
  SimulatedChip& EnsureChip(uint8_t seriesCode, uint8_t chipIndex, uint32_t flashBytes,
                            uint32_t eepromBytes);
  void ApplyChipFaults(SimulatedChip& chip) const;
  void Emit(std::vector<uint8_t> packet, uint64_t nowMs, bool faultHit, RequestRecord& record);

  Faults m_faults;
  uint32_t m_requestNumber = 0;
  bool m_hangUpPending = false;
  bool m_hungUp = false;

  std::vector<uint8_t> m_rx;
  uint16_t m_rxCount = 0;
  std::vector<uint8_t> m_packet;
  std::deque<Pending> m_outgoing;
  uint64_t m_lastDueMs = 0;

  std::optional<SimulatedChip> m_chip;
  std::optional<DownloadedJob> m_job;
  uint32_t m_countDone = 0;
  uint32_t m_currentSerial = 0;
  std::function<void(const RequestRecord&)> m_observer;
};

}  // namespace tarkon

/*
 * Plays the programmer's end of the line. Receive cuts incoming bytes into frames, HandleFrame
 * numbers each one and obtains a reply, and Emit applies the line faults and queues the result
 * with due times until TakeDue collects it. Answer validates a request before any handler reads
 * its fields. The job built from a configuration block and its data blocks is kept apart from the
 * chip, which the chip requests create and change. A hang-up first stops input, then takes effect
 * once the queued replies are gone.
 */
#include "sim/SimulatedProgrammer.h"

#include <algorithm>

#include "core/base/ByteOrder.h"
#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/link/Frame.h"
#include "core/link/Protocol.h"
#include "core/link/ResultCodes.h"

namespace tarkon {
namespace {

// Twice the longest request's frame: a frame and the start of the next always fit.
constexpr std::size_t kRxCapacity = 32768;
// Command at 0, argument at 1, marker at 3, series code at 4, chip index at 5 and payload length
// at 6. The payload follows, then a two-byte check.
constexpr std::size_t kHeaderLength = 8;
constexpr std::size_t kDataOffset = kHeaderLength + kJobDescriptorLength;  // packet offset 72
constexpr uint16_t kProgramPayload = kJobDescriptorLength + kDataBlockLength;
constexpr uint16_t kOtpPayload = kJobDescriptorLength + kOtpImageSize;
constexpr uint16_t kOptionPayload = kJobDescriptorLength + kOptionImageSize;
constexpr uint16_t kIdentityStatusOffset = kSimIdentityInfoLength - kStatusBlockBackOffset;
// The name may use the space from its own offset up to the status block, whose place is counted
// back from the end of the information.
constexpr std::size_t kIdentityNameField = kIdentityStatusOffset - kIdentityNameOffset;

// A reply: the request's first six bytes echoed, the payload length, the payload, the check.
std::vector<uint8_t> Reply(std::span<const uint8_t> request, std::span<const uint8_t> payload) {
  std::vector<uint8_t> p(kHeaderLength + payload.size() + 2, 0);
  // The request may be empty, as for a damaged frame; the header bytes it cannot supply stay zero.
  std::copy_n(request.begin(), std::min<std::size_t>(6, request.size()), p.begin());
  PutU16(p, 6, static_cast<uint16_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), p.begin() + kHeaderLength);
  // Index of the last payload byte. A one-byte result makes an 11-byte packet: this is 8, and the
  // check occupies bytes 9 and 10.
  const auto checked = static_cast<uint32_t>(kHeaderLength + payload.size() - 1);
  PutU16(p, kHeaderLength + payload.size(), CalcPacketCheck(p, 0, checked));
  return p;
}

std::vector<uint8_t> Result(std::span<const uint8_t> request, uint8_t code) {
  const uint8_t payload[1] = {code};
  return Reply(request, payload);
}

// The payload a request must carry; 0 for a request nobody knows.
uint16_t ExpectedPayload(uint8_t command, uint16_t argument, uint8_t seriesCode) {
  switch (command) {
    case kCmdConfigBlock:
      return (LineOfCode(seriesCode) == ChipLine::Stm32F2F4) ? kConfigPayloadLengthOtp
                                                             : kConfigPayloadLength;
    case kCmdDownloadFlash:
    case kCmdDownloadEeprom:
      return kDataBlockLength;
    case kCmdChip:
      switch (argument) {
        case kSubErase:
        case kSubBlankCheck:
        case kSubReadOptions:
        case kSubReadChipId:
          return kJobDescriptorLength;
        case kSubWriteOptions:
          return kOptionPayload;
        default:
          return 0;
      }
    case kCmdProgramFlash:
      return kProgramPayload;
    case kCmdProgramEeprom:
      if ((argument >> 8) != kOtpArgumentHigh) return kProgramPayload;
      // Under the OTP high byte only these two low bytes are known. Another one yields 0, which
      // Answer reports as an unknown command.
      return (argument & 0xFF) == 0 || (argument & 0xFF) == kOtpWriteLow ? kOtpPayload : 0;
    case kCmdReadFlash:
    case kCmdReadEeprom:
      return kJobDescriptorLength;
    default:
      return 0;
  }
}

// Block b of an area starts b KB in; blocks are 4 KB, so b must be a multiple of 4.
bool BlockFits(uint32_t blockKB, uint32_t areaBytes) {
  // Only the start of the block has to lie inside the area. Block 0 fits a 2 KB area, block 60 is
  // the last in 64 KB, and nothing fits an empty area.
  return blockKB % 4 == 0 && blockKB * 1024U < areaBytes;
}

void Noise(std::vector<uint8_t>& out, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    // The sequence is fixed, starting 0x15, 0x3A, 0x5F, so runs are repeatable. The delimiter and
    // the escape are replaced to keep noise from forming frame boundaries of its own.
    auto b = static_cast<uint8_t>(i * 37 + 0x15);
    if (b == kFrameDelimiter || b == kFrameEscape) b = 0x3F;
    out.push_back(b);
  }
}

}  // namespace

std::string DescribeRequest(const RequestRecord& r) {
  std::string line = r.Identification ? Format("#%u identify", r.Number)
                                      : Format("#%u 0x%02X arg 0x%04X len %u", r.Number, r.Command,
                                               r.Argument, r.PacketLength);
  // Tested first because Emit fills in the result and the length even for a reply it then
  // withholds.
  if (!r.Replied) return line + " -> no reply";
  if (r.Identification) return line + Format(" -> %s", SimulatedProgrammer::ModelName().c_str());
  if (r.ReplyPayloadLength == 1) return line + Format(" -> result %u", r.Result);
  return line + Format(" -> %u bytes", r.ReplyPayloadLength);
}

SimulatedProgrammer::SimulatedProgrammer() : m_rx(kRxCapacity), m_packet(kPacketBufferSize) {}

std::string SimulatedProgrammer::ModelName() {
  return std::string(kExpectedModelName) + std::string(kSimulatedModelSuffix);
}

void SimulatedProgrammer::SetFaults(const Faults& faults) {
  m_faults = faults;
  // onlyRequest and hangUpAfter count from the moment the faults are set, not from the start of
  // the program.
  m_requestNumber = 0;
  // A chip already in the socket takes the faults now; one created later gets them in EnsureChip.
  if (m_chip) ApplyChipFaults(*m_chip);
}

void SimulatedProgrammer::ApplyChipFaults(SimulatedChip& chip) const {
  // These faults only switch things on. Setting faults without them does not unlock the chip or
  // remove its data, whereas the weak byte count is overwritten each time, so 0 ends that fault.
  if (m_faults.notBlank) chip.MakeNotBlank();
  if (m_faults.readProtected) chip.SetReadProtected(true);
  if (m_faults.writeProtected) chip.SetWriteProtected(true);
  chip.SetWeakFlashBytes(m_faults.weakFlashBytes);
  if (m_faults.uniqueId) chip.SetUniqueId(*m_faults.uniqueId);
}

void SimulatedProgrammer::ResetLine() {
  // Only line state is cleared. The job, the chip, the request count and a pending hang-up outlast
  // a reset.
  m_rxCount = 0;
  m_outgoing.clear();
  m_lastDueMs = 0;  // replies queue behind nothing once the line is reset
}

void SimulatedProgrammer::RecordStandaloneRun() {
  ++m_countDone;
  // The serial number moves only when a job supplies the increment, while the run is counted
  // either way.
  if (m_job) m_currentSerial += m_job->Config.SnIncrement;
}

void SimulatedProgrammer::Receive(std::span<const uint8_t> bytes, uint64_t nowMs) {
  if (m_hangUpPending || m_hungUp) return;
  AppendReceived(std::span<uint8_t>(m_rx), m_rxCount, bytes);
  // One call may bring part of a frame or several frames. The loop answers each complete one and
  // leaves the remainder in m_rx for the next call.
  for (;;) {
    uint16_t length = 0;
    const uint8_t status = ExtractFrame(m_rx, m_rxCount, m_packet, length);
    if (status == kStatusIncomplete) break;
    HandleFrame(status, length, nowMs);
    if (m_hangUpPending) {
      // Requests that arrived behind the one that triggered the hang-up go unanswered.
      m_rxCount = 0;
      break;
    }
  }
}

std::vector<std::vector<uint8_t>> SimulatedProgrammer::TakeDue(uint64_t nowMs) {
  std::vector<std::vector<uint8_t>> due;
  // Looking at the front is enough, since Emit never queues a chunk earlier than the one before
  // it.
  while (!m_outgoing.empty() && m_outgoing.front().dueMs <= nowMs) {
    due.push_back(std::move(m_outgoing.front().bytes));
    m_outgoing.pop_front();
  }
  // The line drops only when the last queued reply has been collected, so the reply to the final
  // request still reaches the host.
  if (m_hangUpPending && m_outgoing.empty()) m_hungUp = true;
  return due;
}

std::optional<uint64_t> SimulatedProgrammer::NextDueMs() const {
  if (m_outgoing.empty()) return std::nullopt;
  return m_outgoing.front().dueMs;
}

void SimulatedProgrammer::HandleFrame(uint8_t status, uint16_t length, uint64_t nowMs) {
  ++m_requestNumber;
  // With onlyRequest at 0 the per-request faults hit every request; with 3 they hit just the
  // third.
  const bool faultHit = m_faults.onlyRequest == 0 || m_faults.onlyRequest == m_requestNumber;
  const std::span<const uint8_t> packet(m_packet.data(), length);
  RequestRecord record;
  record.Number = m_requestNumber;
  record.PacketLength = length;

  std::vector<uint8_t> reply;
  // The identification packet comes out of ExtractFrame with the damaged status, so it has to be
  // recognised before that status is treated as an error.
  if (status == kStatusDamaged && length == kIdentifyPacket.size() &&
      std::equal(kIdentifyPacket.begin(), kIdentifyPacket.end(), packet.begin())) {
    record.Identification = true;
    reply = IdentityReply();
  } else if (status != kStatusOk) {
    // A bad escape or a runt: nothing of it can be trusted, not even the header to echo.
    record.Result = kStatusDamaged;
    reply = Result({}, kStatusDamaged);
  } else {
    reply = Answer(packet, faultHit, record);
  }
  Emit(std::move(reply), nowMs, faultHit, record);

  // Checked after Emit, so with hangUpAfter at 2 the second request still has its reply queued
  // before input stops.
  if (m_faults.hangUpAfter != 0 && m_requestNumber >= m_faults.hangUpAfter) {
    m_hangUpPending = true;
  }
  // Called last, when Emit has completed the record with the result and whether a reply went out.
  if (m_observer) m_observer(record);
}

void SimulatedProgrammer::Emit(std::vector<uint8_t> packet, uint64_t nowMs, bool faultHit,
                               RequestRecord& record) {
  // Reads the reply before any fault alters it, so the record shows what the programmer meant to
  // send. The identity reply is skipped because its length field sits elsewhere.
  if (!record.Identification && packet.size() >= kHeaderLength + 2) {
    record.ReplyPayloadLength = ReadU16(packet, 6);
    record.Result = record.ReplyPayloadLength == 1 ? packet[kHeaderLength] : 0;
  }
  if (faultHit && m_faults.noReply) {
    record.Replied = false;
    return;
  }
  // Flips one bit in the first check byte before framing, so the frame itself stays well formed.
  if (faultHit && m_faults.badCheck) packet[packet.size() - 2] ^= 0x01;

  std::vector<uint8_t> frame(MaxFrameLength(packet.size()));
  // The buffer is sized for the worst case of escaping and then cut to the length actually
  // encoded.
  frame.resize(EncodeFrame(packet, frame));
  if (faultHit && m_faults.damagedFrame) {
    // An escape followed by a byte that no escape may be followed by.
    const std::size_t at = std::min<std::size_t>(4, frame.size() - 1);
    frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(at), {kFrameEscape, 0x41});
  }
  std::vector<uint8_t> bytes;
  if (faultHit) Noise(bytes, m_faults.noiseBytes);
  bytes.insert(bytes.end(), frame.begin(), frame.end());

  const uint64_t delay = faultHit ? m_faults.delayMs : 0;
  // A reply delayed from 100 to 150 ms holds back the next one: a request at 120 ms without delay
  // is also due at 150.
  uint64_t due = std::max(nowMs + delay, m_lastDueMs);  // a line never reorders bytes
  const std::size_t chunk = faultHit && m_faults.chunkSize > 0 ? m_faults.chunkSize : bytes.size();
  const uint64_t gap = faultHit ? m_faults.chunkGapMs : 0;
  // Ten bytes with a chunk size of 4 and a gap of 5 ms, first due at 100, leave as 4 bytes at 100,
  // 4 at 105 and 2 at 110. A chunk size of 0 sends everything at once.
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    const std::size_t n = std::min(chunk, bytes.size() - at);
    m_outgoing.push_back(
        {due, std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(at + n))});
    m_lastDueMs = due;
    due += gap;
  }
}

std::vector<uint8_t> SimulatedProgrammer::IdentityReply() const {
  std::vector<uint8_t> r(kSimIdentityReplyLength, 0);
  std::copy(kIdentifyPacket.begin(), kIdentifyPacket.end(), r.begin());
  // The length goes at offset 3 here, not at 6 as in ordinary replies.
  PutU16(r, 3, kSimIdentityInfoLength);
  const std::string name = ModelName();
  // Copies at most one byte less than the field, so a zero always ends the name.
  std::copy_n(name.begin(), std::min(name.size(), kIdentityNameField - 1),
              r.begin() + kIdentityNameOffset);

  const std::span<uint8_t> s =
      std::span<uint8_t>(r).subspan(kIdentityStatusOffset, kStatusBlockLength);
  // Without a job these fields stay zero. The run count and current serial number below are
  // reported regardless.
  if (m_job) {
    const DecodedConfigBlock& c = m_job->Config;
    s[0] = c.SnEnabled;
    s[1] = c.SnMode;
    PutU16(s, 2, c.SnIncrement);
    PutU32(s, 4, c.SnAddress);
    PutU32(s, 8, c.SnValue);
    s[16] = c.CountControl;
    PutU32(s, 18, static_cast<uint32_t>(c.CountLimit));
  }
  PutU32(s, 26, m_countDone);
  PutU32(s, 36, m_currentSerial);
  // Computed last, because it covers the name and the status fields written through s.
  PutU16(r, kSimIdentityReplyLength - 2, CalcPacketCheck(r, 0, kSimIdentityReplyLength - 3));
  return r;
}

std::vector<uint8_t> SimulatedProgrammer::Answer(std::span<const uint8_t> p, bool faultHit,
                                                 RequestRecord& record) {
  const std::size_t n = p.size();
  // Ten bytes are the least that hold a header and a check; the fixed offsets read below depend on
  // this.
  if (n < kHeaderLength + 2) return Result(p, kStatusDamaged);
  const uint16_t argument = ReadU16(p, 1);
  record.Command = p[0];
  record.Argument = argument;
  // The command and argument are recorded before this test, so a request with a bad check still
  // shows them in its record.
  if (CalcPacketCheck(p, 0, static_cast<uint32_t>(n - 3)) != ReadU16(p, n - 2)) {
    return Result(p, kStatusBadCheck);
  }
  // The stated payload length must account for the whole packet: a 64-byte payload needs exactly
  // 74 bytes.
  if (p[3] != kRequestMarker || ReadU16(p, 6) + kHeaderLength + 2 != n) {
    return Result(p, kStatusDamaged);
  }
  const uint16_t expected = ExpectedPayload(p[0], argument, p[4]);
  if (expected == 0) return Result(p, kResultUnknownCommand);
  if (ReadU16(p, 6) != expected) return Result(p, kStatusDamaged);
  // A forced result replaces only the answer to a well-formed request. It returns before the
  // handlers, so neither the job nor the chip changes.
  if (faultHit && m_faults.resultCode) return Result(p, *m_faults.resultCode);

  switch (p[0]) {
    case kCmdConfigBlock:
      return AnswerConfigBlock(p, argument);
    case kCmdDownloadFlash:
    case kCmdDownloadEeprom:
      return AnswerDownloadBlock(p, argument);
    default:
      return AnswerChipRequest(p, argument);
  }
}

std::vector<uint8_t> SimulatedProgrammer::AnswerConfigBlock(std::span<const uint8_t> p,
                                                            uint16_t argument) {
  DecodedConfigBlock config;
  const uint8_t status =
      DecodeConfigBlock(p.subspan(kHeaderLength, ReadU16(p, 6)), argument, config);
  if (status != kResultSuccess) return Result(p, status);
  if (config.SeriesCode != p[4] || config.ChipIndex != p[5]) return Result(p, kResultWrongChip);
  if (config.FlashBytes != config.FlashSizeKB * 1024U) {
    return Result(p, kResultFlashSizeMismatch);
  }
  const uint8_t erased = ErasedValueOf(config.SeriesCode);
  const auto wholeBlocks = [](uint32_t bytes) {
    return (bytes + kDataBlockLength - 1) / kDataBlockLength * kDataBlockLength;
  };
  // Built aside and stored only after every check has passed, so a refused configuration block
  // leaves the previous job intact. The sizes are read from config before it is moved.
  DownloadedJob job;
  job.Flash.assign(wholeBlocks(config.FlashBytes), erased);
  job.Eeprom.assign(wholeBlocks(config.EepSize), erased);
  job.Config = std::move(config);
  m_job = std::move(job);
  // A new job restarts the run count and begins again at its own first serial number.
  m_countDone = 0;
  m_currentSerial = m_job->Config.SnValue;
  return Result(p, kResultSuccess);
}

std::vector<uint8_t> SimulatedProgrammer::AnswerDownloadBlock(std::span<const uint8_t> p,
                                                              uint16_t argument) {
  if (!m_job) return Result(p, kResultCommandFailed);  // data without a configuration block
  DownloadedJob& job = *m_job;
  const DecodedConfigBlock& c = job.Config;
  if (p[4] != c.SeriesCode || p[5] != c.ChipIndex) return Result(p, kResultWrongChip);
  const auto data = p.subspan(kHeaderLength, kDataBlockLength);

  std::vector<uint8_t>* area = nullptr;
  uint32_t blockKB = argument;
  if (p[0] == kCmdDownloadEeprom) {
    area = &job.Eeprom;
  } else if (argument < c.FlashSizeKB) {
    area = &job.Flash;
  } else if (IsStm32L1(c.SeriesCode)) {
    // STM32L1 sends its EEPROM behind the flash: the argument counts on from the flash size.
    area = &job.Eeprom;
    // With 128 KB of flash, argument 132 means the EEPROM block that starts 4 KB in.
    blockKB = argument - c.FlashSizeKB;
  }
  const uint32_t areaBytes = area == &job.Flash ? c.FlashBytes : c.EepSize;
  // On other lines an argument past the flash leaves area null, which must be tested before the
  // copy below uses it.
  if (area == nullptr || !BlockFits(blockKB, areaBytes)) return Result(p, kResultOutOfRange);
  // A full block always has room: its start is aligned and inside the area, and the storage was
  // rounded up to whole blocks.
  std::copy(data.begin(), data.end(), area->begin() + blockKB * 1024);
  // Counts arrivals, so a block sent twice is counted twice.
  ++(area == &job.Flash ? job.FlashBlocksReceived : job.EepromBlocksReceived);
  return Result(p, kResultSuccess);
}

SimulatedChip& SimulatedProgrammer::EnsureChip(uint8_t seriesCode, uint8_t chipIndex,
                                               uint32_t flashBytes, uint32_t eepromBytes) {
  // The same chip stays between requests and keeps its contents. A different series or flash size
  // replaces it with a fresh one; a different chip index alone does not.
  if (!m_chip || m_chip->SeriesCode() != seriesCode || m_chip->FlashBytes() != flashBytes) {
    const uint32_t eeprom =
        eepromBytes != 0 ? eepromBytes : DefaultEepromSize(seriesCode, flashBytes);
    m_chip.emplace(seriesCode, chipIndex, flashBytes, eeprom);
    ApplyChipFaults(*m_chip);
  }
  // A kept chip may have been created with less EEPROM than this request names; a size of 0
  // changes nothing.
  m_chip->EnsureEepromSize(eepromBytes);
  return *m_chip;
}

std::vector<uint8_t> SimulatedProgrammer::AnswerChipRequest(std::span<const uint8_t> p,
                                                            uint16_t argument) {
  // The job descriptor must name the chip of the header and a flash size that adds up.
  const auto d = p.subspan(kHeaderLength, kJobDescriptorLength);
  if (d[3] != kRequestMarker) return Result(p, kStatusDamaged);
  if (d[4] != p[4] || d[5] != p[5]) return Result(p, kResultWrongChip);
  // Offsets here count from the start of the packet, so 24, 28 and 34 are bytes 16, 20 and 26 of
  // the descriptor.
  const uint32_t flashBytes = ReadU32(p, 24);
  if (flashBytes != ReadU16(p, 28) * 1024U) return Result(p, kResultFlashSizeMismatch);
  SimulatedChip& chip = EnsureChip(p[4], p[5], flashBytes, ReadU16(p, 34));
  // The span still includes the two check bytes, so each use takes an exact first part, whose
  // length Answer has already verified.
  const auto data = p.subspan(kDataOffset);  // behind the descriptor (and before the check)

  std::vector<uint8_t> buffer;
  // Captures buffer by reference. The chip's read runs as the argument, so the buffer is filled
  // before the body builds the reply from it.
  const auto DataReply = [&](uint8_t code) {
    return code == kResultSuccess ? Reply(p, buffer) : Result(p, code);
  };
  const bool otpArgument = (argument >> 8) == kOtpArgumentHigh;
  // On the STM32F2/F4 lines every EEPROM read returns OTP, whatever its argument.
  const bool readsOtp =
      argument == kOtpVerifyArgument || (LineOfCode(chip.SeriesCode()) == ChipLine::Stm32F2F4);

  switch (p[0]) {
    case kCmdChip:
      switch (argument) {
        case kSubErase:
          return Result(p, chip.Erase());
        case kSubBlankCheck:
          return Result(p, chip.BlankCheck());
        case kSubReadOptions:
          return Reply(p, chip.OptionBytes());
        case kSubWriteOptions:
          return Result(p, chip.WriteOptionBytes(data.first(kOptionImageSize)));
        default:  // kSubReadChipId: the only one left that ExpectedPayload lets through
          return Reply(p, chip.UniqueId());
      }
    case kCmdProgramFlash:
      if (!BlockFits(argument, chip.FlashBytes())) return Result(p, kResultOutOfRange);
      return Result(p, chip.ProgramFlash(argument * 1024U, data.first(kDataBlockLength)));
    case kCmdProgramEeprom:
      // Decided before BlockFits, because an OTP argument is not a block number and would be
      // judged as one.
      if (otpArgument) return Result(p, chip.ProgramOtp(data.first(kOtpImageSize)));
      if (!BlockFits(argument, chip.EepromBytes())) return Result(p, kResultOutOfRange);
      return Result(p, chip.ProgramEeprom(argument * 1024U, data.first(kDataBlockLength)));
    case kCmdReadFlash:
      if (!BlockFits(argument, chip.FlashBytes())) return Result(p, kResultOutOfRange);
      // The size set here decides how much the chip fills in, so it must come before the read.
      buffer.resize(kDataBlockLength);
      return DataReply(chip.ReadFlash(argument * 1024U, buffer));
    default:  // kCmdReadEeprom
      if (readsOtp) {
        buffer.resize(kOtpImageSize);
        return DataReply(chip.ReadOtp(buffer));
      }
      if (!BlockFits(argument, chip.EepromBytes())) return Result(p, kResultOutOfRange);
      buffer.resize(kDataBlockLength);
      return DataReply(chip.ReadEeprom(argument * 1024U, buffer));
  }
}

}  // namespace tarkon

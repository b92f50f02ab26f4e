// The engine wired to the in-process simulated programmer. Time moves only when the bench
// says so: every reply due is delivered at once, and the 10 ms timer ticks as time advances.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "core/image/RangeReport.h"
#include "core/link/Frame.h"
#include "sim/SimulatedLink.h"
#include "support/RecordingPresenter.h"

namespace tarkon::testing {

class ListingSimLink : public SimulatedLink {
 public:
  std::vector<std::string> portList{"SIM"};
  std::vector<std::string> ListPorts() override { return portList; }
};

using Bytes = std::vector<uint8_t>;

class SimBench {
 public:
  ListingSimLink link;
  RecordingPresenter presenter;
  Engine engine{link, presenter, presenter};
  uint64_t now = 0;
  std::size_t requests = 0;
  std::vector<RequestRecord> records;  // every request the programmer saw, in order

  // The port list the start-up finds; the engine connects to its alphabetically last entry.
  explicit SimBench(std::vector<std::string> ports = {"SIM"},
                    Language language = Language::Chinese) {
    link.portList = std::move(ports);
    link.SetLanguage(language);
    engine.SetLanguage(language);
    presenter.answerQuestion = [this](bool yes) { engine.AnswerQuestion(yes); };
    link.Programmer().SetRequestObserver([this](const RequestRecord& record) {
      ++requests;
      records.push_back(record);
    });
    engine.FormShow();
    Deliver();
  }

  JobState& job() { return engine.job(); }
  Controls& controls() { return engine.controls(); }
  SimulatedProgrammer& programmer() { return link.Programmer(); }

  // The chip in the socket; the programmer puts one there with the first chip request.
  const SimulatedChip& chip() {
    const SimulatedChip* c = programmer().Chip();
    if (c == nullptr) {
      ADD_FAILURE() << "no chip in the socket";
      static const SimulatedChip none(0, 0, 0, 0);
      return none;
    }
    return *c;
  }

  // Faults count their requests from here on.
  void SetFaults(const Faults& faults) { programmer().SetFaults(faults); }

  // Hands every chunk due by now to the engine, as often as answers produce more.
  void Deliver() {
    for (;;) {
      const auto delivery = link.Collect(now);
      for (const auto& chunk : delivery.chunks) engine.SPCommReceiveData(chunk);
      if (delivery.hungUp) engine.SPCommRequestHangup();
      if (delivery.chunks.empty()) return;
    }
  }

  // Ticks the timer until the operation has ended and nothing more is on its way.
  void Run(uint64_t maxMs = 600000) {
    Deliver();
    const uint64_t end = now + maxMs;
    while (now < end) {
      if (!engine.Busy() && !link.NextDueMs()) return;
      Tick();
    }
    ADD_FAILURE() << "the operation did not end";
  }

  // One 10 ms step: replies due by then arrive, then the timer fires.
  void Tick() {
    now += 10;
    Deliver();
    engine.Timer1Timer();
  }

  // Runs a command to its end and returns the log lines it wrote.
  std::vector<std::string> Do(void (Engine::*command)()) {
    const std::size_t mark = presenter.log.size();
    (engine.*command)();
    Run();
    return LogSince(mark);
  }

  // Bytes as the serial port would hand them over, straight to the engine.
  void Inject(std::span<const uint8_t> bytes) { engine.SPCommReceiveData(bytes); }

  void Choose(bool stm8, const char* name) {
    engine.SelectFamily(stm8);
    ASSERT_TRUE(engine.ChooseChip(name)) << name;
  }

  // Object data as a file load leaves it: the family's fill, a pattern over the flash, and the
  // checksums of the chip's range. The pattern changes from megabyte to megabyte, so a block
  // taken from the wrong megabyte shows.
  void LoadPattern(uint32_t bytes, uint8_t seed = 1) {
    JobState& j = job();
    const bool stm32 = j.IsStm32 != 0;
    const uint8_t fill = (!stm32 || (j.SeriesCode & 0xF0) == 0x20) ? 0x00 : 0xFF;
    std::memset(j.MainImage.data(), fill, j.MainImage.size());
    const uint32_t base = stm32 ? 0 : j.ChipFlashStart;
    for (uint32_t i = 0; i < bytes; ++i) j.MainImage[base + i] = PatternByte(i, seed);
    j.ObjectLoaded = 1;
    j.FileStartAddr = static_cast<int32_t>(j.ChipFlashStart);
    j.FileEndAddr = static_cast<int32_t>(j.ChipFlashStart + bytes - 1);
    UpdateRangeChecksums(j, static_cast<int32_t>(j.ChipFlashStart),
                         static_cast<int32_t>(j.ChipFlashEnd));
  }

  static uint8_t PatternByte(uint32_t i, uint8_t seed) {
    return static_cast<uint8_t>((i * 7 + seed + (i >> 8) + 3 * (i >> 16)) & 0xFF);
  }

  // Data-EEPROM contents in the image, as an EEPROM file load leaves them.
  void FillEeprom(uint8_t seed = 0x40) {
    JobState& j = job();
    const uint32_t at = ImageOffsetOf(j.ChipEepStart, j.IsStm32 != 0);
    for (uint32_t i = 0; i < j.EepSize; ++i) {
      j.MainImage[at + i] = static_cast<uint8_t>(i * 13 + seed);
    }
  }

  // OTP data (STM32F2/F4) with the lock bytes left unlocked.
  void FillOtp(uint8_t seed = 0x21) {
    JobState& j = job();
    j.OtpImage.fill(0xFF);
    for (std::size_t i = 0; i < 512; ++i) j.OtpImage[i] = static_cast<uint8_t>(i * 5 + seed);
  }

  // Puts a chip in the socket that already holds the image (flash, EEPROM and OTP data), as
  // a program run would leave it, without spending the run.
  void InsertProgrammedChip() {
    const JobState& j = job();
    SimulatedChip chip(j.SeriesCode, j.ChipIndex, j.FlashSizeKB * 1024U,
                       j.EepSize != 0 ? j.EepSize : DefaultEepromSize(j.SeriesCode, 0));
    const auto flash = ImageFlash();
    for (std::size_t at = 0; at < flash.size(); at += kDataBlockLength) {
      chip.ProgramFlash(
          static_cast<uint32_t>(at),
          flash.subspan(at, std::min<std::size_t>(kDataBlockLength, flash.size() - at)));
    }
    if (j.EepSize != 0) chip.ProgramEeprom(0, ImageEeprom());
    chip.ProgramOtp(j.OtpImage);
    programmer().InsertChip(chip);
  }

  // The chip's areas as the image holds them.
  std::span<const uint8_t> ImageFlash() {
    const JobState& j = job();
    return {j.MainImage.data() + ImageOffsetOf(j.ChipFlashStart, j.IsStm32 != 0),
            static_cast<std::size_t>(j.FlashSizeKB) * 1024U};
  }
  std::span<const uint8_t> ImageEeprom() {
    const JobState& j = job();
    return {j.MainImage.data() + ImageOffsetOf(j.ChipEepStart, j.IsStm32 != 0), j.EepSize};
  }

  std::vector<std::string> LogSince(std::size_t mark) const { return presenter.LogFrom(mark); }

  // A reply frame as the programmer builds it: the request's first six bytes, the payload
  // length, the payload and the packet check.
  static Bytes ReplyFrame(std::span<const uint8_t> head6, std::span<const uint8_t> payload) {
    Bytes packet(8 + payload.size() + 2, 0);
    std::copy(head6.begin(), head6.end(), packet.begin());
    packet[6] = static_cast<uint8_t>(payload.size());
    packet[7] = static_cast<uint8_t>(payload.size() >> 8);
    std::copy(payload.begin(), payload.end(), packet.begin() + 8);
    const uint16_t check =
        CalcPacketCheck(packet, 0, static_cast<uint32_t>(8 + payload.size() - 1));
    packet[8 + payload.size()] = static_cast<uint8_t>(check);
    packet[9 + payload.size()] = static_cast<uint8_t>(check >> 8);
    Bytes frame(MaxFrameLength(packet.size()));
    frame.resize(EncodeFrame(packet, frame));
    return frame;
  }
};

// Two lower-case hexadecimal digits and a space per byte, as the chip-ID line shows them.
inline std::string LowerHexBytes(std::span<const uint8_t> bytes) {
  std::string out;
  for (const uint8_t b : bytes) {
    char cell[4];
    std::snprintf(cell, sizeof cell, "%02x ", b);
    out += cell;
  }
  return out;
}

// First offset at which two areas differ, or -1; a size mismatch counts as a difference at
// the shorter length.
inline long FirstDifference(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<long>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

}  // namespace tarkon::testing

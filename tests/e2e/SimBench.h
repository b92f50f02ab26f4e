// The engine wired to the in-process simulated programmer. Time moves only when the bench
// says so: every reply due is delivered at once, and the 10 ms timer ticks as time advances.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/shell/Engine.h"
#include "sim/SimulatedLink.h"
#include "support/RecordingPresenter.h"

namespace tarkon::testing {

class ListingSimLink : public SimulatedLink {
 public:
  std::vector<std::string> ListPorts() override { return {"SIM"}; }
};

class SimBench {
 public:
  ListingSimLink link;
  RecordingPresenter presenter;
  Engine engine{link, presenter};
  uint64_t now = 0;
  std::size_t requests = 0;

  SimBench() {
    link.Programmer().SetRequestObserver([this](const RequestRecord&) { ++requests; });
    engine.FormShow();
    Deliver();
  }

  JobState& job() { return engine.job(); }
  Controls& controls() { return engine.controls(); }
  SimulatedProgrammer& programmer() { return link.Programmer(); }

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
      if (!engine.job().OperationActive && !link.NextDueMs()) return;
      now += 10;
      Deliver();
      engine.Timer1Timer();
    }
    ADD_FAILURE() << "the operation did not end";
  }

  void Choose(bool stm8, const char* name) {
    engine.SelectFamily(stm8);
    ASSERT_TRUE(engine.ChooseChip(name)) << name;
  }

  // Object data as a file load leaves it: the family's fill, a pattern over the flash.
  void LoadPattern(uint32_t bytes, uint8_t seed = 1) {
    JobState& j = job();
    const bool stm32 = j.IsStm32 != 0;
    const uint8_t fill = (!stm32 || (j.SeriesCode & 0xF0) == 0x20) ? 0x00 : 0xFF;
    std::memset(j.MainImage.data(), fill, j.MainImage.size());
    const uint32_t base = stm32 ? 0 : j.ChipFlashStart;
    for (uint32_t i = 0; i < bytes; ++i) {
      j.MainImage[base + i] = static_cast<uint8_t>((i * 7 + seed + (i >> 8)) & 0xFF);
    }
    j.ObjectLoaded = 1;
    j.FileStartAddr = static_cast<int32_t>(j.ChipFlashStart);
    j.FileEndAddr = static_cast<int32_t>(j.ChipFlashStart + bytes - 1);
  }

  std::vector<std::string> LogSince(std::size_t mark) const { return presenter.LogFrom(mark); }
};

}  // namespace tarkon::testing

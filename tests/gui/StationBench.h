// The window in the station view on simulated programmers in process, sim1 to simN.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/WindowBench.h"

namespace tarkon::testing {

// The window with count simulated programmers, sim1 to simN, in the station view. The test owns
// the clock, as WindowBench does, for the window's engine and every tile.
class StationBench {
 public:
  struct Sim {
    ListingSimLink* link = nullptr;  // owned by its tile
    Engine* engine = nullptr;
  };
  std::map<std::string, Sim> sims;  // by port label
  WindowBench bench;

  explicit StationBench(int count, bool open = true)
      : bench({"SIM"}, {}, Language::Chinese, Links()) {
    std::vector<StationPort> ports;
    for (int i = 1; i <= count; ++i) {
      ports.push_back({"sim" + std::to_string(i), "/dev/sim" + std::to_string(i)});
    }
    bench.window->SetStationPorts(ports, false);
    if (open) Open();
  }

  void Open() {
    bench.Trigger("StationView1");
    Settle();
  }

  Station& station() { return bench.window->station(); }
  StationTile& Tile(const char* label) {
    StationTile* tile = station().Tile(label);
    EXPECT_NE(tile, nullptr) << label;
    return *tile;
  }
  SimulatedProgrammer& Programmer(const char* label) { return sims.at(label).link->Programmer(); }

  void Deliver() {
    bench.Deliver();
    for (auto& [label, sim] : sims) {
      // A closed station's links went with its tiles.
      if (sim.engine == nullptr || station().Tile(label) == nullptr) continue;
      for (;;) {
        const auto delivery = sim.link->Collect(bench.now);
        for (const auto& chunk : delivery.chunks) sim.engine->SPCommReceiveData(chunk);
        if (delivery.hungUp) sim.engine->SPCommRequestHangup();
        if (delivery.chunks.empty()) break;
      }
    }
  }

  void Tick() {
    bench.now += 10;
    Deliver();
    QCoreApplication::processEvents();
    bench.engine().Timer1Timer();
    station().Tick();
  }

  // The faults of one programmer, from the next request on.
  void WeakFlash(const char* label, uint32_t bytes) {
    Faults faults;
    faults.weakFlashBytes = bytes;  // its verification finds them
    Programmer(label).SetFaults(faults);
  }
  void Refusing(const char* label, uint8_t resultCode) {
    Faults faults;
    faults.resultCode = resultCode;
    Programmer(label).SetFaults(faults);
  }
  void HangUpAfter(const char* label, uint32_t replies) {
    Faults faults;
    faults.hangUpAfter = replies;
    Programmer(label).SetFaults(faults);
  }
  void Slow(const char* label, uint32_t delayMs) {
    Faults faults;
    faults.delayMs = delayMs;
    Programmer(label).SetFaults(faults);
  }
  // Replies that take their time, so that a round is still under way between the ticks.
  void SlowReplies() {
    for (auto& [label, sim] : sims) Slow(label.c_str(), 20);
  }

  // A few ticks: identifications answered, nothing under way.
  void Settle() {
    for (int i = 0; i < 5; ++i) Tick();
  }

  // Ticks until the round has ended.
  void Run(uint64_t maxMs = 600000) {
    const uint64_t end = bench.now + maxMs;
    while (bench.now < end) {
      if (!station().running()) {
        QCoreApplication::processEvents();
        return;
      }
      Tick();
    }
    ADD_FAILURE() << "the round did not end";
  }

  // An STM8S105C6 job of 32 KB, numbered from first when numbered.
  void StationJob(bool numbered, const char* first = "0x00000100") {
    bench.ChooseChip("STM8S105C6", true);
    bench.LoadObjectFile(32 * 1024);
    if (!numbered) return;
    bench.Click("CheckBoxSN");
    bench.Click("ChkBoxPCSN");
    auto* sn = bench.Get<QLineEdit>("SNEdit");
    sn->selectAll();
    QTest::keyClicks(sn, first);
  }

  // The number the chip in a sim's socket holds at 0xFFF0, most significant byte first.
  uint32_t ChipSerial(const char* label) {
    const SimulatedChip* chip = Programmer(label).Chip();
    EXPECT_NE(chip, nullptr);
    if (chip == nullptr) return 0;
    const auto flash = chip->Flash();
    return static_cast<uint32_t>(flash[0xFFF0 - 0x8000] << 24 | flash[0xFFF1 - 0x8000] << 16 |
                                 flash[0xFFF2 - 0x8000] << 8 | flash[0xFFF3 - 0x8000]);
  }

 private:
  StationLinks Links() {
    StationLinks links;
    links.make = [this](const StationPort& port) -> std::unique_ptr<Link> {
      auto link = std::make_unique<ListingSimLink>();
      link->portList = {port.path};
      sims[port.label].link = link.get();
      return link;
    };
    links.attach = [this](Link& link, Engine& engine) {
      for (auto& [label, sim] : sims) {
        if (sim.link == &link) sim.engine = &engine;
      }
    };
    return links;
  }
};

}  // namespace tarkon::testing

// The simulated programmer behind the engine's link interface, for tests in one process. The
// test owns the clock: Write() hands the bytes to the programmer at the link's current time,
// Collect() moves the time on and returns what the programmer has sent by then, chunk by chunk,
// to be fed to the engine as received data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/Language.h"
#include "core/base/Link.h"
#include "sim/SimulatedProgrammer.h"

namespace tarkon {

class SimulatedLink : public Link {
 public:
  struct Delivery {
    std::vector<std::vector<uint8_t>> chunks;  // in order, each one receive event
    bool hungUp = false;  // the line dropped (reported once; the link is closed by then)
  };

  void Write(std::span<const uint8_t> bytes) override;
  bool IsOpen() const override { return m_open; }
  // Succeeds for any name unless the programmer's faults say openFails.
  bool Open(std::string_view portName, std::string& error) override;
  void Close() override;
  // The ports offered for the port list: "SIM" unless a test sets others (or none).
  std::vector<std::string> ListPorts() override { return m_ports; }
  void SetPorts(std::vector<std::string> ports) { m_ports = std::move(ports); }

  // Moves the clock to nowMs (never backwards) and returns the chunks due by then.
  Delivery Collect(uint64_t nowMs);
  // When the next chunk falls due, if any is queued.
  std::optional<uint64_t> NextDueMs() const { return m_programmer.NextDueMs(); }
  uint64_t NowMs() const { return m_nowMs; }

  SimulatedProgrammer& Programmer() { return m_programmer; }
  const SimulatedProgrammer& Programmer() const { return m_programmer; }
  const std::string& PortName() const { return m_portName; }
  // The language of the sentence a refused Open gives (the engine shows it as it is).
  void SetLanguage(Language language) { m_language = language; }

 private:
  SimulatedProgrammer m_programmer;
  std::vector<std::string> m_ports{"SIM"};
  std::string m_portName = "SIM";
  uint64_t m_nowMs = 0;
  bool m_open = false;
  bool m_hangUpReported = false;
  Language m_language = Language::Chinese;
};

}  // namespace tarkon

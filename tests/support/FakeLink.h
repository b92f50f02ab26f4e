// A link that records every frame the engine writes and decodes it back into a packet.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/link/Frame.h"
#include "core/base/Link.h"

namespace tarkon::testing {

class FakeLink : public Link {
 public:
  std::vector<std::vector<uint8_t>> frames;
  std::vector<std::string> portList{"/dev/ttyACM0"};
  bool open = false;
  bool openFails = false;

  void Write(std::span<const uint8_t> bytes) override {
    if (open) frames.emplace_back(bytes.begin(), bytes.end());
  }
  bool IsOpen() const override { return open; }
  bool Open(std::string_view, std::string& error) override {
    if (openFails) {
      error = "The port cannot be opened.";
      return false;
    }
    open = true;
    return true;
  }
  void Close() override { open = false; }
  std::vector<std::string> ListPorts() override { return portList; }

  // The packet carried by frame i (decoded with the host's own extractor).
  std::vector<uint8_t> Packet(std::size_t i) const {
    std::array<uint8_t, 15360> rx{};
    const auto& f = frames.at(i);
    std::copy(f.begin(), f.end(), rx.begin());
    uint16_t count = static_cast<uint16_t>(f.size());
    std::array<uint8_t, 16384> packet{};
    uint16_t length = 0;
    const uint8_t status = ExtractFrame(rx, count, packet, length);
    if (status != 0 && !(status == kStatusDamaged && length > 0)) return {};
    return {packet.begin(), packet.begin() + length};
  }
  std::vector<uint8_t> LastPacket() const { return Packet(frames.size() - 1); }
};

}  // namespace tarkon::testing

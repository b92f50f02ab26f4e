// Arbitrary bytes through the receive buffer and the frame extractor: no read or write outside
// the buffers, and every decoded reply checked as the engine would.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/link/Frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::array<uint8_t, 15360> rx{};
  std::array<uint8_t, 16384> packet{};
  uint16_t count = 0;
  // The first byte decides the chunk size, so that frames split at every place are tried.
  const std::size_t chunk = size > 0 ? (data[0] % 64) + 1 : 1;
  std::span<const uint8_t> rest(data, size);
  while (!rest.empty()) {
    const auto piece = rest.first(std::min(chunk, rest.size()));
    rest = rest.subspan(piece.size());
    tarkon::AppendReceived(rx, count, piece);
    if (!tarkon::FramePresent(rx, count)) continue;
    while (count > 8) {
      uint16_t length = 0;
      const uint8_t status = tarkon::ExtractFrame(rx, count, packet, length);
      if (status == tarkon::kStatusIncomplete) break;
      if (length > packet.size()) __builtin_trap();
      if (status == tarkon::kStatusOk) {
        (void)tarkon::CheckReply(packet, length);
        std::string name = "TARKONST8-PRG";
        (void)tarkon::CheckIdentityReply(packet, length, name, 22);
      }
    }
  }
  return 0;
}

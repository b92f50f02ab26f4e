// Frame round trip on the largest request: encode a 4,170-byte program packet, then take it
// back through the receive buffer and the extractor.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "core/link/Frame.h"

namespace {

void BM_FrameRoundTrip(benchmark::State& state) {
  std::array<uint8_t, 4170> packet{};
  // The factor 31 is odd, so modulo 256 the pattern runs through all 256 byte values before it
  // repeats.
  for (std::size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<uint8_t>(i * 31 + 7);
  std::array<uint8_t, 16384> frame{};
  std::array<uint8_t, 15360> rx{};
  std::array<uint8_t, 16384> decoded{};
  for (auto _ : state) {
    const uint16_t frameLength = tarkon::EncodeFrame(packet, frame);
    // A zero count on each pass makes the receive buffer start empty, so every iteration appends
    // and extracts exactly one frame.
    uint16_t count = 0;
    tarkon::AppendReceived(rx, count, std::span<const uint8_t>(frame.data(), frameLength));
    uint16_t length = 0;
    const uint8_t status = tarkon::ExtractFrame(rx, count, decoded, length);
    // Status and decoded bytes are handed to the library as used, so the compiler cannot drop the
    // work that produced them.
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(packet.size()));
}
BENCHMARK(BM_FrameRoundTrip);

void BM_PacketCheck(benchmark::State& state) {
  std::array<uint8_t, 4170> packet{};
  for (std::size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<uint8_t>(i * 13);
  for (auto _ : state) {
    // Positions 0 to 4167 count as 4168 bytes in the throughput below; the packet's last two bytes
    // stay outside.
    benchmark::DoNotOptimize(tarkon::CalcPacketCheck(packet, 0, 4167));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4168);
}
BENCHMARK(BM_PacketCheck);

}  // namespace

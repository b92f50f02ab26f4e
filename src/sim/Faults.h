// What the simulated programmer does wrong on purpose. A plain value: tests set it in process,
// the tarkonst8-sim program fills it from its command line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tarkon {

struct Faults {
  // Faults of the reply. With onlyRequest = 0 they hit every request; with N > 0 only the Nth
  // frame received after the faults were set (identification included, counted from 1).
  uint32_t onlyRequest = 0;
  bool noReply = false;
  uint32_t delayMs = 0;       // the reply becomes due this long after its request
  uint16_t chunkSize = 0;     // 0: the whole reply in one piece; N: pieces of N bytes
  uint32_t chunkGapMs = 0;    // time between two pieces
  uint16_t noiseBytes = 0;    // bytes without any delimiter sent ahead of the frame
  bool badCheck = false;      // the reply's packet check is off by one bit
  bool damagedFrame = false;  // the frame carries a bad escape sequence
  // Answered to every well-formed request instead of doing it (the identification is
  // answered as usual).
  std::optional<uint8_t> resultCode;

  // The line drops once the reply to this many requests has gone out (0: never).
  uint32_t hangUpAfter = 0;
  // SimulatedLink::Open fails.
  bool openFails = false;

  // The chip in the socket: applied to every chip the programmer puts there, and to the one
  // present when the faults are set. An erase or an option write can clear them, as on a real
  // part.
  bool readProtected = false;
  bool writeProtected = false;
  bool notBlank = false;
  // This many flash bytes, spread evenly over the chip, read back with every bit inverted:
  // worn cells that take the data but do not keep it.
  uint32_t weakFlashBytes = 0;
  // The unique ID the chip-ID request returns, instead of the simulator's own.
  std::optional<std::array<uint8_t, 12>> uniqueId;
};

}  // namespace tarkon

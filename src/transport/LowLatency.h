// Asks a serial driver to hand received bytes on at once. USB serial adapters such as FTDI's
// keep what they receive until their latency timer runs out (16 ms by default on Linux); the
// programmer answers every block in turn, so that wait would fall on every round trip. Linux
// drivers map the ASYNC_LOW_LATENCY flag to their shortest timer (1 ms for ftdi_sio).
#pragma once

namespace tarkon {

enum class LowLatency {
  Unknown,      // no port open yet
  On,           // the driver delivers at once (already so, or set now)
  Unavailable,  // the driver has no such setting (pseudo-terminals, some adapters) or refused
};

// Never fails the open: a port without the setting works, only with the driver's own delay.
LowLatency RequestLowLatency(int fd);

}  // namespace tarkon

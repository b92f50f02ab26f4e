#include "transport/LowLatency.h"

#ifdef __linux__
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace tarkon {

LowLatency RequestLowLatency(int fd) {
#ifdef __linux__
  if (fd < 0) return LowLatency::Unavailable;
  serial_struct serial{};
  if (ioctl(fd, TIOCGSERIAL, &serial) != 0) return LowLatency::Unavailable;
  if ((serial.flags & ASYNC_LOW_LATENCY) != 0) return LowLatency::On;
  serial.flags |= ASYNC_LOW_LATENCY;
  if (ioctl(fd, TIOCSSERIAL, &serial) != 0) return LowLatency::Unavailable;
  // Some drivers accept the call and drop the flag: only what reads back counts.
  serial_struct check{};
  if (ioctl(fd, TIOCGSERIAL, &check) != 0 || (check.flags & ASYNC_LOW_LATENCY) == 0) {
    return LowLatency::Unavailable;
  }
  return LowLatency::On;
#else
  (void)fd;
  return LowLatency::Unavailable;
#endif
}

}  // namespace tarkon

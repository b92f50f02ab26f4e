// tarkonst8-sim: the simulated programmer on a pseudo-terminal, so the application can be tried
// without hardware. Prints the terminal's path on the first line of stdout, then serves
// requests until its time is up (or the host closes the port, with --exit-on-close).
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/LinePacer.h"
#include "sim/SimOptions.h"
#include "sim/SimulatedProgrammer.h"

namespace {

// How long before a paced byte is due the simulator stops sleeping.
constexpr uint64_t kSpinUs = 200;

uint64_t MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000U + static_cast<uint64_t>(ts.tv_nsec) / 1000U;
}

// Opens the terminal side ourselves: in raw mode (no echo of our replies, no line editing of
// binary requests), and held open while no host is there so the master sees no hang-up.
int HoldSlave(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios t{};
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
  }
  return fd;
}

// Before the line drops, let the host take what was sent: a pty throws away unread input when
// its master closes, and bytes written reach the terminal side a moment later. Bounded, so a
// host that does not read cannot hold the program up.
void LetHostReadEverything(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return;
  for (int i = 0; i < 100; ++i) {
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
    int unread = 0;
    if (ioctl(fd, FIONREAD, &unread) != 0 || (unread == 0 && i >= 5)) break;
  }
  close(fd);
}

// Hands the waiting reply pieces to the terminal, each in a write of its own, for as long as
// it takes them. False on a write error other than a full terminal or a host gone (its
// hang-up is dealt with where the poll reports it).
bool WriteOut(int master, std::deque<std::vector<uint8_t>>& out) {
  while (!out.empty()) {
    std::vector<uint8_t>& chunk = out.front();
    const ssize_t n = write(master, chunk.data(), chunk.size());
    if (n < 0) return errno == EAGAIN || errno == EINTR || errno == EIO;
    chunk.erase(chunk.begin(), chunk.begin() + n);
    if (!chunk.empty()) return true;  // the terminal is full: the rest waits for POLLOUT
    out.pop_front();
  }
  return true;
}

// The chip's memories, one file each, for a test that compares them with what the host says
// it sent.
void DumpChip(const tarkon::SimulatedChip& chip, const std::string& dir, int number) {
  const std::string stem = dir + "/chip-" + std::to_string(number);
  const auto write = [&stem](const char* extension, std::span<const uint8_t> bytes) {
    const std::string path = stem + extension;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
      // A memory the chip lacks is an empty file (and fwrite may not take its null pointer).
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    } else {
      std::fprintf(stderr, "tarkonst8-sim: cannot write %s\n", path.c_str());
    }
  };
  write(".flash", chip.Flash());
  write(".eeprom", chip.Eeprom());
  write(".otp", chip.Otp());
  write(".options", chip.OptionBytes());
  write(".uid", chip.UniqueId());
}

int Fail(const char* what) {
  std::fprintf(stderr, "tarkonst8-sim: %s: %s\n", what, std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  tarkon::SimOptions options;
  std::string error;
  if (!tarkon::ParseSimOptions(args, options, error)) {
    std::fprintf(stderr, "tarkonst8-sim: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(tarkon::SimUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("tarkonst8-sim %s\n", TARKON_VERSION);
    return 0;
  }

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return Fail("cannot open a pseudo-terminal");
  if (grantpt(master) != 0 || unlockpt(master) != 0) return Fail("cannot unlock the terminal");
  const char* name = ptsname(master);
  if (name == nullptr) return Fail("cannot name the terminal");
  const std::string slavePath = name;
  int hold = HoldSlave(slavePath);
  if (hold < 0) return Fail("cannot open the terminal side");
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  std::printf("%s\n", slavePath.c_str());
  std::fflush(stdout);

  tarkon::SimulatedProgrammer programmer;
  programmer.SetFaults(options.faults);
  int chipsDumped = 0;
  programmer.SetRequestObserver([&](const tarkon::RequestRecord& r) {
    if (options.log) {
      std::fprintf(stderr, "tarkonst8-sim: %s\n", tarkon::DescribeRequest(r).c_str());
    }
    const bool optionsWritten = !r.Identification && r.Command == tarkon::kCmdChip &&
                                r.Argument == tarkon::kSubWriteOptions && r.Result == 0;
    if (optionsWritten && !options.dumpChips.empty() && programmer.Chip() != nullptr) {
      DumpChip(*programmer.Chip(), options.dumpChips, ++chipsDumped);
    }
  });

  // Without --pace and --latency-ms the pacer hands every byte on at once.
  tarkon::LinePacer line(options.pace ? tarkon::kLineByteUs : 0,
                         static_cast<uint64_t>(options.latencyMs) * 1000U);
  // Wake-ups as close to the asked time as the kernel gives (the default slack is 50 us).
  if (options.pace) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  const uint64_t start = MonotonicUs();
  const uint64_t deadline = start + static_cast<uint64_t>(options.timeoutS) * 1'000'000U;
  std::deque<std::vector<uint8_t>> out;  // each piece goes out in a write of its own
  bool hostSeen = false;
  std::vector<uint8_t> buffer(4096);

  for (;;) {
    const uint64_t now = MonotonicUs();
    if (now >= deadline) break;
    const uint64_t elapsedUs = now - start;
    const std::vector<uint8_t> arrived = line.TakeForProgrammer(elapsedUs);
    if (!arrived.empty()) programmer.Receive(arrived, elapsedUs / 1000U);
    for (auto& chunk : programmer.TakeDue(elapsedUs / 1000U)) {
      line.FromProgrammer(elapsedUs, std::move(chunk));
    }
    for (auto& chunk : line.TakeForHost(elapsedUs)) out.push_back(std::move(chunk));
    // A reply goes out the moment it is due, not a turn of the loop later.
    if (!out.empty() && !WriteOut(master, out)) return Fail("write");
    if (programmer.HungUp() && out.empty() && line.Empty()) {
      if (options.log) std::fputs("tarkonst8-sim: hanging up\n", stderr);
      LetHostReadEverything(slavePath);
      break;
    }

    const auto untilUs = [elapsedUs](uint64_t dueUs) {
      return dueUs > elapsedUs ? dueUs - elapsedUs : 0;
    };
    uint64_t waitUs = std::min<uint64_t>(deadline - now, 1'000'000);
    if (const auto due = programmer.NextDueMs()) waitUs = std::min(waitUs, untilUs(*due * 1000U));
    if (const auto due = line.NextDueUs()) waitUs = std::min(waitUs, untilUs(*due));
    // A paced line is only as exact as the wake-ups, and a sleeping wake-up can come late by
    // the scheduler's slack: every late end of a request or reply stretches the whole run.
    // So the simulator wakes shortly before such an end is due and times the rest on the
    // clock alone (nothing arrives from the host while it waits for a reply, and a poll each
    // turn would cost more than the accuracy asked). Packets inside a reply just sleep.
    if (const auto end = line.NextWaitedForUs(); options.pace && end) {
      const uint64_t endWaitUs = untilUs(*end);
      if (endWaitUs <= kSpinUs && out.empty()) {
        while (MonotonicUs() < now + endWaitUs) {
        }
        continue;
      }
      waitUs = endWaitUs <= kSpinUs ? 0 : std::min(waitUs, endWaitUs - kSpinUs);
    }
    pollfd pfd{master, static_cast<short>(POLLIN | (out.empty() ? 0 : POLLOUT)), 0};
    const timespec timeout{static_cast<time_t>(waitUs / 1'000'000U),
                           static_cast<long>(waitUs % 1'000'000U) * 1000L};
    const int ready = ppoll(&pfd, 1, &timeout, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Fail("poll");
    }
    if (ready == 0) continue;

    bool hostGone = (pfd.revents & POLLHUP) != 0;
    if ((pfd.revents & POLLIN) != 0) {
      const ssize_t n = read(master, buffer.data(), buffer.size());
      if (n > 0) {
        hostSeen = true;
        if (hold >= 0) {  // the host is here: let its closing show as a hang-up
          close(hold);
          hold = -1;
        }
        line.FromHost(MonotonicUs() - start,
                      std::span<const uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
      } else if (n < 0 && errno == EIO) {
        hostGone = true;
      }
    }
    if (hostGone && hold < 0) {
      if (options.exitOnClose && hostSeen) break;
      programmer.ResetLine();
      line.Reset();
      out.clear();
      hold = HoldSlave(slavePath);  // wait for the next host without spinning on the hang-up
      if (hold < 0) return Fail("cannot reopen the terminal side");
      continue;
    }
    if ((pfd.revents & POLLOUT) != 0 && !WriteOut(master, out)) return Fail("write");
  }
  if (options.pace) {
    // What the same exchange would have kept a real line busy: the figure paced runs are
    // measured against.
    std::fprintf(stderr,
                 "tarkonst8-sim: line time %.1f ms (%llu bytes to the programmer, %llu back)\n",
                 static_cast<double>(line.LineBusyUs()) / 1000.0,
                 static_cast<unsigned long long>(line.bytesFromHost()),
                 static_cast<unsigned long long>(line.bytesToHost()));
  }
  if (hold >= 0) close(hold);
  close(master);
  return 0;
}

// The tarkonst8-sim program over a real pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "SimTestSupport.h"
#include "core/link/ResultCodes.h"

// Runs the simulator as a child process and talks to it as a host would, through the
// pseudo-terminal whose path it prints as its first output line. SimProcess owns the child and the
// reading end of its stdout pipe. A test takes the path from FirstLine, opens it with OpenTerminal
// and exchanges frames through write and ReadReply. Real time passes here, so the waits for output
// and exit carry limits.
extern char** environ;

namespace tarkon::simtest {
namespace {

using Clock = std::chrono::steady_clock;

// The program, started with its stdout on a pipe; ended by id when the test is done with it.
class SimProcess {
 public:
  // Takes args by value because the program name goes in front and argv points into these strings.
  // The insert must come before the pointers are taken, as it can move the strings. If the pipe or
  // the spawn fails, m_pid is -1 and Started reports it.
  explicit SimProcess(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), TARKON_SIM_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, TARKON_SIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
      m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its copy of the writing end. Otherwise read would not see end of
    // file when the child exits, and FirstLine would wait out its limit.
    close(fds[1]);
    m_stdout = fds[0];
  }
  ~SimProcess() {
    // A child already collected by WaitExit must not be signalled: the system may have given its
    // id to another process.
    if (m_pid > 0 && !m_reaped) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_stdout >= 0) close(m_stdout);
  }

  bool Started() const { return m_pid > 0; }

  // The first line of the program's output, within the time limit.
  std::string FirstLine(std::chrono::milliseconds limit) {
    std::string line;
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      // Short polls let the loop look at the clock again, and single-byte reads leave what follows
      // the newline in the pipe. A timeout or end of file before the newline yields an empty
      // string, not the partial line.
      pollfd pfd{m_stdout, POLLIN, 0};
      if (poll(&pfd, 1, 100) <= 0) continue;
      char c = 0;
      if (read(m_stdout, &c, 1) != 1) break;
      if (c == '\n') return line;
      line.push_back(c);
    }
    return {};
  }

  // The exit status once it has exited by itself within the limit; -1 if it has not.
  int WaitExit(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_reaped = true;
        // A child ended by a signal gives 128, which cannot be mistaken for the statuses 0 and 2
        // the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t m_pid = -1;
  int m_stdout = -1;
  bool m_reaped = false;
};

int OpenTerminal(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios t{};
  tcgetattr(fd, &t);
  // Raw mode stops the terminal from echoing, waiting for line ends or translating bytes, for
  // instance 0x0D to 0x0A, which would corrupt binary frames.
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  return fd;
}

// Reads until one frame has been extracted or the limit has passed.
Reply ReadReply(int fd, std::chrono::milliseconds limit) {
  // The receiver lives for one call, so bytes read behind the first frame are lost with it.
  // Trailer bytes still in the terminal reach the next call, where they are discarded ahead of its
  // frame.
  HostReceiver host;
  Reply reply;
  const auto end = Clock::now() + limit;
  while (Clock::now() < end && reply.extract == kStatusIncomplete) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, 100) <= 0) continue;
    Bytes chunk(4096);
    const ssize_t n = read(fd, chunk.data(), chunk.size());
    if (n <= 0) break;
    chunk.resize(static_cast<std::size_t>(n));
    host.Push(chunk);
    reply = host.Extract();
  }
  return reply;
}

TEST(SimProgram, AnswersIdentificationAndRequestsOnItsTerminal) {
  SimProcess sim({"--timeout-s", "60", "--chunk", "16"});
  ASSERT_TRUE(sim.Started());
  const std::string path = sim.FirstLine(std::chrono::seconds(10));
  ASSERT_FALSE(path.empty());
  const int fd = OpenTerminal(path);
  ASSERT_GE(fd, 0) << path;

  const Bytes identify{0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(write(fd, identify.data(), identify.size()), 10);
  const Reply reply = ReadReply(fd, std::chrono::seconds(10));
  ASSERT_EQ(reply.extract, kStatusOk);
  std::string name(kExpectedModelName);
  EXPECT_EQ(CheckIdentityReply(reply.packet, static_cast<uint16_t>(reply.packet.size()), name,
                               kIdentityNameOffset),
            0);
  EXPECT_EQ(name, "TARKONST8-PRG SIM 1.0");

  // A 4 KB block crosses the terminal in pieces and comes back the same.
  const ChipSpec chip{0xD6, 9, 32, 0};
  const Bytes data = Pattern(kDataBlockLength, 0xC0);
  const Bytes program = Frame(ChipRequest(kCmdProgramFlash, 8, chip, data));
  // The terminal was opened in blocking mode, so writing more than 4096 bytes waits for the
  // program to drain it instead of stopping short.
  ASSERT_EQ(write(fd, program.data(), program.size()), static_cast<ssize_t>(program.size()));
  EXPECT_EQ(ReadReply(fd, std::chrono::seconds(10)).result, kResultSuccess);
  const Bytes read = Frame(ChipRequest(kCmdReadFlash, 8, chip));
  ASSERT_EQ(write(fd, read.data(), read.size()), static_cast<ssize_t>(read.size()));
  EXPECT_EQ(ReadReply(fd, std::chrono::seconds(10)).Payload(), data);
  close(fd);
}

TEST(SimProgram, StopsByItselfWhenItsTimeIsUp) {
  SimProcess sim({"--timeout-s", "1"});
  ASSERT_TRUE(sim.Started());
  EXPECT_FALSE(sim.FirstLine(std::chrono::seconds(10)).empty());
  EXPECT_EQ(sim.WaitExit(std::chrono::seconds(15)), 0);
}

TEST(SimProgram, StopsWhenTheHostClosesWithExitOnClose) {
  SimProcess sim({"--timeout-s", "60", "--exit-on-close"});
  ASSERT_TRUE(sim.Started());
  const std::string path = sim.FirstLine(std::chrono::seconds(10));
  const int fd = OpenTerminal(path);
  ASSERT_GE(fd, 0) << path;
  const Bytes identify{0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(write(fd, identify.data(), identify.size()), 10);
  EXPECT_EQ(ReadReply(fd, std::chrono::seconds(10)).extract, kStatusOk);
  close(fd);
  // The 60 s timeout lies beyond this 15 s wait, so an exit in time comes from the close and not
  // from the timer.
  EXPECT_EQ(sim.WaitExit(std::chrono::seconds(15)), 0);
}

TEST(SimProgram, HangsUpAfterTheReplyToTheNthRequest) {
  SimProcess sim({"--timeout-s", "60", "--hangup-after", "1"});
  ASSERT_TRUE(sim.Started());
  const int fd = OpenTerminal(sim.FirstLine(std::chrono::seconds(10)));
  ASSERT_GE(fd, 0);
  const Bytes identify{0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(write(fd, identify.data(), identify.size()), 10);
  EXPECT_EQ(ReadReply(fd, std::chrono::seconds(10)).extract, kStatusOk);
  // The host still holds its end open here, so it is the program that ends the connection.
  EXPECT_EQ(sim.WaitExit(std::chrono::seconds(15)), 0);
  // The terminal is gone: reading gives end of file or an error, never more data.
  char c = 0;
  EXPECT_LE(read(fd, &c, 1), 0);
  close(fd);
}

TEST(SimProgram, RejectsAnUnknownOption) {
  SimProcess sim({"--no-such-option"});
  ASSERT_TRUE(sim.Started());
  EXPECT_EQ(sim.WaitExit(std::chrono::seconds(15)), 2);
}

}  // namespace
}  // namespace tarkon::simtest

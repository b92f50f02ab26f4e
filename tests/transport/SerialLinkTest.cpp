// SerialLink on a real pseudo-terminal: the far end is the master side, written and closed by
// the test as a programmer would answer and be unplugged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>

#include "transport/SerialLink.h"

namespace tarkon {
namespace {

class FarEnd {
 public:
  FarEnd() {
    m_fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_fd >= 0 && grantpt(m_fd) == 0 && unlockpt(m_fd) == 0) m_path = ptsname(m_fd);
  }
  ~FarEnd() { Close(); }
  FarEnd(const FarEnd&) = delete;
  FarEnd& operator=(const FarEnd&) = delete;

  const std::string& path() const { return m_path; }
  void Write(const QByteArray& bytes) const {
    ASSERT_EQ(::write(m_fd, bytes.constData(), static_cast<std::size_t>(bytes.size())),
              bytes.size());
  }
  QByteArray Read() const {
    char buffer[256];
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, static_cast<qsizetype>(n)) : QByteArray();
  }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd = -1;
  std::string m_path;
};

// Runs the event loop until the condition holds or a second has passed.
template <typename Condition>
bool Until(Condition done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 1000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

TEST(SerialLink, OpensATerminalAndCarriesBytesBothWays) {
  FarEnd far;
  ASSERT_FALSE(far.path().empty());
  SerialLink link;
  QByteArray received;
  QObject::connect(&link, &SerialLink::DataReceived, [&](const QByteArray& b) { received += b; });
  std::string error;
  // A pseudo-terminal has no modem lines: switching DTR and RTS off must not fail the open.
  ASSERT_TRUE(link.Open(far.path(), error)) << error;
  EXPECT_TRUE(link.IsOpen());
  // Nor has it a latency setting: the open still succeeds and says so.
  EXPECT_EQ(link.lowLatency(), LowLatency::Unavailable);

  const uint8_t request[] = {0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF};
  link.Write(request);
  QByteArray atFarEnd;
  EXPECT_TRUE(Until([&] {
    atFarEnd += far.Read();
    return atFarEnd.size() >= 6;
  }));
  EXPECT_EQ(atFarEnd, QByteArray::fromHex("C0A3A535C0FF"));  // raw: no byte translated

  far.Write(QByteArray::fromHex("C00D0A11C0"));
  EXPECT_TRUE(Until([&] { return received.size() >= 5; }));
  EXPECT_EQ(received, QByteArray::fromHex("C00D0A11C0"));
}

// A reply an earlier run left unread in the line is gone once the port is opened again; what
// the far end sends afterwards arrives alone.
TEST(SerialLink, OpeningDiscardsWhatAnEarlierRunLeftInTheLine) {
  FarEnd far;
  ASSERT_FALSE(far.path().empty());
  // The earlier run: it held the terminal in raw mode, and the reply came after it had gone.
  const int earlier = ::open(far.path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(earlier, 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(earlier, &raw), 0);
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(earlier, TCSANOW, &raw), 0);
  far.Write(QByteArray::fromHex("C0930500000BD60A0100064A12C0FFFFFFFFFF"));
  int pending = 0;
  for (int i = 0; i < 100 && pending == 0; ++i) {
    QThread::msleep(5);
    ioctl(earlier, FIONREAD, &pending);
  }
  ASSERT_GT(pending, 0) << "the stale reply must be waiting in the line";

  SerialLink link;
  QByteArray received;
  QObject::connect(&link, &SerialLink::DataReceived, [&](const QByteArray& b) { received += b; });
  std::string error;
  ASSERT_TRUE(link.Open(far.path(), error)) << error;
  ::close(earlier);
  Until([] { return false; });  // time for anything still held to show
  EXPECT_TRUE(received.isEmpty()) << received.toHex().toStdString();

  far.Write(QByteArray::fromHex("C0A3A535C0"));
  EXPECT_TRUE(Until([&] { return received.size() >= 5; }));
  EXPECT_EQ(received, QByteArray::fromHex("C0A3A535C0"));
}

TEST(SerialLink, FarEndClosingIsOneHangUp) {
  FarEnd far;
  SerialLink link;
  int hangUps = 0;
  int receiveErrors = 0;
  QObject::connect(&link, &SerialLink::HungUp, [&] {
    ++hangUps;
    link.Close();  // as the engine does
  });
  QObject::connect(&link, &SerialLink::ReceiveError, [&] { ++receiveErrors; });
  std::string error;
  ASSERT_TRUE(link.Open(far.path(), error)) << error;
  far.Close();
  EXPECT_TRUE(Until([&] { return hangUps > 0; }));
  Until([] { return false; });  // give a repeated report the chance to show
  EXPECT_EQ(hangUps, 1);
  EXPECT_EQ(receiveErrors, 0);
  EXPECT_FALSE(link.IsOpen());
}

TEST(SerialLink, PortThatCannotBeOpenedIsNamedInTheSentence) {
  SerialLink link;
  std::string error;
  EXPECT_FALSE(link.Open("/dev/tarkon-no-such-port", error));
  EXPECT_FALSE(link.IsOpen());
  EXPECT_NE(error.find("/dev/tarkon-no-such-port"), std::string::npos) << error;
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

TEST(SerialLink, NamedPortsAreListedSortedAsText) {
  SerialLink link;
  link.SetDiscoveryEnabled(false);
  link.SetNamedPorts({"/dev/ttyACM9", "/dev/ttyACM10", "/dev/pts/3"});
  EXPECT_EQ(link.ListPorts(),
            (std::vector<std::string>{"/dev/pts/3", "/dev/ttyACM10", "/dev/ttyACM9"}));
}

}  // namespace
}  // namespace tarkon

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "transport/SerialLink.h"

#include <QMetaObject>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <unistd.h>
#endif

#include "core/engine/Engine.h"
#include "transport/PortDiscovery.h"

namespace tarkon {
namespace {

// On Linux an unplugged USB serial device, like a pseudo-terminal whose other side closed,
// reads as end-of-file with the line hung up, which QSerialPort reports as a read error.
bool LineHungUp(const QSerialPort& port) {
#ifdef Q_OS_UNIX
  pollfd descriptor{static_cast<int>(port.handle()), POLLIN, 0};
  return descriptor.fd >= 0 && poll(&descriptor, 1, 0) > 0 &&
         (descriptor.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
  (void)port;
  return false;
#endif
}

}  // namespace

SerialLink::SerialLink(QObject* parent) : QObject(parent) {
  connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::ReadAvailable);
  connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::HandleError);
}

SerialLink::~SerialLink() {
  m_port.close();
}

void SerialLink::Write(std::span<const uint8_t> bytes) {
  if (!m_port.isOpen() || bytes.empty()) return;
#ifdef Q_OS_UNIX
  // The programmer is idle until it has the request, and every reply waits on one. With
  // nothing queued ahead, the bytes go straight to the driver: QSerialPort's buffer would
  // switch its write notifier on and off around them, waking the event loop twice more
  // before the driver is left to send. Only what the driver does not take now is queued.
  if (m_port.bytesToWrite() == 0) {
    const ssize_t written = ::write(static_cast<int>(m_port.handle()), bytes.data(), bytes.size());
    if (written > 0) bytes = bytes.subspan(static_cast<std::size_t>(written));
    if (bytes.empty()) return;
  }
#endif
  // Whatever is left (or an error, which QSerialPort then reports) goes through its buffer;
  // flush hands the driver what it takes at once without blocking.
  m_port.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  m_port.flush();
}

bool SerialLink::IsOpen() const {
  return m_port.isOpen();
}

bool SerialLink::Open(std::string_view portName, std::string& error) {
  Close();
  const std::string name(portName);
  m_port.setPortName(QString::fromStdString(name));
  // Line settings are applied as the port opens.
  m_port.setBaudRate(1000000);
  m_port.setDataBits(QSerialPort::Data8);
  m_port.setParity(QSerialPort::NoParity);
  m_port.setStopBits(QSerialPort::TwoStop);
  m_port.setFlowControl(QSerialPort::NoFlowControl);
  if (!m_port.open(QIODevice::ReadWrite)) {
    error = OpenErrorSentence(name, m_port.error(), m_port.errorString());
    m_port.clearError();
    return false;
  }
  // The programmer must not see DTR or RTS. A pseudo-terminal has no modem lines and refuses
  // both requests; that is harmless, so their errors are dropped.
  m_port.setDataTerminalReady(false);
  m_port.setRequestToSend(false);
  m_lowLatency = RequestLowLatency(static_cast<int>(m_port.handle()));
  // Whatever is already waiting in the line (a reply an earlier run never read) belongs to no
  // request of ours: it is thrown away before the first one goes out.
  m_port.clear(QSerialPort::Input);
  m_port.clearError();
  m_hangUpSignalled = false;
  return true;
}

void SerialLink::Close() {
  if (m_port.isOpen()) m_port.close();
  m_lowLatency = LowLatency::Unknown;
  m_port.clearError();
}

std::vector<std::string> SerialLink::ListPorts() {
  std::vector<std::string> ports = m_namedPorts;
  if (m_discovery) {
    for (std::string& port : FindUsbSerialPorts()) {
      if (std::find(ports.begin(), ports.end(), port) == ports.end()) {
        ports.push_back(std::move(port));
      }
    }
  }
  std::sort(ports.begin(), ports.end());
  return ports;
}

void SerialLink::ReadAvailable() {
  const QByteArray bytes = m_port.readAll();
  if (!bytes.isEmpty()) emit DataReceived(bytes);
}

void SerialLink::HandleError(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::ResourceError ||
      (error == QSerialPort::ReadError && LineHungUp(m_port))) {
    // The engine closes the port in its hang-up handler; that must not happen inside the
    // port's own notification, so the signal leaves from the event loop.
    if (m_hangUpSignalled) return;
    m_hangUpSignalled = true;
    QMetaObject::invokeMethod(
        this, [this] { emit HungUp(); }, Qt::QueuedConnection);
  } else if (error == QSerialPort::ReadError) {
    m_port.clearError();
    emit ReceiveError();
  }
}

void ConnectToEngine(SerialLink& link, Engine& engine) {
  QObject::connect(&link, &SerialLink::DataReceived, &link, [&engine](const QByteArray& bytes) {
    engine.SPCommReceiveData(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())));
  });
  QObject::connect(&link, &SerialLink::ReceiveError, &link,
                   [&engine] { engine.SPCommReceiveError(); });
  QObject::connect(&link, &SerialLink::HungUp, &link, [&engine] { engine.SPCommRequestHangup(); });
}

}  // namespace tarkon

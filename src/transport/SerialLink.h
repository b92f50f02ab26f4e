// The engine's link over a real serial port: QSerialPort at the programmer's line settings.
// Everything runs on the thread of the Qt event loop; received bytes, receive errors and
// hang-ups come out as signals, which ConnectToEngine hands to the engine's handlers.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <string>
#include <vector>

#include "core/base/Link.h"
#include "transport/LowLatency.h"

namespace tarkon {

class Engine;

class SerialLink : public QObject, public Link {
  Q_OBJECT

 public:
  explicit SerialLink(QObject* parent = nullptr);
  ~SerialLink() override;

  void Write(std::span<const uint8_t> bytes) override;
  bool IsOpen() const override;
  bool Open(std::string_view portName, std::string& error) override;
  void Close() override;
  // USB serial ports that can be opened right now, plus the named ports, sorted as text.
  std::vector<std::string> ListPorts() override;

  // Ports the user named (a device path or a pseudo-terminal): always listed.
  void SetNamedPorts(std::vector<std::string> ports) { m_namedPorts = std::move(ports); }
  // With discovery off only the named ports are listed.
  void SetDiscoveryEnabled(bool enabled) { m_discovery = enabled; }
  std::string portName() const { return m_port.portName().toStdString(); }
  // Whether the driver of the open port delivers received bytes at once.
  LowLatency lowLatency() const { return m_lowLatency; }

 signals:
  void DataReceived(const QByteArray& bytes);
  void ReceiveError();
  // The device is gone (unplugged, or the far end of a pseudo-terminal closed).
  void HungUp();

 private:
  void ReadAvailable();
  void HandleError(QSerialPort::SerialPortError error);

  QSerialPort m_port;
  std::vector<std::string> m_namedPorts;
  bool m_discovery = true;
  bool m_hangUpSignalled = false;
  LowLatency m_lowLatency = LowLatency::Unknown;
};

// Delivers the link's received bytes, receive errors and hang-ups to the engine.
void ConnectToEngine(SerialLink& link, Engine& engine);

}  // namespace tarkon

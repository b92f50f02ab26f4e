#include "transport/PortDiscovery.h"

#include <QSerialPortInfo>

namespace tarkon {

std::vector<std::string> FindUsbSerialPorts() {
  std::vector<std::string> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    // The programmer is a USB virtual COM port; on-board UARTs and the like are not candidates.
    if (!info.hasVendorIdentifier()) continue;
    // A port another program holds is of no use: probe it with an exclusive open.
    QSerialPort probe(info);
    if (!probe.open(QIODevice::ReadWrite)) continue;
    probe.close();
    ports.push_back(info.systemLocation().toStdString());
  }
  return ports;
}

std::string OpenErrorSentence(std::string_view port, QSerialPort::SerialPortError error,
                              const QString& detail) {
  const std::string name(port);
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return "The serial port " + name + " does not exist (is the programmer plugged in?).";
    case QSerialPort::PermissionError:
      return "The serial port " + name +
             " is in use by another program, or this user may not open it (on Linux: join the "
             "dialout group).";
    default:
      return "The serial port " + name + " cannot be opened: " + detail.toStdString() + ".";
  }
}

}  // namespace tarkon

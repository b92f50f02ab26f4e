// Candidate programmer ports: USB serial devices (those with a USB vendor identifier) that can
// be opened exclusively at the moment of listing, as the programmer's virtual COM port can.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QSerialPort>

namespace tarkon {

// Device paths (/dev/ttyACM0, ...) of the USB serial ports free to open, unsorted.
std::vector<std::string> FindUsbSerialPorts();

// The sentence a user sees when a port cannot be opened.
std::string OpenErrorSentence(std::string_view port, QSerialPort::SerialPortError error,
                              const QString& detail);

}  // namespace tarkon

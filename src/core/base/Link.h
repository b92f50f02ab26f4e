// The engine's side of the serial line: the real port, the in-process simulator and test
// fakes all implement it. Received bytes, errors and hang-ups come back as engine calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarkon {

class Link {
 public:
  virtual ~Link() = default;
  // Queues the bytes; the caller may reuse its buffer at once. Does nothing while closed.
  virtual void Write(std::span<const uint8_t> bytes) = 0;
  virtual bool IsOpen() const = 0;
  // Opens the named port exclusively at the programmer's line settings. On failure returns
  // false and a sentence for the user in error.
  virtual bool Open(std::string_view portName, std::string& error) = 0;
  virtual void Close() = 0;
  // The candidate ports, sorted, for the port list (a USB serial programmer can be opened
  // exclusively when listed).
  virtual std::vector<std::string> ListPorts() { return {}; }
};

}  // namespace tarkon

// The session's link as the engine sees it: the serial link, with a gate that can hold back
// every further request. An interrupted batch closes the gate, so the running operation ends
// with the reply to the request already sent and nothing more reaches the chip.
#pragma once

#include "core/base/Link.h"

namespace tarkon::cli {

class HeldLink : public Link {
 public:
  explicit HeldLink(Link& link) : m_link(link) {}

  void Write(std::span<const uint8_t> bytes) override {
    if (m_held) {
      ++m_heldWrites;
      return;
    }
    m_link.Write(bytes);
  }
  bool IsOpen() const override { return m_link.IsOpen(); }
  bool Open(std::string_view portName, std::string& error) override {
    return m_link.Open(portName, error);
  }
  void Close() override { m_link.Close(); }
  std::vector<std::string> ListPorts() override { return m_link.ListPorts(); }

  void Hold() { m_held = true; }
  // Requests the engine wanted to send since the gate closed.
  int heldWrites() const { return m_heldWrites; }

 private:
  Link& m_link;
  bool m_held = false;
  int m_heldWrites = 0;
};

}  // namespace tarkon::cli

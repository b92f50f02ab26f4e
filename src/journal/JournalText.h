// How the journal writes numbers in its sentences, summaries and rows.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace tarkon::journal {

inline std::string Hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
  return text;
}

// A row's verify differences: "address:expected/found", one after the other.
inline void AppendDifference(std::string& text, uint32_t address, uint8_t expected, uint8_t found) {
  char item[32];
  std::snprintf(item, sizeof item, "0x%08" PRIX32 ":%02X/%02X", address,
                static_cast<unsigned>(expected), static_cast<unsigned>(found));
  if (!text.empty()) text += ' ';
  text += item;
}

// A row's chip ID: the unique ID's bytes in lower-case hex, in the order the chip gave them.
inline std::string ChipUidText(std::span<const uint8_t> uid) {
  std::string text;
  char digits[3];
  for (const uint8_t byte : uid) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(byte));
    text += digits;
  }
  return text;
}

}  // namespace tarkon::journal

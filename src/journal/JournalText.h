// How the journal writes numbers in its sentences, summaries and rows.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>

namespace tarkon::journal {

inline std::string Hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
  return text;
}

}  // namespace tarkon::journal

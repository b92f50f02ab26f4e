// printf-style formatting into a std::string for log lines and captions. Every hexadecimal
// conversion in the user's texts is upper case: use %X.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace tarkon {

[[gnu::format(printf, 1, 2)]] inline std::string Format(const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  const int needed = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (needed < 0) return {};
  if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, needed);
  std::string out(static_cast<std::size_t>(needed), '\0');
  va_start(args, format);
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

}  // namespace tarkon

/*
 * Turns the text of a number field into a signed integer, or into nothing when a character does
 * not belong. One parser serves both widths: it skips leading spaces, takes one sign, chooses
 * hexadecimal or decimal by the prefix and reads the rest as digits, so a trailing space is
 * refused. The two public functions only give it their digit limit and range.
 */
#include "core/base/Numbers.h"

#include <limits>

namespace tarkon {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<int64_t> Parse(std::string_view text, int maxHexDigits, int64_t min, int64_t max) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const std::string_view rest = text.substr(i);
  std::size_t digitsAt = 0;
  bool hex = false;
  if (rest.starts_with('$')) {
    hex = true;
    digitsAt = 1;
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    hex = true;
    digitsAt = 2;
  }
  const std::string_view digits = rest.substr(digitsAt);
  // Catches "", "-", "$" and "0x", which hold no digit.
  if (digits.empty()) return std::nullopt;
  if (hex) {
    // Leading zeros count: "0x000000001" has nine digits and is refused for 32 bits. Sixteen
    // digits still fit the 64-bit value.
    if (static_cast<int>(digits.size()) > maxHexDigits) return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      value = value * 16 + static_cast<uint64_t>(d);
    }
    // Eight (sixteen) digits fill the type: the top bit is the sign, as the field's owner typed it.
    const int64_t signedValue = maxHexDigits == 8
                                    ? static_cast<int32_t>(static_cast<uint32_t>(value))
                                    : static_cast<int64_t>(value);
    // Negated as the type wraps: "-0x8000000000000000" is the smallest value, not an overflow.
    return negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(signedValue)) : signedValue;
  }
  uint64_t value = 0;
  // The negative side reaches one further: for 32 bits "-2147483648" passes and "2147483648" does
  // not.
  const uint64_t limit = static_cast<uint64_t>(max) + (negative ? 1 : 0);
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > limit) return std::nullopt;
  }
  if (negative) {
    // Returned directly because the 64-bit minimum has no positive counterpart to negate.
    if (value == static_cast<uint64_t>(max) + 1) return min;
    return -static_cast<int64_t>(value);
  }
  return static_cast<int64_t>(value);
}

}  // namespace

std::optional<int32_t> ParseInteger(std::string_view text) {
  const auto value =
      Parse(text, 8, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (!value) return std::nullopt;
  // "-0x80000000" arrives as +2147483648, and the cast wraps it to -2147483648.
  return static_cast<int32_t>(*value);
}

std::optional<int64_t> ParseInteger64(std::string_view text) {
  return Parse(text, 16, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

std::string NotAnIntegerMessage(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 32);
  message.append("'").append(text).append("' is not a valid integer value");
  return message;
}

}  // namespace tarkon

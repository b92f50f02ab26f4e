// Numbers typed into text fields: decimal, or hexadecimal behind "0x" or "$".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarkon {

// Leading spaces and a sign are allowed; decimal must fit a signed 32-bit value, hexadecimal
// takes one to eight digits (0xFFFFFFFF reads as -1). Anything else is no integer.
std::optional<int32_t> ParseInteger(std::string_view text);

// The same rules with a signed 64-bit range (up to sixteen hexadecimal digits).
std::optional<int64_t> ParseInteger64(std::string_view text);

// The message shown when a field holds no integer.
std::string NotAnIntegerMessage(std::string_view text);

}  // namespace tarkon

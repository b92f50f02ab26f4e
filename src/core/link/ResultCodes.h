// Result codes: the programmer's, and those the host finds while receiving and comparing.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/Language.h"
#include "core/base/Operation.h"

namespace tarkon {

inline constexpr uint8_t kResultSuccess = 0;
inline constexpr uint8_t kResultSuccessAlt = 6;
// Success as most operations take it.
inline constexpr bool IsSuccessResult(uint8_t code) {
  return code == kResultSuccess || code == kResultSuccessAlt;
}
inline constexpr uint8_t kResultWriteProtected = 16;
inline constexpr uint8_t kResultReadProtected = 19;
inline constexpr uint8_t kResultNotBlank = 21;
inline constexpr uint8_t kResultDataDiffer = 49;
// Codes the programmer gives when it refuses a request.
inline constexpr uint8_t kResultNotErased = 4;
inline constexpr uint8_t kResultUnknownCommand = 37;
inline constexpr uint8_t kResultOtpWriteFailed = 45;
inline constexpr uint8_t kResultConfigRejected = 52;
inline constexpr uint8_t kResultWrongChip = 54;
inline constexpr uint8_t kResultCommandFailed = 69;
inline constexpr uint8_t kResultFlashSizeMismatch = 81;
inline constexpr uint8_t kResultOutOfRange = 85;

// The user's text for a code; a code without its own text gets the generic one with the
// number behind a literal 0 ("操作失败！错误代码: 032！").
std::string ResultText(uint8_t code, Language language = Language::Chinese);

// The log line for a failed step: the programmer's prefix for a download, the chip's otherwise.
std::string ResultLine(uint8_t code, Operation operation, Language language = Language::Chinese);

}  // namespace tarkon

// The option-byte routines that serve both families.
#include "core/options/OptionImage.h"

#include <algorithm>
#include <initializer_list>

#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/options/OptionPageView.h"
#include "core/options/OptionRules.h"

namespace tarkon {
namespace {

// STM32F2/F4 keep the last 28 OTP bytes (the lock bytes) in the option area.
constexpr std::size_t kOtpLockFirst = kOtpImageSize - 28;

void AppendBytes(std::string& line, const OptionImageBuffer& image,
                 std::initializer_list<std::size_t> indices) {
  for (std::size_t index : indices) line += Format("%02X ", image[index]);
}

void AppendByteRange(std::string& line, const OptionImageBuffer& image, std::size_t first,
                     std::size_t last) {
  for (std::size_t index = first; index <= last; ++index) line += Format("%02X ", image[index]);
}

// Copies payload bytes [first, last] to the same image positions, as far as the payload goes.
// Returns whether every byte was there.
bool CopyFromPayload(OptionImageBuffer& image, std::span<const uint8_t> payload, std::size_t first,
                     std::size_t last) {
  // The payload is indexed with the same positions as the image, so a reply must reach past `last`
  // to count as complete.
  const std::size_t available = payload.size();
  for (std::size_t index = first; index <= last && index < available; ++index) {
    image[index] = payload[index];
  }
  return last < available;
}

// Lower-case letters are not accepted here and return -1 like any other non-digit; FilterHexKey
// upper-cases them while they are typed.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

uint32_t OptionFileBase(const JobState& job, bool stm8Family) {
  switch (LineOf(!stm8Family, job.SeriesCode)) {
    case ChipLine::Stm32F1:
    case ChipLine::Stm32F0:
      return kStm32F1OptionBase;
    case ChipLine::Stm32L1:
      return kStm32L1OptionBase;
    case ChipLine::Stm32W:
      return kStm32WOptionBase;
    case ChipLine::Stm32F2F4:
      return kStm32F2OptionBase;
    // Every line not named above ends here, so a new STM32 layout needs its own case or it gets
    // the STM8 base.
    default:
      return kStm8OptionBase;
  }
}

std::string OptionSummaryLine(const JobState& job, bool stm8Family) {
  const auto& image = job.OptionImage;
  const ChipLine chipLine = LineOf(!stm8Family, job.SeriesCode);
  std::string line;
  if (stm8Family) {
    line = "Option Byte: ";
    if (chipLine == ChipLine::Stm8L101) {
      AppendBytes(line, image, {0, 2, 3, 7, 8});
    } else if (chipLine == ChipLine::Stm8L) {
      AppendBytes(line, image, {0, 2, 7, 8, 9, 10, 11, 12});
    } else {
      // Byte 0 has no complement. From byte 1 on only the value half of each pair is listed, and
      // byte 126 is the value half of the pair 126/127.
      AppendBytes(line, image, {0, 1, 3, 5, 7, 9, 11, 13});
      if (chipLine == ChipLine::Stm8A) AppendByteRange(line, image, 16, 24);  // TMU keys, MAX_ATT
      AppendBytes(line, image, {126});
    }
    return line;
  }
  line = ">Option Byte: ";
  if (chipLine == ChipLine::Stm32F2F4) {
    AppendBytes(line, image, {0, 1, 8, 9});
  } else if (chipLine == ChipLine::Stm32L1) {
    // WRP2 and WRP3 exist only on the larger parts.
    AppendBytes(line, image, {0, 4, 8, 9, 12, 13});
    // The comparison is strict: a 128 KB part lists WRP1 only. The limits match
    // Stm32L1WrpWordEnabled, and the complements at 18, 19, 22 and 23 are left out.
    if (job.FlashSizeKB > 128) AppendBytes(line, image, {16, 17, 20, 21});
    if (job.FlashSizeKB > 256) AppendBytes(line, image, {24, 25, 28, 29});
  } else {
    // The even bytes hold the values and the odd ones their complements, which the line omits.
    AppendBytes(line, image, {0, 2, 4, 6, 8, 10, 12, 14});
  }
  return line;
}

void LogOptionSummary(const JobState& job, bool stm8Family, Presenter& presenter) {
  presenter.AppendLog(OptionSummaryLine(job, stm8Family));
}

// The order matters: the bytes are stored first, then mirrored where the layout needs it, and only
// then shown and logged, so that page and log reflect the new image. The byte ranges used here
// must stay in step with OptionReadBackBytes, which reports the same bytes for marking.
bool StoreOptionReadBack(JobState& job, bool stm8Family, std::span<const uint8_t> payload,
                         Presenter& presenter) {
  auto& image = job.OptionImage;
  const ChipLine chipLine = LineOf(!stm8Family, job.SeriesCode);
  bool complete = true;
  if (stm8Family) {
    // The STM8 pages are redrawn by the engine once the bytes are stored.
    complete = HasStm8SPage(chipLine) ? CopyFromPayload(image, payload, 0, 127)
                                      : CopyFromPayload(image, payload, 0, 14);
  } else if (chipLine == ChipLine::Stm32F2F4) {
    for (std::size_t index : {0u, 1u, 8u, 9u}) {
      // The copy stands to the left of && so that it runs even after an earlier byte was missing.
      // A 9-byte payload fills 0, 1 and 8, misses 9 and makes the result false.
      complete = CopyFromPayload(image, payload, index, index) && complete;
    }
    // The reply supplies only bytes 8 and 9; their mirrors have to be brought up to date before
    // the page is drawn.
    ApplyNwrpMirrorRule(image);
    ShowOptionPage(OptionPage::Stm32F2, job, presenter);
  } else if (chipLine == ChipLine::Stm32L1) {
    complete = CopyFromPayload(image, payload, 0, 31);
    ShowOptionPage(OptionPage::Stm32L1, job, presenter);
  } else {
    // Byte 15, the last WRP complement, is not part of the reply and keeps its value.
    complete = CopyFromPayload(image, payload, 0, 14);
    ShowOptionPage(OptionPage::Stm32F1, job, presenter);
  }
  // Logged for a short payload too, in which case the bytes not received appear with the values
  // the image already had.
  LogOptionSummary(job, stm8Family, presenter);
  return complete;
}

void FillConfigOptionArea(const JobState& job, std::span<uint8_t, kOptionImageSize> area) {
  const auto& image = job.OptionImage;
  // Every line but STM32F2/F4 sends the image as it stands, so byte i of the area is byte i of the
  // image.
  if (LineOf(job) != ChipLine::Stm32F2F4) {
    std::copy(image.begin(), image.end(), area.begin());
    return;
  }
  auto out = area.begin();
  // Here the area is packed: image bytes 0, 1, 8 and 9 land at 0 to 3, and the 28 OTP lock bytes
  // follow at 4 to 31. The positions therefore differ from those in the image.
  for (std::size_t index : {0u, 1u, 8u, 9u}) *out++ = image[index];
  out = std::copy(job.OtpImage.begin() + kOtpLockFirst, job.OtpImage.end(), out);
  // Clears the remaining 96 bytes, so nothing the caller's buffer held before stays in the block.
  std::fill(out, area.end(), uint8_t{0});
}

// Characters after the second are ignored. Since lower case is no digit here, "c7" yields 0x07.
uint8_t ParseHexByte(std::string_view text) {
  const int first = text.empty() ? -1 : HexDigitValue(text[0]);
  const int second = text.size() < 2 ? -1 : HexDigitValue(text[1]);
  const int high = first < 0 ? 0 : first;
  // A lone digit is the low nibble, not the high one: "C" gives 0x0C, not 0xC0. With two digits
  // the largest result is 15 * 16 + 15 = 255, which fits the byte.
  if (second < 0) return static_cast<uint8_t>(high);
  return static_cast<uint8_t>(high * 16 + second);
}

}  // namespace tarkon

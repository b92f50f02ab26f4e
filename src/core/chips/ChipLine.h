// What a series code says about a chip: the line it belongs to within its family, the option
// page that edits it, where its extra data (data EEPROM or OTP) lives and what its erased memory
// reads. Every line-dependent decision asks here rather than testing raw codes, so the groups
// are written down once.
#pragma once

#include <cstdint>

#include "core/base/JobState.h"
#include "core/base/Presenter.h"

namespace tarkon {

enum class ChipLine : uint8_t {
  Stm8A,      // 0xC_: STM8AF5, STM8AF6, STM8AL, STM8AH, STM8 audio
  Stm8S,      // 0xD_: the STM8S groups 0xD0, 0xD3, 0xD6, 0xD9
  Stm8L101,   // 0xE0
  Stm8L,      // 0xE5 (the other STM8L lines)
  Stm32F1,    // 0x00 to 0x0B: STM32F100 to F107
  Stm32F0,    // 0x10
  Stm32L1,    // 0x20
  Stm32W,     // 0x30
  Stm32F2F4,  // 0x40 to 0x4C: STM32F2 and STM32F4
};

// Where a line keeps the data shown and written beside the flash.
enum class ExtraMemory : uint8_t {
  Stm8Eeprom,     // data EEPROM inside the STM8 address space (ChipEepStart..ChipEepEnd)
  Stm32L1Eeprom,  // data EEPROM at 0x08080000, held in MainImage like the flash
  Stm32F2F4Otp,   // 528 bytes of OTP, held in OtpImage
  None,           // STM32F0, F1 and W have neither
};

// The STM8 family's line of a code. Codes below 0xD0 count as STM8A, as the option pages
// have always taken them.
constexpr ChipLine Stm8LineOf(uint8_t code) {
  if (code < 0xD0) return ChipLine::Stm8A;
  if (code < 0xE0) return ChipLine::Stm8S;
  if (code < 0xE5) return ChipLine::Stm8L101;
  return ChipLine::Stm8L;
}

// The STM32 family's line of a code. The L1 and W lines have one code each; every code from
// 0x21 up that is neither counts as STM32F2/F4, as the option pages have always taken it.
constexpr ChipLine Stm32LineOf(uint8_t code) {
  if (code < 0x10) return ChipLine::Stm32F1;
  if (code < 0x20) return ChipLine::Stm32F0;
  if (code == 0x20) return ChipLine::Stm32L1;
  if (code == 0x30) return ChipLine::Stm32W;
  return ChipLine::Stm32F2F4;
}

// The line within a family already known (the family radio buttons or IsStm32).
constexpr ChipLine LineOf(bool stm32Family, uint8_t code) {
  return stm32Family ? Stm32LineOf(code) : Stm8LineOf(code);
}

// The line by the code alone, where no family is at hand: 0xC0 and above are STM8 codes.
constexpr ChipLine LineOfCode(uint8_t code) {
  return LineOf(code < 0xC0, code);
}

// The line of the job's chip, by IsStm32.
inline ChipLine LineOf(const JobState& job) {
  return LineOf(job.IsStm32 != 0, job.SeriesCode);
}

constexpr bool IsStm8Line(ChipLine line) {
  return line == ChipLine::Stm8A || line == ChipLine::Stm8S || line == ChipLine::Stm8L101 ||
         line == ChipLine::Stm8L;
}

// The STM8 option layouts. Defaults and complement rules are laid down only for the codes the
// catalogue gives (and every code below 0xD0); any other code keeps the image as it is.
enum class Stm8Layout : uint8_t { Stm8S, Stm8L101, Stm8L, None };

constexpr Stm8Layout Stm8LayoutOf(uint8_t code) {
  if (code < 0xD0 || code == 0xD0 || code == 0xD3 || code == 0xD6 || code == 0xD9) {
    return Stm8Layout::Stm8S;
  }
  if (code == 0xE0) return Stm8Layout::Stm8L101;
  if (code == 0xE5) return Stm8Layout::Stm8L;
  return Stm8Layout::None;
}

// The lines edited on the STM8S/A page: value/complement pairs and, on STM8A, the TMU bytes.
constexpr bool HasStm8SPage(ChipLine line) {
  return line == ChipLine::Stm8A || line == ChipLine::Stm8S;
}

// The option page that edits a line's option bytes.
constexpr OptionPage OptionPageOf(ChipLine line) {
  switch (line) {
    case ChipLine::Stm8A:
    case ChipLine::Stm8S:
      return OptionPage::Stm8S;
    case ChipLine::Stm8L101:
    case ChipLine::Stm8L:
      return OptionPage::Stm8L;
    case ChipLine::Stm32L1:
      return OptionPage::Stm32L1;
    case ChipLine::Stm32F2F4:
      return OptionPage::Stm32F2;
    case ChipLine::Stm32F1:
    case ChipLine::Stm32F0:
    case ChipLine::Stm32W:
      break;
  }
  return OptionPage::Stm32F1;
}

constexpr ExtraMemory ExtraMemoryOf(ChipLine line) {
  if (IsStm8Line(line)) return ExtraMemory::Stm8Eeprom;
  if (line == ChipLine::Stm32L1) return ExtraMemory::Stm32L1Eeprom;
  if (line == ChipLine::Stm32F2F4) return ExtraMemory::Stm32F2F4Otp;
  return ExtraMemory::None;
}

// Flash and data EEPROM erase to 0x00 on the STM8 and STM32L1 lines, to 0xFF on the others.
constexpr uint8_t ErasedByteOf(ChipLine line) {
  return IsStm8Line(line) || line == ChipLine::Stm32L1 ? 0x00 : 0xFF;
}

// The STM8S/A page shows different rows for these groups of codes; the others (the STM8 audio
// line) leave the rows as they were.
enum class Stm8PageGroup : uint8_t {
  Stm8A,        // 0xC0, 0xC3, 0xCA, 0xCC
  Stm8SHigh,    // 0xD0, 0xD3: STM8S207/208 and STM8S007
  Stm8SMedium,  // 0xD6: STM8S105 and STM8S005
  Stm8SLow,     // 0xD9: STM8S103, STM8S903 and STM8S003
  Unlisted,
};

constexpr Stm8PageGroup Stm8PageGroupOf(uint8_t code) {
  switch (code) {
    case 0xC0:
    case 0xC3:
    case 0xCA:
    case 0xCC:
      return Stm8PageGroup::Stm8A;
    case 0xD0:
    case 0xD3:
      return Stm8PageGroup::Stm8SHigh;
    case 0xD6:
      return Stm8PageGroup::Stm8SMedium;
    case 0xD9:
      return Stm8PageGroup::Stm8SLow;
    default:
      return Stm8PageGroup::Unlisted;
  }
}

// Short forms for the two lines most operations single out.
constexpr bool IsStm32L1(uint8_t code) {
  return LineOfCode(code) == ChipLine::Stm32L1;
}
inline bool IsStm32F2F4(const JobState& job) {
  return LineOf(job) == ChipLine::Stm32F2F4;
}

}  // namespace tarkon

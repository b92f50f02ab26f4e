// The built-in chip catalogue: per family an ordered list of series, each with its display
// name, series code and ordered chip names, plus the rules that derive flash and data-EEPROM
// sizes from a choice. Positions are part of the contract: a chip's position in its series is
// the ChipIndex sent to the programmer and saved in project files, so no list may be reordered.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarkon {

// Family flags as ChipDialogFamily and IsStm32 hold them.
inline constexpr uint8_t kFamilyStm8 = 0;
inline constexpr uint8_t kFamilyStm32 = 1;

// A list position that names nothing: an empty selection, as an unsigned 8-bit value.
inline constexpr uint8_t kNoSelection = 255;

// Where a series takes the data-EEPROM size of its chips from.
enum class EepRule : uint8_t {
  None,     // the series' chips have no data EEPROM
  PerChip,  // one size per chip, parallel to the chip list
  ByFlash,  // STM32L1: follows the flash size
};

struct ChipSeries {
  std::string_view name;
  uint8_t code;  // before RefineSeriesCode
  std::span<const std::string_view> chips;
  EepRule eepRule;
  std::span<const uint16_t> eepSizes;  // one per chip for EepRule::PerChip, else empty
};

struct ChipPosition {
  uint8_t series;
  uint8_t chip;
};

// The series of a family in catalogue order; empty for a family that is neither 0 nor 1.
std::span<const ChipSeries> CatalogueSeries(uint8_t family);

// The series at a position, or nullptr when the family has no such position.
const ChipSeries* CatalogueSeriesAt(uint8_t family, uint8_t seriesPosition);

// The first catalogue entry of the family with this name. Letter case is ignored, so a name
// typed on a command line in lower case is found; no two catalogue names differ by case alone.
std::optional<ChipPosition> FindChip(uint8_t family, std::string_view name);

// Flash size in KB from an STM8 part number; 0 when the name matches no rule.
uint16_t DecodeStm8FlashKB(std::string_view partNumber);

// Flash size in KB from an STM32 part number; 1024 when the size letter is unknown.
uint16_t DecodeStm32FlashKB(std::string_view partNumber);

// Data-EEPROM size in bytes of a choice; 0 when the series has none or the chip position is
// outside the series' list.
uint16_t CatalogueEepSize(uint8_t family, uint8_t seriesPosition, uint8_t chipPosition,
                          uint16_t flashSizeKB);

// Splits the STM8S and STM8L series codes into their chip groups by chip position.
uint8_t RefineSeriesCode(uint8_t seriesCode, uint8_t chipPosition);

}  // namespace tarkon

// The page handlers that are not table rows: spin edits, typed hexadecimal fields, the
// STM32F2/F4 sector boxes and the key filters. Each writes OptionImage at once and keeps the
// byte's complement (or mirror) as its layout wants.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/JobState.h"

namespace tarkon {

// Key filter of the hexadecimal edit fields (EditKey1KeyPress, EditWRP1LKeyPress): control keys
// (below 0x20) pass as typed, digits and A-F pass, a-f pass upper-cased (the fields upper-case
// what they hold); every other character is refused (nullopt).
std::optional<char> FilterHexKey(char typed);

// STM8S/A SpinEditUBC: byte 1 = value (low 8 bits), byte 2 = complement.
void SetStm8SUbc(OptionImageBuffer& image, int value);
// STM8L SpinUBC8L (byte 2) and EEPSIZE8L (byte 3, STM8L101): the value, no complement.
void SetStm8LUbc(OptionImageBuffer& image, int value);
void SetStm8LDataSize(OptionImageBuffer& image, int value);
// STM8L SpinBORTH: bits 1-3 of byte 10 = value (0 to 7), bits 0 and 4-7 kept.
void SetStm8LBorThreshold(OptionImageBuffer& image, int value);

// STM32L1 WRP fields: word 1 to 3, part 0 to 3 (L, M, H, U: bits 0-7, 8-15, 16-23, 24-31).
// EditWRP1L ... EditWRP3U.
std::string Stm32L1WrpFieldName(int word, int part);
// The image byte of a field (8, 9, 12, 13 for word 1; +8 per word); its complement is two on.
std::size_t Stm32L1WrpByte(int word, int part);
// A change of a field's text: ParseHexByte of the text into its byte, complement two on.
void SetStm32L1WrpField(OptionImageBuffer& image, int word, int part, std::string_view text);
// "WRP1 - 80 00 00 00 ": the word's bytes from bits 31-24 down to 7-0.
std::string Stm32L1WrpCaption(const OptionImageBuffer& image, int word);
// WRP2 exists above 128 KB of flash, WRP3 above 256 KB.
bool Stm32L1WrpWordEnabled(const JobState& job, int word);

// STM32F2/F4 sector boxes 0 to 11: ticked protects the sector (its nWRP bit 0). Bytes 8 and 9
// are mirrored into bytes 2 and 3. Returns the caption the click handler shows
// (" nWRPi = 0xF7FE ", with a trailing blank); a sector outside 0-11 changes nothing.
std::string SetStm32F2SectorProtected(OptionImageBuffer& image, int sector, bool ticked);
bool Stm32F2SectorProtected(const OptionImageBuffer& image, int sector);
// The refresh's caption of RadioGroupWRP (" nWRPi = 0xFFFF", no trailing blank).
std::string Stm32F2WrpCaption(const OptionImageBuffer& image);

}  // namespace tarkon

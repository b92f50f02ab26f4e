// The option-byte image: defaults per chip line, the complements after a file load, the two
// sums the configuration block carries, the summary log line, storing a chip's read-back and
// the option area of the configuration block. Byte i of OptionImage is the option byte at the
// line's base address plus i.
//
// `stm8Family` is the state of the family radio button RadioButtonSTM8x: the routines that
// serve both families decide by it, the per-family ones by SeriesCode alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/base/Controls.h"
#include "core/base/JobState.h"
#include "core/base/Presenter.h"

namespace tarkon {

// Chip address of OptionImage byte 0, per layout; option files in HEX or S-record form are read
// at this base.
inline constexpr uint32_t kStm8OptionBase = 0x4800;
inline constexpr uint32_t kStm32F1OptionBase = 0x1FFFF800;  // STM32F0 and STM32F1 lines
inline constexpr uint32_t kStm32L1OptionBase = 0x1FF80000;
inline constexpr uint32_t kStm32WOptionBase = 0x08040800;
inline constexpr uint32_t kStm32F2OptionBase = 0x1FFFC000;  // STM32F2 and STM32F4

uint32_t OptionFileBase(const JobState& job, bool stm8Family);

// Defaults applied on every chip change (and at start-up); they discard earlier edits.
// Stm8OptionDefaults leaves the image alone for a code of no STM8 layout.
void Stm8OptionDefaults(JobState& job);
// Also sets ExtraAreaFlag and the STM32 default address ranges.
void Stm32OptionDefaults(JobState& job);

// After an option file was read into the image: the layout's complement rule, then its page.
void Stm8FileComplements(JobState& job, Presenter& presenter);
void Stm32FileComplements(JobState& job, Presenter& presenter);

// Show OptionImage on the option page of the chosen line; no byte changes.
void RefreshStm8OptionPage(const JobState& job, Presenter& presenter);
void RefreshStm32OptionPage(const JobState& job, Presenter& presenter);

// OptionSum and OptionCheck, recomputed right before the configuration block or a file needs
// them. The STM8 variant first takes the TMU key fields into bytes 16 to 24 (STM8A lines).
void Stm8OptionSums(JobState& job, const Controls& controls);
void Stm32OptionSums(JobState& job);

// "Option Byte: " (STM8) or ">Option Byte: " (STM32) and the line's bytes as "%02X ".
std::string OptionSummaryLine(const JobState& job, bool stm8Family);
void LogOptionSummary(const JobState& job, bool stm8Family, Presenter& presenter);

// Takes a successful read-option-bytes reply payload into the image, refreshes the STM32 page
// and logs the summary. A payload shorter than the layout's bytes is copied as far as it goes
// (the image keeps its own values beyond); returns false in that case so the caller can say so.
bool StoreOptionReadBack(JobState& job, bool stm8Family, std::span<const uint8_t> payload,
                         Presenter& presenter);

// The 128-byte option area of the configuration block (decided by IsStm32).
void FillConfigOptionArea(const JobState& job, std::span<uint8_t, kOptionImageSize> area);

// Up to two upper-case hexadecimal digits: "C7" 0xC7, "7" 0x07, "" 0x00, "X5" 0x05. A leading
// non-digit counts as 0; a missing or non-digit second character leaves the first alone.
uint8_t ParseHexByte(std::string_view text);

}  // namespace tarkon

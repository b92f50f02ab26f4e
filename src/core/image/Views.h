// The two hexadecimal views of the main window: HexViewer (main flash) and EEPDataView (data
// EEPROM, or OTP data on STM32F2/F4), and the EEPROM-write switch that follows the image.
// Callers pass RangeStart/RangeEnd for the flash views and ChipEepStart/ChipEepEnd for the
// EEPROM views. Every operation takes the job, whether or not it reads it today, so that
// callers need not know which do.
#pragma once

#include <cstdint>

#include "core/base/Controls.h"
#include "core/base/JobState.h"
#include "core/base/Presenter.h"

namespace tarkon {

void ShowStm8FlashView(const JobState& job, Presenter& presenter, int32_t first, int32_t last);
void ShowStm32FlashView(const JobState& job, Presenter& presenter, int32_t first, int32_t last);

// Hide TabSheetEEP when the chip has no EEPROM; otherwise show it with the range.
void ShowStm8EepView(const JobState& job, Presenter& presenter, int32_t first, int32_t last);
// As above; STM32F2/F4 show their OTP data instead, whatever EepSize says.
void ShowStm32EepView(const JobState& job, Presenter& presenter, int32_t first, int32_t last);

void ShowOtpView(const JobState& job, Presenter& presenter);

// EnWrtEep is checked when the chip's EEPROM area of MainImage holds any non-zero byte (STM8
// and STM32L1); unchecked without EEPROM data, without EEPROM, and for other STM32 lines.
void UpdateEepWriteEnable(const JobState& job, Controls& controls, Presenter& presenter);

// After MainImage changed at imageOffset (16-aligned) and the row after it: redraw the
// HexViewer rows that show them.
void RefreshFlashViewRows(const JobState& job, Presenter& presenter, uint32_t imageOffset);

}  // namespace tarkon

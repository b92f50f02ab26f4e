/*
 * Tells the presenter what the flash and EEPROM views show, and sets the EEPROM-write switch from
 * the image contents. The Show functions pass on a layout, never image bytes. Both EEPROM views go
 * through ShowEepTab, which ends the path when EepSize is 0, whereas the OTP view makes the tab
 * visible itself.
 */
#include "core/image/Views.h"
#include "core/base/ControlNames.h"

#include "core/chips/ChipLine.h"
#include "core/image/MemoryImage.h"

namespace tarkon {
namespace {

// The EEPROM tab is hidden rather than emptied when the chip has no EEPROM.
bool ShowEepTab(const JobState& job, Presenter& presenter) {
  const bool hasEep = job.EepSize != 0;
  presenter.SetControlVisible(control::TabSheetEEP, hasEep);
  return hasEep;
}

}  // namespace

void ShowStm8FlashView(const JobState& /*job*/, Presenter& presenter, int32_t first, int32_t last) {
  presenter.ShowHexView(HexViewId::Flash, RangeViewLayout(first, last, false));
}

void ShowStm32FlashView(const JobState& /*job*/, Presenter& presenter, int32_t first,
                        int32_t last) {
  presenter.ShowHexView(HexViewId::Flash, RangeViewLayout(first, last, true));
}

void ShowStm8EepView(const JobState& job, Presenter& presenter, int32_t first, int32_t last) {
  if (!ShowEepTab(job, presenter)) return;
  presenter.ShowHexView(HexViewId::Eep, RangeViewLayout(first, last, false));
}

void ShowStm32EepView(const JobState& job, Presenter& presenter, int32_t first, int32_t last) {
  // Has to come before ShowEepTab, or an EepSize of 0 would hide the tab that carries the OTP
  // data.
  if (Stm32LineOf(job.SeriesCode) == ChipLine::Stm32F2F4) {
    ShowOtpView(job, presenter);
    return;
  }
  if (!ShowEepTab(job, presenter)) return;
  presenter.ShowHexView(HexViewId::Eep, RangeViewLayout(first, last, true));
}

void ShowOtpView(const JobState& /*job*/, Presenter& presenter) {
  presenter.SetControlVisible(control::TabSheetEEP, true);
  presenter.ShowHexView(HexViewId::Eep, OtpViewLayout());
}

// Overwrites EnWrtEep on each call, so a choice made earlier by hand is lost.
void UpdateEepWriteEnable(const JobState& job, Controls& controls, Presenter& presenter) {
  const bool isStm32 = job.IsStm32 != 0;
  bool hasData = false;
  const ExtraMemory extra = ExtraMemoryOf(LineOf(isStm32, job.SeriesCode));
  if (extra == ExtraMemory::Stm8Eeprom || extra == ExtraMemory::Stm32L1Eeprom) {
    const uint32_t mask = ImageRowMask(isStm32);
    const uint32_t firstRow = ImageRowOf(job.ChipEepStart, isStm32);
    // An EepSize of 640 gives 40 rows to scan. A size of 0 gives none, and the switch ends up off.
    const uint32_t rows = job.EepSize / 16u;
    for (uint32_t i = 0; i < rows && !hasData; ++i) {
      // Rows wrap like every other row access, so the scan never leaves the image.
      const uint32_t offset = ((firstRow + i) & mask) * 16;
      for (uint32_t j = 0; j < 16; ++j) {
        // Any non-zero byte ends the scan, 0xFF included; only zeros count as no data.
        if (job.MainImage[offset + j] != 0) {
          hasData = true;
          break;
        }
      }
    }
  }
  controls.EnWrtEep = hasData;
  presenter.SetControlChecked(control::EnWrtEep, hasData);
}

void RefreshFlashViewRows(const JobState& /*job*/, Presenter& presenter, uint32_t imageOffset) {
  presenter.RefreshHexViewRows(HexViewId::Flash, imageOffset);
}

}  // namespace tarkon

// Start-up, the job-state reset, the family switch and the chip change.
#include "core/engine/Engine.h"
#include "core/base/ControlNames.h"

#include <optional>

#include "core/base/Format.h"
#include "core/chips/ChipSelection.h"
#include "core/image/RangeReport.h"
#include "core/image/Views.h"
#include "core/options/OptionImage.h"

namespace tarkon {
namespace {

constexpr const char* kMcuPrompt = "请选择目标MCU的型号...";

std::string EepSizeCaption(uint16_t eepSize) {
  return eepSize == 0 ? std::string("NILL") : Format("%u Bytes", eepSize);
}

}  // namespace

Engine::Engine(Link& link, Presenter& presenter, uint32_t randomSeed)
    : link_(link),
      presenter_(presenter),
      jobStorage_(std::make_unique<JobState>()),
      job_(*jobStorage_),
      randomState_(randomSeed == 0 ? 1 : randomSeed) {}

void Engine::FormShow() {
  job_.OnlineCount = 0;
  job_.ProgrammerCountLimit = 0;
  job_.ProgrammerCountLeft = 0;
  job_.IsStm32 = 0;
  ResetJobState();
  if (controls_.RadioButtonSTM8x) {
    Stm8OptionDefaults(job_);
  } else {
    Stm32OptionDefaults(job_);
  }
  job_.DeviceConnected = 0;
  job_.AutoRunActive = 0;
  job_.OperationActive = 0;
  job_.BlockCount = 0;
  job_.BlockIndex = 0;
  FreshBtnClick();
  BitBtnFindDevClick();
}

void Engine::ResetJobState() {
  job_.ProgramFlags = 0x7C;
  presenter_.ShowPage(control::ChipSett);
  job_.ObjectLoaded = 0;
  job_.ChipSelected = 0;
  job_.FlashSizeKB = 128;
  job_.KBUnit = 1024;
  job_.FlashKBCopy = 128;
  job_.SeriesCode = 0;
  job_.ChipIndex = 0;
  job_.SnAddress = 0x00FFFFFF;
  // The prompt is no chip choice: the chip change does not run for it.
  controls_.MCUNameEdit = kMcuPrompt;
  presenter_.SetControlText(control::MCUNameEdit, kMcuPrompt);

  const bool stm32 = !controls_.RadioButtonSTM8x;
  presenter_.SetControlVisible(control::ReadSTM32xChipID1, stm32);
  for (const char* item : {control::BlankCheck1, control::EraseChip1, control::WriteOTPMemory1,
                           control::VerifyOTPMemory1}) {
    presenter_.SetControlEnabled(item, stm32);
  }
  presenter_.SetControlEnabled(control::RadioGroupBitF, !stm32);
  for (const char* tab :
       {control::TabShtOptSTM32, control::TabSheetEEP, control::TabSheetOpt, control::TabSheetOptL,
        control::TabSheetOpt32F2xx, control::TabSheetOpt32L15xx}) {
    presenter_.SetControlVisible(tab, false);
  }
}

void Engine::SelectShownRange() {
  if (job_.ChipSelected) {
    job_.RangeStart = static_cast<int32_t>(job_.ChipFlashStart);
    job_.RangeEnd = static_cast<int32_t>(job_.ChipFlashEnd);
  } else {
    job_.RangeStart = job_.FileStartAddr;
    job_.RangeEnd = job_.FileEndAddr;
  }
}

void Engine::FormKeyPress(char key) {
  if (key == ' ' || key == '\r' || key == '\n') AutoSpdBtnClick();
}

void Engine::SpdBtnExitClick() {
  if (link_.IsOpen()) link_.Close();
}

void Engine::FormClose() {
  if (link_.IsOpen()) link_.Close();
}

// ---- Family switch ----

void Engine::SelectFamily(bool stm8, bool force) {
  const bool changed = controls_.RadioButtonSTM8x != stm8;
  controls_.RadioButtonSTM8x = stm8;
  presenter_.SetControlChecked(stm8 ? control::RadioButtonSTM8x : control::RadioButtonSTM32x, true);
  if (!changed && !force) return;
  if (stm8) {
    RadioButtonSTM8xClick();
  } else {
    RadioButtonSTM32xClick();
  }
}

void Engine::RadioButtonSTM8xClick() {
  job_.InterfaceCode = 0x0F;
  job_.IsStm32 = 0;
  SelectRadioGpVolt(1);
  ResetJobState();
  controls_.EnWrtEepVisible = true;
  presenter_.SetControlVisible(control::EnWrtEep, true);
  presenter_.SetControlText(control::RadioBtnICP, "ICP SWIM");
  presenter_.SetControlVisible(control::TabSheetEEP, true);
  presenter_.SetControlVisible(control::SpdBtnBlankChk, false);
  presenter_.SetControlVisible(control::SpdBtnErase, false);
  presenter_.ShowHexView(HexViewId::Flash, HexViewLayout{});
}

void Engine::RadioButtonSTM32xClick() {
  job_.InterfaceCode = 0;
  job_.IsStm32 = 1;
  SelectRadioGpVolt(0);
  ResetJobState();
  controls_.EnWrtEepVisible = false;
  presenter_.SetControlVisible(control::EnWrtEep, false);
  presenter_.SetControlText(control::RadioBtnICP, "SWD");
  presenter_.SetControlVisible(control::SpdBtnBlankChk, true);
  presenter_.SetControlVisible(control::SpdBtnErase, true);
  presenter_.SetControlVisible(control::TabSheetEEP, false);
  presenter_.ShowHexView(HexViewId::Flash, HexViewLayout{});
}

// ---- Chip choice ----

void Engine::ShowSizeLabels() {
  presenter_.SetControlText(control::lbFlashSize, FlashSizeLabelText(job_.FlashSizeKB));
  presenter_.SetControlText(control::lbEEPSize, EepSizeLabelText(job_.EepSize));
}

void Engine::ApplyChipDialogChoice(int seriesPosition, int chipPosition,
                                   const std::string& editText) {
  job_.ChipDialogFamily = controls_.RadioButtonSTM8x ? 0 : 1;
  ChipChoice choice;
  choice.family = job_.ChipDialogFamily;
  choice.seriesPosition = static_cast<uint8_t>(seriesPosition);
  choice.chipPosition = static_cast<uint8_t>(chipPosition < 0 ? kNoSelection : chipPosition);
  choice.editSelChip = editText;
  if (!BitBtnOKClick(choice, job_)) return;
  SetMcuName(editText);
  ShowSizeLabels();
}

bool Engine::ChooseChip(std::string_view name) {
  const uint8_t family = controls_.RadioButtonSTM8x ? kFamilyStm8 : kFamilyStm32;
  const auto position = FindChip(family, name);
  if (!position) return false;
  const ChipSeries* series = CatalogueSeriesAt(family, position->series);
  ApplyChipDialogChoice(position->series, position->chip,
                        std::string(series->chips[position->chip]));
  return true;
}

void Engine::SetMcuName(const std::string& name) {
  if (controls_.MCUNameEdit == name) return;
  controls_.MCUNameEdit = name;
  presenter_.SetControlText(control::MCUNameEdit, name);
  MCUNameEditChange();
}

void Engine::MCUNameEditChange() {
  job_.ChipSelected = 1;
  job_.ExtraAreaFlag = 0;
  if (controls_.RadioButtonSTM8x) {
    Stm8OptionDefaults(job_);
    RefreshStm8OptionPage();
    SetupStm8OptionPages();
  } else {
    presenter_.SetControlVisible(control::Panel1xROP, job_.SeriesCode < 0x10);
    for (const char* control :
         {control::ComBoxM0ROP, control::PanelRamPryCHk, control::PanelStRAMPChk,
          control::PanelVddMon, control::PanelStVddMon, control::PanelNBoot1,
          control::PanelStnBoot}) {
      presenter_.SetControlVisible(control, job_.SeriesCode == 0x10);
    }
    Stm32OptionDefaults(job_);
    RefreshStm32OptionPage();
    SetupStm32OptionPages();
  }
  if (job_.ObjectLoaded) {
    SelectShownRange();
    ReportRangesAndChecksums(job_, presenter_, job_.RangeStart, job_.RangeEnd);
    ShowFlashAndEepViews();
    const auto first = static_cast<int32_t>(job_.ChipEepStart);
    const auto last = static_cast<int32_t>(job_.ChipEepEnd);
    if (job_.IsStm32) {
      ShowStm32EepView(job_, presenter_, first, last);
    } else {
      ShowStm8EepView(job_, presenter_, first, last);
    }
    presenter_.ShowPage(control::ChipSett);
  }
}

void Engine::RefreshStm8OptionPage() {
  // The STM8S/A page shows the TMU key bytes in its edit fields, from which the sums take
  // them back before a download or a write.
  if (job_.SeriesCode < 0xE0) {
    for (std::size_t i = 0; i < controls_.EditKey.size(); ++i) {
      controls_.EditKey[i] = Format("%02X", job_.OptionImage[16 + i]);
    }
    controls_.EditTMU_MAX = Format("%02X", job_.OptionImage[24]);
  }
  tarkon::RefreshStm8OptionPage(job_, presenter_);
}

void Engine::RefreshStm32OptionPage() {
  tarkon::RefreshStm32OptionPage(job_, presenter_);
}

namespace {

struct Stm8PageRows {
  bool wat, bot, tmu, trim, tmuCheck;
  const char* opt6Caption;
  bool bit2, bit3;
};

}  // namespace

void Engine::SetupStm8OptionPages() {
  presenter_.SetControlText(control::EnWrtEep, "允许写EEP数据。");
  controls_.EnWrtEepVisible = job_.EepSize != 0;
  presenter_.SetControlVisible(control::EnWrtEep, controls_.EnWrtEepVisible);

  const uint8_t code = job_.SeriesCode;
  if (code < 0xE0) {
    presenter_.SetControlVisible(control::TabSheetOpt, true);
    presenter_.SetControlVisible(control::TabSheetOptL, false);
    std::optional<Stm8PageRows> rows;
    const bool stm8a = code == 0xC0 || code == 0xC3 || code == 0xCA || code == 0xCC;
    if (stm8a && job_.ChipIndex < 100) {
      rows = Stm8PageRows{true, true, true, false, false, "Reserved", true, true};
    } else if (stm8a) {
      rows = Stm8PageRows{true, true, true, true, true, " ", true, true};
    } else if (code == 0xD0 || code == 0xD3) {
      rows = Stm8PageRows{true, true, false, false, false, "Reserved", false, true};
    } else if (code == 0xD6) {
      rows = Stm8PageRows{false, true, false, true, false, "Reserved", false, true};
    } else if (code == 0xD9) {
      rows = Stm8PageRows{false, false, false, true, false, "Reserved", false, false};
    }
    if (rows) {
      presenter_.SetControlVisible(control::PanelWAT, rows->wat);
      presenter_.SetControlVisible(control::PanelBot, rows->bot);
      presenter_.SetControlVisible(control::TMU_Panel, rows->tmu);
      presenter_.SetControlVisible(control::PanelTRIM, rows->trim);
      presenter_.SetControlVisible(control::LabelTMU, rows->tmuCheck);
      presenter_.SetControlVisible(control::CheckBoxTMU, rows->tmuCheck);
      presenter_.SetControlText(control::PanelOpt6, rows->opt6Caption);
      job_.ProgramFlags = static_cast<uint8_t>((job_.ProgramFlags & ~0x0C) |
                                               (rows->bit2 ? 0x04 : 0) | (rows->bit3 ? 0x08 : 0));
      if (stm8a) {
        const bool standard = job_.ChipIndex < 100;
        for (const char* label : {control::lbAFR7, control::lbAFR6, control::lbAFR5,
                                  control::lbAFR4, control::lbAFR3, control::lbAFR2}) {
          presenter_.SetControlVisible(label, standard);
        }
      }
    }
  } else {
    job_.ProgramFlags &= static_cast<uint8_t>(~0x0C);
    SelectRadioGpVolt(0);
    presenter_.SetControlVisible(control::TabSheetOpt, false);
    presenter_.SetControlVisible(control::TabSheetOptL, true);
    const bool l101 = code == 0xE0;
    if (!l101) presenter_.SetControlVisible(control::TabSheetEEP, false);
    // The page's read-protection buttons, set from byte 0 by the refresh, decide the byte.
    job_.OptionImage[0] = job_.OptionImage[0] == 0xAA ? 0xAA : 0x00;
    presenter_.SetControlText(control::Pl8L_OPT0, Format("0x%02X", job_.OptionImage[0]));
    presenter_.SetControlVisible(control::PanelL15x, !l101);
    presenter_.SetControlVisible(control::Panel62, l101);
    presenter_.SetControlVisible(control::Panel65, !l101);
    presenter_.SetControlVisible(control::Panel67, !l101);
  }

  presenter_.SetControlText(control::lbFlashSize, Format("%u KB.", job_.FlashSizeKB));
  job_.KBUnit = 1024;
  job_.FlashKBCopy = job_.FlashSizeKB;
  presenter_.SetControlText(control::lbEEPSize, EepSizeCaption(job_.EepSize));
  presenter_.SetControlVisible(control::TabSheetEEP, job_.EepSize != 0);
  presenter_.SetControlText(control::TabSheetEEP, "EEP Data");

  const uint32_t flashBytes = static_cast<uint32_t>(job_.FlashSizeKB) * 1024U;
  job_.ChipFlashStart = 0x8000;
  job_.ChipFlashEnd = 0x8000 + flashBytes - 1;
  if (code == 0xE0) {
    job_.ChipEepStart = 0x9800;
    job_.ChipEepEnd = 0x9800;
  } else {
    if (code == 0xE5) {
      job_.ChipEepStart = 0x1000;
    } else if (code >= 0xC0 && code <= 0xCF && job_.EepSize > 2048) {
      job_.ChipEepStart = 0x3800;
    } else {
      job_.ChipEepStart = 0x4000;
    }
    job_.ChipEepEnd = job_.ChipEepStart + job_.EepSize - 1;
  }

  SelectShownRange();
  if (job_.ObjectLoaded) {
    ShowStm8FlashView(job_, presenter_, job_.RangeStart, job_.RangeEnd);
    ShowStm8EepView(job_, presenter_, static_cast<int32_t>(job_.ChipEepStart),
                    static_cast<int32_t>(job_.ChipEepEnd));
  }
}

void Engine::SetupStm32OptionPages() {
  job_.ProgramFlags &= static_cast<uint8_t>(~0x0C);
  presenter_.SetControlEnabled(control::RadioGpVolt, true);
  SelectRadioGpVolt(0);
  presenter_.SetControlVisible(control::TabSheetOpt, false);
  presenter_.SetControlVisible(control::TabSheetOptL, false);

  controls_.EnWrtEepVisible = job_.EepSize != 0;
  controls_.EnWrtEep = false;
  presenter_.SetControlVisible(control::EnWrtEep, controls_.EnWrtEepVisible);
  presenter_.SetControlChecked(control::EnWrtEep, false);
  presenter_.SetControlVisible(control::TabSheetEEP, job_.EepSize != 0);
  presenter_.SetControlText(control::TabSheetEEP, "EEP Data");

  const uint8_t code = job_.SeriesCode;
  if (IsStm32F2F4Code(code)) {
    presenter_.SetControlVisible(control::TabShtOptSTM32, false);
    presenter_.SetControlVisible(control::TabSheetOpt32L15xx, false);
    presenter_.SetControlVisible(control::TabSheetOpt32F2xx, true);
    presenter_.SetControlVisible(control::TabSheetEEP, true);
    presenter_.SetControlText(control::TabSheetEEP, "OTP Data");
    job_.EepSize = 0;
    presenter_.SetControlText(control::lbEEPSize, "NILL");
    presenter_.SetControlText(control::EnWrtEep, "允许写OTP数据。");
    controls_.EnWrtEepVisible = true;
    presenter_.SetControlVisible(control::EnWrtEep, true);
    presenter_.SetControlChecked(control::EnWrtEep, false);
  } else {
    presenter_.SetControlText(control::EnWrtEep, "允许写EEP数据。");
    const bool l1 = IsStm32L1(code);
    presenter_.SetControlVisible(control::TabShtOptSTM32, !l1);
    presenter_.SetControlVisible(control::TabSheetOpt32F2xx, false);
    presenter_.SetControlVisible(control::TabSheetOpt32L15xx, l1);
    presenter_.SetControlText(control::lbEEPSize, EepSizeCaption(job_.EepSize));
    if (job_.EepSize != 0) {
      job_.ChipEepStart = 0x08080000;
      job_.ChipEepEnd = 0x08080000 + job_.EepSize - 1U;
    }
    if (l1) {
      presenter_.SetControlEnabled(control::RadioGpVolt, false);
    } else {
      for (const char* panel :
           {control::PanelSTM32STD, control::PanelSTM32STP, control::PanelSTM32SW}) {
        presenter_.SetControlEnabled(panel, code != 0x30);
      }
    }
  }

  presenter_.SetControlText(control::lbFlashSize, Format("%u KB.", job_.FlashSizeKB));
  job_.KBUnit = 1024;
  job_.FlashKBCopy = job_.FlashSizeKB;
  job_.ChipFlashStart = kStm32FlashBase;
  job_.ChipFlashEnd = kStm32FlashBase + static_cast<uint32_t>(job_.FlashSizeKB) * 1024U - 1;

  SelectShownRange();
  if (job_.ObjectLoaded) {
    ShowStm32FlashView(job_, presenter_, job_.RangeStart, job_.RangeEnd);
    ShowStm32EepView(job_, presenter_, static_cast<int32_t>(job_.ChipEepStart),
                     static_cast<int32_t>(job_.ChipEepEnd));
  }
}

}  // namespace tarkon

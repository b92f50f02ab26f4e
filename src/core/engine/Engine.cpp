// Start-up, the job-state reset, the family switch and the chip change.
#include "core/engine/Engine.h"
#include "core/base/ControlNames.h"

#include <optional>

#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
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
    : m_link(link),
      m_presenter(presenter),
      m_jobStorage(std::make_unique<JobState>()),
      m_job(*m_jobStorage),
      m_randomState(randomSeed == 0 ? 1 : randomSeed) {}

void Engine::FormShow() {
  m_job.OnlineCount = 0;
  m_job.ProgrammerCountLimit = 0;
  m_job.ProgrammerCountLeft = 0;
  m_job.IsStm32 = 0;
  ResetJobState();
  if (m_controls.RadioButtonSTM8x) {
    Stm8OptionDefaults(m_job);
  } else {
    Stm32OptionDefaults(m_job);
  }
  m_job.DeviceConnected = 0;
  m_job.AutoRunActive = 0;
  m_job.OperationActive = 0;
  m_job.BlockCount = 0;
  m_job.BlockIndex = 0;
  FreshBtnClick();
  BitBtnFindDevClick();
}

void Engine::ResetJobState() {
  m_job.ProgramFlags = 0x7C;
  m_presenter.ShowPage(control::ChipSett);
  m_job.ObjectLoaded = 0;
  m_job.ChipSelected = 0;
  m_job.FlashSizeKB = 128;
  m_job.KBUnit = 1024;
  m_job.FlashKBCopy = 128;
  m_job.SeriesCode = 0;
  m_job.ChipIndex = 0;
  m_job.SnAddress = 0x00FFFFFF;
  // The prompt is no chip choice: the chip change does not run for it.
  m_controls.MCUNameEdit = kMcuPrompt;
  m_presenter.SetControlText(control::MCUNameEdit, kMcuPrompt);

  const bool stm32 = !m_controls.RadioButtonSTM8x;
  m_presenter.SetControlVisible(control::ReadSTM32xChipID1, stm32);
  for (const char* item : {control::BlankCheck1, control::EraseChip1, control::WriteOTPMemory1,
                           control::VerifyOTPMemory1}) {
    m_presenter.SetControlEnabled(item, stm32);
  }
  m_presenter.SetControlEnabled(control::RadioGroupBitF, !stm32);
  for (const char* tab :
       {control::TabShtOptSTM32, control::TabSheetEEP, control::TabSheetOpt, control::TabSheetOptL,
        control::TabSheetOpt32F2xx, control::TabSheetOpt32L15xx}) {
    m_presenter.SetControlVisible(tab, false);
  }
}

void Engine::SelectShownRange() {
  if (m_job.ChipSelected) {
    m_job.RangeStart = static_cast<int32_t>(m_job.ChipFlashStart);
    m_job.RangeEnd = static_cast<int32_t>(m_job.ChipFlashEnd);
  } else {
    m_job.RangeStart = m_job.FileStartAddr;
    m_job.RangeEnd = m_job.FileEndAddr;
  }
}

void Engine::FormKeyPress(char key) {
  if (key == ' ' || key == '\r' || key == '\n') AutoSpdBtnClick();
}

void Engine::SpdBtnExitClick() {
  if (m_link.IsOpen()) m_link.Close();
}

void Engine::FormClose() {
  if (m_link.IsOpen()) m_link.Close();
}

// ---- Family switch ----

void Engine::SelectFamily(bool stm8, bool force) {
  const bool changed = m_controls.RadioButtonSTM8x != stm8;
  m_controls.RadioButtonSTM8x = stm8;
  m_presenter.SetControlChecked(stm8 ? control::RadioButtonSTM8x : control::RadioButtonSTM32x,
                                true);
  if (!changed && !force) return;
  if (stm8) {
    RadioButtonSTM8xClick();
  } else {
    RadioButtonSTM32xClick();
  }
}

void Engine::RadioButtonSTM8xClick() {
  m_job.InterfaceCode = 0x0F;
  m_job.IsStm32 = 0;
  SelectRadioGpVolt(1);
  ResetJobState();
  m_controls.EnWrtEepVisible = true;
  m_presenter.SetControlVisible(control::EnWrtEep, true);
  m_presenter.SetControlText(control::RadioBtnICP, "ICP SWIM");
  m_presenter.SetControlVisible(control::TabSheetEEP, true);
  m_presenter.SetControlVisible(control::SpdBtnBlankChk, false);
  m_presenter.SetControlVisible(control::SpdBtnErase, false);
  m_presenter.ShowHexView(HexViewId::Flash, HexViewLayout{});
}

void Engine::RadioButtonSTM32xClick() {
  m_job.InterfaceCode = 0;
  m_job.IsStm32 = 1;
  SelectRadioGpVolt(0);
  ResetJobState();
  m_controls.EnWrtEepVisible = false;
  m_presenter.SetControlVisible(control::EnWrtEep, false);
  m_presenter.SetControlText(control::RadioBtnICP, "SWD");
  m_presenter.SetControlVisible(control::SpdBtnBlankChk, true);
  m_presenter.SetControlVisible(control::SpdBtnErase, true);
  m_presenter.SetControlVisible(control::TabSheetEEP, false);
  m_presenter.ShowHexView(HexViewId::Flash, HexViewLayout{});
}

// ---- Chip choice ----

void Engine::ShowSizeLabels() {
  m_presenter.SetControlText(control::lbFlashSize, FlashSizeLabelText(m_job.FlashSizeKB));
  m_presenter.SetControlText(control::lbEEPSize, EepSizeLabelText(m_job.EepSize));
}

void Engine::ApplyChipDialogChoice(int seriesPosition, int chipPosition,
                                   const std::string& editText) {
  m_job.ChipDialogFamily = m_controls.RadioButtonSTM8x ? 0 : 1;
  ChipChoice choice;
  choice.family = m_job.ChipDialogFamily;
  choice.seriesPosition = static_cast<uint8_t>(seriesPosition);
  choice.chipPosition = static_cast<uint8_t>(chipPosition < 0 ? kNoSelection : chipPosition);
  choice.editSelChip = editText;
  if (!BitBtnOKClick(choice, m_job)) return;
  SetMcuName(editText);
  ShowSizeLabels();
}

bool Engine::ChooseChip(std::string_view name) {
  const uint8_t family = m_controls.RadioButtonSTM8x ? kFamilyStm8 : kFamilyStm32;
  const auto position = FindChip(family, name);
  if (!position) return false;
  const ChipSeries* series = CatalogueSeriesAt(family, position->series);
  ApplyChipDialogChoice(position->series, position->chip,
                        std::string(series->chips[position->chip]));
  return true;
}

void Engine::SetMcuName(const std::string& name) {
  if (m_controls.MCUNameEdit == name) return;
  m_controls.MCUNameEdit = name;
  m_presenter.SetControlText(control::MCUNameEdit, name);
  MCUNameEditChange();
}

void Engine::MCUNameEditChange() {
  m_job.ChipSelected = 1;
  m_job.ExtraAreaFlag = 0;
  if (m_controls.RadioButtonSTM8x) {
    Stm8OptionDefaults(m_job);
    RefreshStm8OptionPage();
    SetupStm8OptionPages();
  } else {
    const ChipLine line = Stm32LineOf(m_job.SeriesCode);
    m_presenter.SetControlVisible(control::Panel1xROP, line == ChipLine::Stm32F1);
    for (const char* control :
         {control::ComBoxM0ROP, control::PanelRamPryCHk, control::PanelStRAMPChk,
          control::PanelVddMon, control::PanelStVddMon, control::PanelNBoot1,
          control::PanelStnBoot}) {
      m_presenter.SetControlVisible(control, line == ChipLine::Stm32F0);
    }
    Stm32OptionDefaults(m_job);
    RefreshStm32OptionPage();
    SetupStm32OptionPages();
  }
  if (m_job.ObjectLoaded) {
    SelectShownRange();
    ReportRangesAndChecksums(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
    ShowFlashAndEepViews();
    const auto first = static_cast<int32_t>(m_job.ChipEepStart);
    const auto last = static_cast<int32_t>(m_job.ChipEepEnd);
    if (m_job.IsStm32) {
      ShowStm32EepView(m_job, m_presenter, first, last);
    } else {
      ShowStm8EepView(m_job, m_presenter, first, last);
    }
    m_presenter.ShowPage(control::ChipSett);
  }
}

void Engine::RefreshStm8OptionPage() {
  // The STM8S/A page shows the TMU key bytes in its edit fields, from which the sums take
  // them back before a download or a write.
  if (HasStm8SPage(Stm8LineOf(m_job.SeriesCode))) {
    for (std::size_t i = 0; i < m_controls.EditKey.size(); ++i) {
      m_controls.EditKey[i] = Format("%02X", m_job.OptionImage[16 + i]);
    }
    m_controls.EditTMU_MAX = Format("%02X", m_job.OptionImage[24]);
  }
  tarkon::RefreshStm8OptionPage(m_job, m_presenter);
}

void Engine::RefreshStm32OptionPage() {
  tarkon::RefreshStm32OptionPage(m_job, m_presenter);
}

namespace {

struct Stm8PageRows {
  bool wat, bot, tmu, trim, tmuCheck;
  const char* opt6Caption;
  bool bit2, bit3;
};

}  // namespace

void Engine::SetupStm8OptionPages() {
  m_presenter.SetControlText(control::EnWrtEep, "允许写EEP数据。");
  m_controls.EnWrtEepVisible = m_job.EepSize != 0;
  m_presenter.SetControlVisible(control::EnWrtEep, m_controls.EnWrtEepVisible);

  const ChipLine line = Stm8LineOf(m_job.SeriesCode);
  if (HasStm8SPage(line)) {
    m_presenter.SetControlVisible(control::TabSheetOpt, true);
    m_presenter.SetControlVisible(control::TabSheetOptL, false);
    std::optional<Stm8PageRows> rows;
    const Stm8PageGroup group = Stm8PageGroupOf(m_job.SeriesCode);
    const bool stm8a = group == Stm8PageGroup::Stm8A;
    if (stm8a && m_job.ChipIndex < 100) {
      rows = Stm8PageRows{true, true, true, false, false, "Reserved", true, true};
    } else if (stm8a) {
      rows = Stm8PageRows{true, true, true, true, true, " ", true, true};
    } else if (group == Stm8PageGroup::Stm8SHigh) {
      rows = Stm8PageRows{true, true, false, false, false, "Reserved", false, true};
    } else if (group == Stm8PageGroup::Stm8SMedium) {
      rows = Stm8PageRows{false, true, false, true, false, "Reserved", false, true};
    } else if (group == Stm8PageGroup::Stm8SLow) {
      rows = Stm8PageRows{false, false, false, true, false, "Reserved", false, false};
    }
    if (rows) {
      m_presenter.SetControlVisible(control::PanelWAT, rows->wat);
      m_presenter.SetControlVisible(control::PanelBot, rows->bot);
      m_presenter.SetControlVisible(control::TMU_Panel, rows->tmu);
      m_presenter.SetControlVisible(control::PanelTRIM, rows->trim);
      m_presenter.SetControlVisible(control::LabelTMU, rows->tmuCheck);
      m_presenter.SetControlVisible(control::CheckBoxTMU, rows->tmuCheck);
      m_presenter.SetControlText(control::PanelOpt6, rows->opt6Caption);
      m_job.ProgramFlags = static_cast<uint8_t>((m_job.ProgramFlags & ~0x0C) |
                                                (rows->bit2 ? 0x04 : 0) | (rows->bit3 ? 0x08 : 0));
      if (stm8a) {
        const bool standard = m_job.ChipIndex < 100;
        for (const char* label : {control::lbAFR7, control::lbAFR6, control::lbAFR5,
                                  control::lbAFR4, control::lbAFR3, control::lbAFR2}) {
          m_presenter.SetControlVisible(label, standard);
        }
      }
    }
  } else {
    m_job.ProgramFlags &= static_cast<uint8_t>(~0x0C);
    SelectRadioGpVolt(0);
    m_presenter.SetControlVisible(control::TabSheetOpt, false);
    m_presenter.SetControlVisible(control::TabSheetOptL, true);
    const bool l101 = line == ChipLine::Stm8L101;
    if (!l101) m_presenter.SetControlVisible(control::TabSheetEEP, false);
    // The page's read-protection buttons, set from byte 0 by the refresh, decide the byte.
    m_job.OptionImage[0] = m_job.OptionImage[0] == 0xAA ? 0xAA : 0x00;
    m_presenter.SetControlText(control::Pl8L_OPT0, Format("0x%02X", m_job.OptionImage[0]));
    m_presenter.SetControlVisible(control::PanelL15x, !l101);
    m_presenter.SetControlVisible(control::Panel62, l101);
    m_presenter.SetControlVisible(control::Panel65, !l101);
    m_presenter.SetControlVisible(control::Panel67, !l101);
  }

  m_presenter.SetControlText(control::lbFlashSize, Format("%u KB.", m_job.FlashSizeKB));
  m_job.KBUnit = 1024;
  m_job.FlashKBCopy = m_job.FlashSizeKB;
  m_presenter.SetControlText(control::lbEEPSize, EepSizeCaption(m_job.EepSize));
  m_presenter.SetControlVisible(control::TabSheetEEP, m_job.EepSize != 0);
  m_presenter.SetControlText(control::TabSheetEEP, "EEP Data");

  const uint32_t flashBytes = static_cast<uint32_t>(m_job.FlashSizeKB) * 1024U;
  m_job.ChipFlashStart = 0x8000;
  m_job.ChipFlashEnd = 0x8000 + flashBytes - 1;
  if (line == ChipLine::Stm8L101) {
    m_job.ChipEepStart = 0x9800;
    m_job.ChipEepEnd = 0x9800;
  } else {
    if (line == ChipLine::Stm8L) {
      m_job.ChipEepStart = 0x1000;
    } else if (line == ChipLine::Stm8A && m_job.EepSize > 2048) {
      m_job.ChipEepStart = 0x3800;
    } else {
      m_job.ChipEepStart = 0x4000;
    }
    m_job.ChipEepEnd = m_job.ChipEepStart + m_job.EepSize - 1;
  }

  SelectShownRange();
  if (m_job.ObjectLoaded) {
    ShowStm8FlashView(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
    ShowStm8EepView(m_job, m_presenter, static_cast<int32_t>(m_job.ChipEepStart),
                    static_cast<int32_t>(m_job.ChipEepEnd));
  }
}

void Engine::SetupStm32OptionPages() {
  m_job.ProgramFlags &= static_cast<uint8_t>(~0x0C);
  m_presenter.SetControlEnabled(control::RadioGpVolt, true);
  SelectRadioGpVolt(0);
  m_presenter.SetControlVisible(control::TabSheetOpt, false);
  m_presenter.SetControlVisible(control::TabSheetOptL, false);

  m_controls.EnWrtEepVisible = m_job.EepSize != 0;
  m_controls.EnWrtEep = false;
  m_presenter.SetControlVisible(control::EnWrtEep, m_controls.EnWrtEepVisible);
  m_presenter.SetControlChecked(control::EnWrtEep, false);
  m_presenter.SetControlVisible(control::TabSheetEEP, m_job.EepSize != 0);
  m_presenter.SetControlText(control::TabSheetEEP, "EEP Data");

  const ChipLine line = Stm32LineOf(m_job.SeriesCode);
  if (line == ChipLine::Stm32F2F4) {
    m_presenter.SetControlVisible(control::TabShtOptSTM32, false);
    m_presenter.SetControlVisible(control::TabSheetOpt32L15xx, false);
    m_presenter.SetControlVisible(control::TabSheetOpt32F2xx, true);
    m_presenter.SetControlVisible(control::TabSheetEEP, true);
    m_presenter.SetControlText(control::TabSheetEEP, "OTP Data");
    m_job.EepSize = 0;
    m_presenter.SetControlText(control::lbEEPSize, "NILL");
    m_presenter.SetControlText(control::EnWrtEep, "允许写OTP数据。");
    m_controls.EnWrtEepVisible = true;
    m_presenter.SetControlVisible(control::EnWrtEep, true);
    m_presenter.SetControlChecked(control::EnWrtEep, false);
  } else {
    m_presenter.SetControlText(control::EnWrtEep, "允许写EEP数据。");
    const bool l1 = line == ChipLine::Stm32L1;
    m_presenter.SetControlVisible(control::TabShtOptSTM32, !l1);
    m_presenter.SetControlVisible(control::TabSheetOpt32F2xx, false);
    m_presenter.SetControlVisible(control::TabSheetOpt32L15xx, l1);
    m_presenter.SetControlText(control::lbEEPSize, EepSizeCaption(m_job.EepSize));
    if (m_job.EepSize != 0) {
      m_job.ChipEepStart = 0x08080000;
      m_job.ChipEepEnd = 0x08080000 + m_job.EepSize - 1U;
    }
    if (l1) {
      m_presenter.SetControlEnabled(control::RadioGpVolt, false);
    } else {
      for (const char* panel :
           {control::PanelSTM32STD, control::PanelSTM32STP, control::PanelSTM32SW}) {
        m_presenter.SetControlEnabled(panel, line != ChipLine::Stm32W);
      }
    }
  }

  m_presenter.SetControlText(control::lbFlashSize, Format("%u KB.", m_job.FlashSizeKB));
  m_job.KBUnit = 1024;
  m_job.FlashKBCopy = m_job.FlashSizeKB;
  m_job.ChipFlashStart = kStm32FlashBase;
  m_job.ChipFlashEnd = kStm32FlashBase + static_cast<uint32_t>(m_job.FlashSizeKB) * 1024U - 1;

  SelectShownRange();
  if (m_job.ObjectLoaded) {
    ShowStm32FlashView(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
    ShowStm32EepView(m_job, m_presenter, static_cast<int32_t>(m_job.ChipEepStart),
                     static_cast<int32_t>(m_job.ChipEepEnd));
  }
}

}  // namespace tarkon

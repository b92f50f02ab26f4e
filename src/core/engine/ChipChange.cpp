// The family switch, the chip choice and the chip change that follows it.
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/chips/ChipSelection.h"
#include "core/engine/Engine.h"
#include "core/image/RangeReport.h"
#include "core/image/Views.h"
#include "core/options/OptionImage.h"

namespace tarkon {

void Engine::SelectFamily(bool stm8, bool force) {
  if (RefuseWhileBusy()) {
    // The button the user pressed shows the family the run works in again.
    m_presenter.SetControlChecked(
        m_controls.RadioButtonSTM8x ? control::RadioButtonSTM8x : control::RadioButtonSTM32x, true);
    return;
  }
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
  ClearPreviousChipsView();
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
  ClearPreviousChipsView();
}

void Engine::ClearPreviousChipsView() {
  // No object file is loaded after a switch: the views, the size labels and the file's status
  // panels would otherwise show the last chip's and file's data as if they were this family's.
  // The path a project saves (ObjectFilePath) stays.
  m_presenter.ShowHexView(HexViewId::Flash, HexViewLayout{});
  m_presenter.ShowHexView(HexViewId::Eep, HexViewLayout{});
  m_presenter.SetControlText(control::lbFlashSize, "");
  m_presenter.SetControlText(control::lbEEPSize, "");
  m_presenter.SetStatusPanel(0, Tr("文件校验和："));
  m_presenter.SetStatusPanel(1, Tr("芯片校验和："));
  m_presenter.SetStatusPanel(2, "");
  // Only an STM32L1 chip disables the interface level; the next chip of another line takes it.
  m_presenter.SetControlEnabled(control::RadioGpVolt, true);
}

void Engine::ShowSizeLabels() {
  m_presenter.SetControlText(control::lbFlashSize, FlashSizeLabelText(m_job.FlashSizeKB));
  m_presenter.SetControlText(control::lbEEPSize, EepSizeLabelText(m_job.EepSize));
}

void Engine::ApplyChipDialogChoice(int seriesPosition, int chipPosition,
                                   const std::string& editText) {
  if (RefuseWhileBusy()) return;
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
  if (RefuseWhileBusy()) return false;
  const uint8_t family = m_controls.RadioButtonSTM8x ? kFamilyStm8 : kFamilyStm32;
  const auto position = FindChip(family, name);
  if (!position) return false;
  const ChipSeries* series = CatalogueSeriesAt(family, position->series);
  ApplyChipDialogChoice(position->series, position->chip,
                        std::string(series->chips[position->chip]));
  return true;
}

void Engine::SetMcuName(const std::string& name) {
  if (RefuseWhileBusy()) return;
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
    ReportRangesAndChecksums(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd, m_language);
    ShowFlashView();
    ShowEepView();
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

}  // namespace tarkon

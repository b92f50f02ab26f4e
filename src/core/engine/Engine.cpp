// The engine's construction, start-up, the job-state reset and the window's own handlers.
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

}  // namespace

// The members are built in the order the class declares them, not the order listed here:
// m_jobStorage must stay declared ahead of m_job, or the reference would be bound through a
// pointer that does not exist yet.
Engine::Engine(Link& link, Presenter& presenter, EngineEvents& events, uint32_t randomSeed)
    : m_link(link),
      m_presenter(presenter),
      m_events(events),
      m_jobStorage(std::make_unique<JobState>()),
      m_job(*m_jobStorage),
      m_filler(randomSeed) {}

void Engine::FormShow(bool connect) {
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
  if (connect) BitBtnFindDevClick();
}

// Only job fields and controls change here: the image buffers, the file addresses and the shown
// range keep their values.
void Engine::ResetJobState() {
  m_job.ProgramFlags = 0x7C;
  m_presenter.ShowPage(control::ChipSett);
  m_job.ObjectLoaded = 0;
  // With no chip selected, SelectShownRange falls back to the file's addresses.
  m_job.ChipSelected = 0;
  m_job.FlashSizeKB = 128;
  m_job.KBUnit = 1024;
  m_job.FlashKBCopy = 128;
  m_job.SeriesCode = 0;
  m_job.ChipIndex = 0;
  m_job.SnAddress = 0x00FFFFFF;
  // The prompt is no chip choice: the chip change does not run for it. The job keeps the
  // prompt as the system's own text; the field shows it in the user's language.
  m_controls.MCUNameEdit = kMcuPrompt;
  m_presenter.SetControlText(control::MCUNameEdit, Tr(kMcuPrompt));

  const bool stm32 = !m_controls.RadioButtonSTM8x;
  m_presenter.SetControlVisible(control::ReadSTM32xChipID1, stm32);
  m_presenter.SetControlEnabled(control::RecordChipId1, stm32);
  for (const char* item : {control::BlankCheck1, control::EraseChip1, control::WriteOTPMemory1,
                           control::VerifyOTPMemory1}) {
    m_presenter.SetControlEnabled(item, stm32);
  }
  m_presenter.SetControlEnabled(control::RadioGroupBitF, !stm32);
  // These tabs are hidden for both families, since no chip is chosen yet.
  for (const char* tab :
       {control::TabShtOptSTM32, control::TabSheetEEP, control::TabSheetOpt, control::TabSheetOptL,
        control::TabSheetOpt32F2xx, control::TabSheetOpt32L15xx}) {
    m_presenter.SetControlVisible(tab, false);
  }
}

// LoadObjectFile calls this after storing the file's addresses and then reports and draws the
// resulting range. A selected chip takes precedence: with flash 0x08000000 to 0x0800FFFF and a
// file ending at 0x08001234, RangeEnd becomes 0x0800FFFF.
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
  // Enter may arrive as either line-end character, so both are accepted.
  if (key == ' ' || key == '\r' || key == '\n') AutoSpdBtnClick();
}

void Engine::SpdBtnExitClick() {
  if (m_link.IsOpen()) m_link.Close();
}

void Engine::FormClose() {
  // The test lets this follow SpdBtnExitClick without closing the link twice.
  if (m_link.IsOpen()) m_link.Close();
}

}  // namespace tarkon

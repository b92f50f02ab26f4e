// The settings controls and CollectSettings, which copies them into the job before an
// operation starts.
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/base/Numbers.h"
#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/engine/SerialNumberCheck.h"

namespace tarkon {

// Copies as it goes, so a false return leaves the earlier fields already changed. The caller must
// not start the operation then.
bool Engine::CollectSettings() {
  if (IsStm32F2F4(m_job)) {
    // One byte other than 0xFF is enough to set the flag. An image of nothing but 0xFF leaves the
    // flag as it was.
    for (const uint8_t b : m_job.OtpImage) {
      if (b != 0xFF) {
        m_job.ExtraAreaFlag = 1;
        break;
      }
    }
  }
  m_job.AutoDetect = m_controls.ChkBoxAuto ? 0x0F : 0;
  m_job.ChipInTime = static_cast<uint16_t>(m_controls.SpinEditIn);
  m_job.ChipOutTime = static_cast<uint16_t>(m_controls.SpinEditOut);
  // Stored in tens, with the remainder dropped: both 250 and 255 give 25.
  m_job.VddSettleTime = static_cast<uint8_t>(m_controls.SpinEditVddTim / 10);
  m_job.ResetSettleTime = static_cast<uint8_t>(m_controls.SpinEditRstTim);
  // The reset choice sits in the low two bits, and bits 4 and 5 are set while ChkBoxVDD is clear:
  // choice 2 then gives 0x32.
  m_job.PowerResetMode =
      static_cast<uint8_t>((m_controls.ChkBoxVDD ? 0 : 0x30) | (m_controls.RadioGrpRST & 0x03));
  m_job.CountControl = m_controls.CheckBoxCtrl ? 0x0F : 0;
  m_job.CountLimit = m_controls.CheckBoxCtrl ? m_controls.SpinEditNum : -1;
  // A limit of 0 switches counting off. The click handler is called directly so that CountControl,
  // set just above, returns to 0 and SpinEditNum is disabled.
  if (m_job.CountLimit == 0) {
    m_controls.CheckBoxCtrl = false;
    m_presenter.SetControlChecked(control::CheckBoxCtrl, false);
    CheckBoxCtrlClick();
  }
  m_job.SnMode = 4;
  m_job.SnEnabled = m_controls.CheckBoxSN ? 0x0F : 0;

  // Parsed even when numbering is off, so a malformed GainEdit stops the operation either way.
  const auto increment = ParseInteger(m_controls.GainEdit);
  if (!increment) {
    m_presenter.ShowInformation(NotAnIntegerMessage(m_controls.GainEdit));
    return false;
  }
  // Only the low 16 bits are kept, so 0x10001 advances the number by 1.
  m_job.SnIncrement = static_cast<uint16_t>(*increment);
  if (m_controls.CheckBoxSN) {
    const auto value = ParseInteger(m_controls.SNEdit);
    if (!value) {
      m_presenter.ShowInformation(NotAnIntegerMessage(m_controls.SNEdit));
      return false;
    }
    m_job.SnValue = static_cast<uint32_t>(*value);
    const auto address = ParseInteger(m_controls.AddrEdit);
    if (!address) {
      m_presenter.ShowInformation(NotAnIntegerMessage(m_controls.AddrEdit));
      return false;
    }
    m_job.SnAddress = static_cast<uint32_t>(*address);
    // A number the chip would get in part, or not at all, or the same on every chip, is
    // refused before anything is sent.
    const SerialNumberCheck check = CheckSerialNumberSettings(m_job, m_controls, m_language);
    if (check.field != SerialField::None) {
      m_presenter.ShowInformation(check.problem);
      return false;
    }
  } else {
    m_job.SnValue = 0;
    m_job.SnAddress = 0xFFFFFFFF;
  }
  // From here on the range is the chip's whole flash, which is what WriteSerialToImage sums and
  // ReportChipImage hands out.
  m_job.RangeStart = static_cast<int32_t>(m_job.ChipFlashStart);
  m_job.RangeEnd = static_cast<int32_t>(m_job.ChipFlashEnd);
  return true;
}

void Engine::ChkBoxAutoClick() {
  m_presenter.SetControlEnabled(control::SpinEditIn, m_controls.ChkBoxAuto);
  m_presenter.SetControlEnabled(control::SpinEditOut, m_controls.ChkBoxAuto);
}

void Engine::CheckBoxCtrlClick() {
  m_presenter.SetControlEnabled(control::SpinEditNum, m_controls.CheckBoxCtrl);
  m_job.CountControl = m_controls.CheckBoxCtrl ? 0x0F : 0;
}

// Stores the item before calling the handler, because RadioGpVoltClick reads it from m_controls.
// Choosing the current item again does nothing.
void Engine::SelectRadioGpVolt(int item) {
  if (m_controls.RadioGpVolt == item) return;
  m_controls.RadioGpVolt = item;
  m_presenter.SetItemIndex(control::RadioGpVolt, item);
  RadioGpVoltClick();
}

void Engine::RadioGpVoltClick() {
  m_job.InterfaceCode = m_controls.RadioGpVolt == 0 ? 0 : 0x1F;
}

void Engine::RadioGroupBitFClick() {
  if (m_controls.RadioGroupBitF == 0) {
    // The complement is an int, and the cast cuts it to 0xEF, which clears this one bit and keeps
    // the other flags.
    m_job.ProgramFlags &= static_cast<uint8_t>(~0x10);
  } else {
    m_job.ProgramFlags |= 0x10;
  }
}

// Touches bit 0x40 alone: clearing it turns 0x70 into 0x30.
void Engine::VfyChkBoxClick() {
  if (m_controls.VfyChkBox) {
    m_job.ProgramFlags |= 0x40;
  } else {
    m_job.ProgramFlags &= static_cast<uint8_t>(~0x40);
  }
}

}  // namespace tarkon

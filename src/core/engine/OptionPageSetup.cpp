// The option pages, tabs and size labels a chip change sets up for its family.
#include <optional>
#include <string>
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/image/Views.h"
#include "core/options/OptionImage.h"

namespace tarkon {

namespace {

// A size of zero is shown as the word, other sizes as a count: 640 gives "640 Bytes".
std::string EepSizeCaption(uint16_t eepSize) {
  return eepSize == 0 ? std::string("NILL") : Format("%u Bytes", eepSize);
}

// One chip group's setup of the STM8 option page: which panels show, the caption of PanelOpt6, and
// two bits of ProgramFlags. bit2 becomes 0x04 and bit3 becomes 0x08; tmuCheck drives both the TMU
// label and its check box.
struct Stm8PageRows {
  bool wat, bot, tmu, trim, tmuCheck;
  const char* opt6Caption;
  bool bit2, bit3;
};

}  // namespace

// Works from the chip fields already in the job (SeriesCode, ChipIndex, EepSize, FlashSizeKB), so
// they must be set before the call. It arranges the pages first, then derives the flash and EEPROM
// address ranges, and last redraws the data views from those ranges.
void Engine::SetupStm8OptionPages() {
  m_presenter.SetControlText(control::EnWrtEep, Tr("允许写EEP数据。"));
  m_controls.EnWrtEepVisible = m_job.EepSize != 0;
  m_presenter.SetControlVisible(control::EnWrtEep, m_controls.EnWrtEepVisible);

  const ChipLine line = Stm8LineOf(m_job.SeriesCode);
  if (HasStm8SPage(line)) {
    m_presenter.SetControlVisible(control::TabSheetOpt, true);
    m_presenter.SetControlVisible(control::TabSheetOptL, false);
    // Stays empty when the series belongs to none of the groups below; the panels and the two flag
    // bits then keep the state they had.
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
      // Replaces bits 2 and 3 and keeps the other six. With flags 0x0D and the Stm8SMedium row
      // (bit2 false, bit3 true), 0x0D becomes 0x01 and then 0x09.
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
    // This page has no row of settings, so both flag bits are cleared and the interface level goes
    // back to choice 0, the one a project file records as 3V.
    m_job.ProgramFlags &= static_cast<uint8_t>(~0x0C);
    SelectRadioGpVolt(0);
    m_presenter.SetControlVisible(control::TabSheetOpt, false);
    m_presenter.SetControlVisible(control::TabSheetOptL, true);
    const bool l101 = line == ChipLine::Stm8L101;
    if (!l101) m_presenter.SetControlVisible(control::TabSheetEEP, false);
    // The page's read-protection buttons, set from byte 0 by the refresh, decide the byte.
    m_job.OptionImage[0] = m_job.OptionImage[0] == 0xAA ? 0xAA : 0x00;
    // Shows the byte after it was reduced to one of two values, so the text reads 0xAA or 0x00.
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

  // The end address is inclusive, hence the minus one. 32 KB is 0x8000 bytes and ends at 0xFFFF;
  // 128 KB ends at 0x27FFF, which no longer fits 16 bits, so the sum is made in 32 bits.
  const uint32_t flashBytes = static_cast<uint32_t>(m_job.FlashSizeKB) * 1024U;
  m_job.ChipFlashStart = 0x8000;
  m_job.ChipFlashEnd = 0x8000 + flashBytes - 1;
  // Start and end are the same address for this line, whatever EepSize says; the other lines
  // compute their end from the size.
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

  // Must follow the address ranges set above and precede the views, which take RangeStart and
  // RangeEnd from the job. The views are redrawn only with an object loaded.
  SelectShownRange();
  if (m_job.ObjectLoaded) {
    ShowStm8FlashView(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
    ShowStm8EepView(m_job, m_presenter, static_cast<int32_t>(m_job.ChipEepStart),
                    static_cast<int32_t>(m_job.ChipEepEnd));
  }
}

// The STM32 counterpart of SetupStm8OptionPages, with the same order: pages, address ranges, then
// views. Both STM8 pages are hidden here, and one of three STM32 pages is shown according to the
// chip line.
void Engine::SetupStm32OptionPages() {
  m_job.ProgramFlags &= static_cast<uint8_t>(~0x0C);
  // Enabled again at each chip change because the STM32L1 branch below disables it; without this
  // the choice would stay locked after leaving an L1 chip.
  m_presenter.SetControlEnabled(control::RadioGpVolt, true);
  SelectRadioGpVolt(0);
  m_presenter.SetControlVisible(control::TabSheetOpt, false);
  m_presenter.SetControlVisible(control::TabSheetOptL, false);

  m_controls.EnWrtEepVisible = m_job.EepSize != 0;
  // The permission to write EEPROM is withdrawn with each call, in the controls and on the screen,
  // so a tick set for the previous chip does not carry over to the new one.
  m_controls.EnWrtEep = false;
  m_presenter.SetControlVisible(control::EnWrtEep, m_controls.EnWrtEepVisible);
  m_presenter.SetControlChecked(control::EnWrtEep, false);
  m_presenter.SetControlVisible(control::TabSheetEEP, m_job.EepSize != 0);
  m_presenter.SetControlText(control::TabSheetEEP, "EEP Data");

  const ChipLine line = Stm32LineOf(m_job.SeriesCode);
  // This line has its EEP tab and check box relabelled for OTP data. The tab and the box are shown
  // here whatever EepSize was, which overrides the visibility set from it just above.
  if (line == ChipLine::Stm32F2F4) {
    m_presenter.SetControlVisible(control::TabShtOptSTM32, false);
    m_presenter.SetControlVisible(control::TabSheetOpt32L15xx, false);
    m_presenter.SetControlVisible(control::TabSheetOpt32F2xx, true);
    m_presenter.SetControlVisible(control::TabSheetEEP, true);
    m_presenter.SetControlText(control::TabSheetEEP, "OTP Data");
    // Changes the job itself as well as the label: code that reads EepSize afterwards, such as the
    // writer of a project file, finds zero.
    m_job.EepSize = 0;
    m_presenter.SetControlText(control::lbEEPSize, "NILL");
    m_presenter.SetControlText(control::EnWrtEep, Tr("允许写OTP数据。"));
    m_controls.EnWrtEepVisible = true;
    m_presenter.SetControlVisible(control::EnWrtEep, true);
    m_presenter.SetControlChecked(control::EnWrtEep, false);
  } else {
    m_presenter.SetControlText(control::EnWrtEep, Tr("允许写EEP数据。"));
    const bool l1 = line == ChipLine::Stm32L1;
    m_presenter.SetControlVisible(control::TabShtOptSTM32, !l1);
    m_presenter.SetControlVisible(control::TabSheetOpt32F2xx, false);
    m_presenter.SetControlVisible(control::TabSheetOpt32L15xx, l1);
    m_presenter.SetControlText(control::lbEEPSize, EepSizeCaption(m_job.EepSize));
    if (m_job.EepSize != 0) {
      // Inclusive range again: 4096 bytes end at 0x08080FFF. The test for zero keeps the end from
      // falling below the start.
      m_job.ChipEepStart = 0x08080000;
      m_job.ChipEepEnd = 0x08080000 + m_job.EepSize - 1U;
    }
    // The level stays at choice 0, selected at the top, and the user cannot change it for an L1
    // chip.
    if (l1) {
      m_presenter.SetControlEnabled(control::RadioGpVolt, false);
    } else {
      // These three panels are disabled for Stm32W and enabled for the other lines that reach this
      // branch, so a switch away from Stm32W restores them.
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

  // As for STM8, the shown range is chosen once the chip's addresses stand and before the views
  // read it.
  SelectShownRange();
  if (m_job.ObjectLoaded) {
    ShowStm32FlashView(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
    ShowStm32EepView(m_job, m_presenter, static_cast<int32_t>(m_job.ChipEepStart),
                     static_cast<int32_t>(m_job.ChipEepEnd));
  }
}

}  // namespace tarkon

// Serial numbers: written into MainImage before each automatic run ("online" numbering) and
// advanced once the run has completed.
#include "core/base/Checksums.h"
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/base/Numbers.h"
#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "core/image/Views.h"

namespace tarkon {
namespace {

// Hexadecimal is padded to eight digits: 255 becomes "255" or "0x000000FF".
std::string SerialText(uint32_t value, bool decimal) {
  return decimal ? Format("%u", value) : Format("0x%08X", value);
}

}  // namespace

void Engine::CheckBoxSNClick() {
  for (const char* control : {control::AddrEdit, control::SNEdit, control::GainEdit,
                              control::SNOrderChk, control::ChkBoxPCSN}) {
    m_presenter.SetControlEnabled(control, m_controls.CheckBoxSN);
  }
  m_job.SnEnabled = m_controls.CheckBoxSN ? 0x0F : 0;
}

void Engine::SNOrderChkClick() {
  if (m_controls.SNOrderChk) {
    m_job.ProgramFlags |= 0x20;
  } else {
    m_job.ProgramFlags &= static_cast<uint8_t>(~0x20);
  }
}

// Rewrites the typed number in the notation ChkBoxSNDP now selects. Text that is not an integer is
// reported and left as typed. The cast keeps the low 32 bits, so a parsed -1 comes back as
// 4294967295 or 0xFFFFFFFF.
void Engine::ChkBoxSNDPClick() {
  const auto value = ParseInteger64(m_controls.SNEdit);
  if (!value) {
    m_presenter.ShowInformation(NotAnIntegerMessage(m_controls.SNEdit));
    return;
  }
  SetSerialNumber(static_cast<uint32_t>(*value));
}

// Changes the control's copy, the shown text and the listeners, but not m_job.SnValue. A caller
// that moves the job's number on must store it there itself, as AdvanceSerial does.
void Engine::SetSerialNumber(uint32_t value) {
  m_controls.SNEdit = SerialText(value, m_controls.ChkBoxSNDP);
  m_presenter.SetControlText(control::SNEdit, m_controls.SNEdit);
  m_events.OnSerialNumberChanged({value, m_controls.SNEdit});
}

// Needs SnValue, SnAddress and the range that CollectSettings puts into the job. The checksums
// come last because they must cover the four new bytes.
void Engine::WriteSerialToImage(uint8_t isStm32) {
  const bool stm32 = isStm32 == 1;
  const uint32_t base = stm32 ? kStm32FlashBase : 0;
  const HexViewId view = m_job.SnAddress >= 0x8000 ? HexViewId::Flash : HexViewId::Eep;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint8_t byte = static_cast<uint8_t>(m_job.SnValue >> (8 * i));
    // i counts up from the lowest byte. With 0x12345678 at 0x8000, the image gets 78 56 34 12 when
    // SNOrderChk is clear and 12 34 56 78 when it is set.
    const uint32_t address = m_controls.SNOrderChk ? m_job.SnAddress + 3 - i : m_job.SnAddress + i;
    const uint32_t offset = ImageOffsetOf(address, stm32);
    m_job.MainImage[offset] = byte;
    // Clearing the low four bits gives the start of the row, 0x800E becoming 0x8000. Refreshing
    // per byte also covers a number that straddles two rows.
    m_presenter.RefreshHexViewRows(view, offset & ~0xFU);
  }
  RefreshFlashViewRows(m_job, m_presenter, ImageOffsetOf(m_job.SnAddress, stm32) & ~0xFU);

  // Turns chip addresses into image offsets: on STM32, 0x08000000 to 0x0800FFFF becomes 0 to
  // 0xFFFF, while STM8 addresses stay as they are.
  const uint32_t first = static_cast<uint32_t>(m_job.RangeStart) - base;
  const uint32_t last = static_cast<uint32_t>(m_job.RangeEnd) - base;
  m_job.FlashCheck = GetDorlinCheckSum(m_job.MainImage, first, last);
  m_job.FlashSum = NegatedByteSum(m_job.MainImage, first, last);
  m_presenter.AppendLog(Format(Tr(">主 Flash CheckSum  = 0x%08X"), m_job.FlashSum));
}

void Engine::ReportChipImage(bool numbered) {
  const uint32_t base = m_job.IsStm32 == 1 ? kStm32FlashBase : 0;
  // Signed 64-bit arithmetic makes a range below the flash base negative instead of a huge offset,
  // so the test below leaves the flash out.
  const int64_t first = static_cast<int64_t>(m_job.RangeStart) - base;
  const int64_t last = static_cast<int64_t>(m_job.RangeEnd) - base;
  ChipImageReady image;
  if (numbered) image.serial = m_job.SnValue;
  image.flashSum = m_job.FlashSum;
  image.flashCheck = m_job.FlashCheck;
  if (first >= 0 && first <= last && last < static_cast<int64_t>(m_job.MainImage.size())) {
    image.flash =
        std::span<const uint8_t>(m_job.MainImage)
            .subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
  }
  // The areas the run sends after the flash, as ProgramReply and ChainWriteOptions send them.
  if (IsStm32F2F4(m_job)) {
    if (m_controls.EnWrtEep) image.otp = m_job.OtpImage;
  } else if (EepEnabledWithData()) {
    const uint32_t eepFirst = ImageOffsetOf(m_job.ChipEepStart, m_job.IsStm32 == 1);
    // An EEPROM area that would run past the end of the image is left out whole, not cut short.
    if (static_cast<uint64_t>(eepFirst) + m_job.EepSize <= m_job.MainImage.size()) {
      image.eeprom = std::span<const uint8_t>(m_job.MainImage).subspan(eepFirst, m_job.EepSize);
    }
  }
  image.options = m_job.OptionImage;
  m_events.OnChipImageReady(image);
}

// Without both boxes checked the number stays put and the next run writes it again. The sum wraps
// at 32 bits: 0xFFFFFFFE plus 3 is shown as 1.
void Engine::AdvanceSerial() {
  if (!(m_controls.ChkBoxPCSN && m_controls.CheckBoxSN)) return;
  m_job.SnValue += m_job.SnIncrement;
  SetSerialNumber(m_job.SnValue);
}

}  // namespace tarkon

// Serial numbers: written into MainImage before each automatic run ("online" numbering) and
// advanced once the run has completed.
#include "core/base/Checksums.h"
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/base/Numbers.h"
#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "core/image/Views.h"

namespace tarkon {
namespace {

std::string SerialText(uint32_t value, bool decimal) {
  return decimal ? Format("%u", value) : Format("0x%08X", value);
}

}  // namespace

void Engine::CheckBoxSNClick() {
  for (const char* control : {control::AddrEdit, control::SNEdit, control::GainEdit,
                              control::SNOrderChk, control::ChkBoxPCSN}) {
    presenter_.SetControlEnabled(control, controls_.CheckBoxSN);
  }
  job_.SnEnabled = controls_.CheckBoxSN ? 0x0F : 0;
}

void Engine::SNOrderChkClick() {
  if (controls_.SNOrderChk) {
    job_.ProgramFlags |= 0x20;
  } else {
    job_.ProgramFlags &= static_cast<uint8_t>(~0x20);
  }
}

void Engine::ChkBoxSNDPClick() {
  const auto value = ParseInteger64(controls_.SNEdit);
  if (!value) {
    presenter_.ShowInformation(NotAnIntegerMessage(controls_.SNEdit));
    return;
  }
  controls_.SNEdit = SerialText(static_cast<uint32_t>(*value), controls_.ChkBoxSNDP);
  presenter_.SetControlText(control::SNEdit, controls_.SNEdit);
}

void Engine::WriteSerialToImage(uint8_t isStm32) {
  const bool stm32 = isStm32 == 1;
  const uint32_t base = stm32 ? kStm32FlashBase : 0;
  const HexViewId view = job_.SnAddress >= 0x8000 ? HexViewId::Flash : HexViewId::Eep;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint8_t byte = static_cast<uint8_t>(job_.SnValue >> (8 * i));
    const uint32_t address = controls_.SNOrderChk ? job_.SnAddress + 3 - i : job_.SnAddress + i;
    const uint32_t offset = ImageOffsetOf(address, stm32);
    job_.MainImage[offset] = byte;
    presenter_.RefreshHexViewRows(view, offset & ~0xFU);
  }
  RefreshFlashViewRows(job_, presenter_, ImageOffsetOf(job_.SnAddress, stm32) & ~0xFU);

  const uint32_t first = static_cast<uint32_t>(job_.RangeStart) - base;
  const uint32_t last = static_cast<uint32_t>(job_.RangeEnd) - base;
  job_.FlashCheck = GetDorlinCheckSum(job_.MainImage, first, last);
  job_.FlashSum = NegatedByteSum(job_.MainImage, first, last);
  presenter_.AppendLog(Format(">主 Flash CheckSum  = 0x%08X", job_.FlashSum));
}

void Engine::AdvanceSerial() {
  if (!(controls_.ChkBoxPCSN && controls_.CheckBoxSN)) return;
  job_.SnValue += job_.SnIncrement;
  controls_.SNEdit = SerialText(job_.SnValue, controls_.ChkBoxSNDP);
  presenter_.SetControlText(control::SNEdit, controls_.SNEdit);
}

}  // namespace tarkon

/*
 * Tests the typed serial-number settings against the chip's memory ranges and words the first
 * fault found. The order is fixed: value, increment, address text, then address range, so one
 * result names one field even when several are wrong. The job and the controls are only read, and
 * the chip ranges and EepSize must already describe the chosen chip.
 */
#include "core/engine/SerialNumberCheck.h"

#include "core/base/Format.h"
#include "core/base/Numbers.h"

namespace tarkon {
namespace {

constexpr uint64_t kSerialBytes = 4;

// The last of the four bytes must fit too: in 0x8000 to 0x8007, address 0x8004 passes and 0x8005
// fails. In 64 bits, 0xFFFFFFFE + 3 cannot wrap round to a low address. An inverted range holds
// nothing.
bool Holds(uint64_t first, uint64_t last, uint64_t address) {
  return first <= last && address >= first && address + kSerialBytes - 1 <= last;
}

}  // namespace

SerialNumberCheck CheckSerialNumberSettings(const JobState& job, const Controls& controls,
                                            Language language) {
  const auto notAnInteger = [language](const char* field, const std::string& text) {
    return Format(Translate(language, field), NotAnIntegerMessage(text).c_str());
  };
  if (!ParseInteger(controls.SNEdit)) {
    return {SerialField::Value, notAnInteger("序列号初值%s", controls.SNEdit)};
  }
  const auto increment = ParseInteger(controls.GainEdit);
  if (!increment) {
    return {SerialField::Increment, notAnInteger("序列号增量%s", controls.GainEdit)};
  }
  // Only the low 16 bits travel: 0x10000 moves the number on no more than 0 does.
  if (static_cast<uint16_t>(*increment) == 0) {
    return {SerialField::Increment,
            Format(Translate(language, "序列号增量 %s 为 0：每个芯片都会得到相同的序列号！"),
                   controls.GainEdit.c_str())};
  }
  const auto parsed = ParseInteger(controls.AddrEdit);
  if (!parsed) {
    return {SerialField::Address, notAnInteger("序列号地址%s", controls.AddrEdit)};
  }
  const uint64_t address = static_cast<uint32_t>(*parsed);
  const bool eepWritten = controls.EnWrtEep && job.EepSize != 0;
  if (Holds(job.ChipFlashStart, job.ChipFlashEnd, address) ||
      (eepWritten && Holds(job.ChipEepStart, job.ChipEepEnd, address))) {
    // The default result, with field None, is what CollectSettings takes as a pass.
    return {};
  }
  std::string where = Format(Translate(language, "芯片的Flash范围 0x%08X 至 0x%08X"),
                             job.ChipFlashStart, job.ChipFlashEnd);
  if (eepWritten) {
    where += Format(Translate(language, "或EEPROM范围 0x%08X 至 0x%08X"), job.ChipEepStart,
                    job.ChipEepEnd);
  }
  return {SerialField::Address,
          Format(Translate(language,
                           "序列号地址 0x%08llX 至 0x%08llX 不全在%s内，序列号不能完整写入芯片！"),
                 static_cast<unsigned long long>(address),
                 static_cast<unsigned long long>(address + kSerialBytes - 1), where.c_str())};
}

}  // namespace tarkon

/*
 * Looks up which image byte holds read protection on the job's chip line and compares it with the
 * level 2 value; the reason text reuses that test, so it is empty exactly when the test is false.
 */
#include "core/options/PermanentLock.h"

#include <optional>

#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/options/OptionImage.h"
#include "core/options/OptionRules.h"

namespace tarkon {
namespace {

// The image index of the read-protection byte where level 2 exists.
std::optional<std::size_t> Level2Byte(const JobState& job) {
  switch (LineOf(job)) {
    case ChipLine::Stm32F0:
    case ChipLine::Stm32L1:
      return 0;
    case ChipLine::Stm32F2F4:
      return 1;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool SetsPermanentReadProtection(const JobState& job) {
  const auto byte = Level2Byte(job);
  // A line without level 2 gives no index, and the short circuit keeps the image from being read.
  return byte && job.OptionImage[*byte] == kRdpLevel2;
}

std::string PermanentReadProtectionReason(const JobState& job) {
  if (!SetsPermanentReadProtection(job)) return {};
  // The dereference relies on the test above, which passes only when an index exists.
  const auto byte = *Level2Byte(job);
  const uint32_t address = OptionFileBase(job, false) + static_cast<uint32_t>(byte);
  return Format(
      "The option bytes set read protection level 2 (0xCC at 0x%08X): the chip could never be "
      "erased, programmed or debugged again.",
      address);
}

}  // namespace tarkon

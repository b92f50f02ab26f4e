#include "core/options/PermanentLock.h"

#include <optional>

#include "core/base/Format.h"
#include "core/options/OptionImage.h"
#include "core/options/OptionRules.h"

namespace tarkon {
namespace {

// The image index of the read-protection byte where level 2 exists.
std::optional<std::size_t> Level2Byte(const JobState& job) {
  if (job.IsStm32 == 0) return std::nullopt;
  const uint8_t series = job.SeriesCode;
  if (series == kStm32F0Series || IsStm32L1(series)) return 0;
  if (IsStm32F2F4Code(series)) return 1;
  return std::nullopt;
}

}  // namespace

bool SetsPermanentReadProtection(const JobState& job) {
  const auto byte = Level2Byte(job);
  return byte && job.OptionImage[*byte] == kRdpLevel2;
}

std::string PermanentReadProtectionReason(const JobState& job) {
  if (!SetsPermanentReadProtection(job)) return {};
  const auto byte = *Level2Byte(job);
  const uint32_t address = OptionFileBase(job, false) + static_cast<uint32_t>(byte);
  return Format(
      "The option bytes set read protection level 2 (0xCC at 0x%08X): the chip could never be "
      "erased, programmed or debugged again.",
      address);
}

}  // namespace tarkon

// STM32 side of the option-byte image: defaults, file complements, page choice and sums.
#include "core/chips/ChipLine.h"
#include "core/options/OptionImage.h"
#include "core/options/OptionPageView.h"
#include "core/options/OptionRules.h"

namespace tarkon {
namespace {

// Read protection off / level 0.
constexpr uint8_t kStm32F1RdpOff = 0xA5;
constexpr uint8_t kRdpLevel0 = 0xAA;

// F0/F1 and W: value bytes keep 0xFF, the complement bytes 3 to 15 become 0x00.
void ClearF1Complements(OptionImageBuffer& image) {
  for (std::size_t complement = 3; complement <= 15; complement += 2) image[complement] = 0x00;
}

}  // namespace

void Stm32OptionDefaults(JobState& job) {
  auto& image = job.OptionImage;
  image.fill(0xFF);
  job.ChipFlashStart = kStm32FlashBase;
  job.ChipFlashEnd = 0;
  job.ChipEepStart = 0x08080000;
  job.ChipEepEnd = 0x08080FFF;

  const ChipLine line = Stm32LineOf(job.SeriesCode);
  if (line == ChipLine::Stm32F1 || line == ChipLine::Stm32F0) {
    job.ExtraAreaFlag = 0;
    image[0] = line == ChipLine::Stm32F0 ? kRdpLevel0 : kStm32F1RdpOff;
    image[1] = Complement(image[0]);
    ClearF1Complements(image);
  } else if (line == ChipLine::Stm32L1) {
    job.ExtraAreaFlag = 1;
    constexpr uint8_t kRdpAndUser[] = {0xAA, 0x00, 0x55, 0xFF, 0x78, 0x00, 0x87, 0xFF};
    for (std::size_t i = 0; i < sizeof kRdpAndUser; ++i) image[i] = kRdpAndUser[i];
    // No sector write-protected; the complement half-words stay 0xFF.
    for (std::size_t word = 8; word <= 28; word += 4) {
      image[word] = 0x00;
      image[word + 1] = 0x00;
    }
  } else if (line == ChipLine::Stm32W) {
    job.ExtraAreaFlag = 0;
    image[0] = kStm32F1RdpOff;
    image[1] = Complement(kStm32F1RdpOff);
    ClearF1Complements(image);
  } else {
    job.ExtraAreaFlag = 1;
    image[1] = kRdpLevel0;
  }
}

void Stm32FileComplements(JobState& job, Presenter& presenter) {
  switch (OptionPageOf(Stm32LineOf(job.SeriesCode))) {
    case OptionPage::Stm32L1:
      ApplyStm32L1WordRule(job.OptionImage);
      break;
    case OptionPage::Stm32F2:
      ApplyNwrpMirrorRule(job.OptionImage);
      break;
    default:
      ApplyStm32F1PairRule(job.OptionImage);
      break;
  }
  // The page is chosen by the same line as the rule.
  RefreshStm32OptionPage(job, presenter);
}

void RefreshStm32OptionPage(const JobState& job, Presenter& presenter) {
  ShowOptionPage(OptionPageOf(Stm32LineOf(job.SeriesCode)), job, presenter);
}

void Stm32OptionSums(JobState& job) {
  const auto& image = job.OptionImage;
  const ChipLine line = Stm32LineOf(job.SeriesCode);
  uint16_t sum = 0;
  auto add = [&](std::size_t index) { sum = static_cast<uint16_t>(sum + image[index]); };
  if (line == ChipLine::Stm32L1) {
    for (std::size_t i = 0; i <= 31; ++i) add(i);
  } else if (line == ChipLine::Stm32F2F4) {
    for (std::size_t i : {0u, 1u, 8u, 9u}) add(i);
  } else {
    // The RDP byte and the eight complement bytes, as the programmer checks them.
    for (std::size_t i : {0u, 1u, 3u, 5u, 7u, 9u, 11u, 13u, 15u}) add(i);
  }
  job.OptionSum = sum;
  job.OptionCheck = static_cast<uint16_t>(~sum);
}

}  // namespace tarkon

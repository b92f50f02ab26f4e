// STM8 side of the option-byte image: defaults, file complements, page choice and sums.
#include "core/base/Checksums.h"
#include "core/chips/ChipLine.h"
#include "core/options/OptionImage.h"
#include "core/options/OptionPageView.h"
#include "core/options/OptionRules.h"

namespace tarkon {
namespace {

constexpr std::size_t kTmuKeyFirst = 16;
constexpr std::size_t kTmuMaxAttempts = 24;
constexpr uint8_t kTmuMaxAttemptsDefault = 0xC7;
// STM8L101 read-out protection: 0xAA enabled. STM8L: 0xAA disabled.
constexpr uint8_t kStm8LRopDefault = 0xAA;
// STM8L OPT6: brown-out reset on.
constexpr uint8_t kStm8LBorDefault = 0x01;

}  // namespace

void Stm8OptionDefaults(JobState& job) {
  auto& image = job.OptionImage;
  const Stm8Layout layout = Stm8LayoutOf(job.SeriesCode);
  if (layout == Stm8Layout::Stm8S) {
    image.fill(0x00);
    image[kTmuMaxAttempts] = kTmuMaxAttemptsDefault;
    ApplyStm8PairRule(image);
    // No chip ranges until the page setup assigns the chosen chip's.
    job.ChipFlashStart = 0xFFFFFFFF;
    job.ChipFlashEnd = 0;
    job.ChipEepStart = 0x4000;
    job.ChipEepEnd = 0x47FF;
  } else if (layout == Stm8Layout::Stm8L101) {
    image.fill(0x00);
    image[0] = kStm8LRopDefault;
  } else if (layout == Stm8Layout::Stm8L) {
    image.fill(0x00);
    image[0] = kStm8LRopDefault;
    image[10] = kStm8LBorDefault;
  }
}

void Stm8FileComplements(JobState& job, Presenter& presenter) {
  if (Stm8LayoutOf(job.SeriesCode) == Stm8Layout::Stm8S) ApplyStm8PairRule(job.OptionImage);
  RefreshStm8OptionPage(job, presenter);
}

void RefreshStm8OptionPage(const JobState& job, Presenter& presenter) {
  ShowOptionPage(OptionPageOf(Stm8LineOf(job.SeriesCode)), job, presenter);
}

void Stm8OptionSums(JobState& job, const Controls& controls) {
  auto& image = job.OptionImage;
  // The TMU fields are only read here, so the image holds them whenever the sums are fresh.
  if (Stm8LineOf(job.SeriesCode) == ChipLine::Stm8A) {
    for (std::size_t key = 0; key < controls.EditKey.size(); ++key) {
      image[kTmuKeyFirst + key] = ParseHexByte(controls.EditKey[key]);
    }
    image[kTmuMaxAttempts] = ParseHexByte(controls.EditTMU_MAX);
  }
  job.OptionCheck = GetDorlinCheckSum(image, 0, kOptionImageSize - 1);
  job.OptionSum = NegatedByteSum(image, 0, kOptionImageSize - 1);
}

}  // namespace tarkon

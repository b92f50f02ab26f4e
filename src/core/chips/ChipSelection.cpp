/*
 * Turns a highlighted series and chip plus the text of the name field into the job's series code,
 * sizes and chip index. The list handlers cascade: FormShow selects series 0, which selects chip
 * 0, which copies that chip's name into the field. Each list is looked up again from m_family and
 * m_seriesPosition, so these must be set before a chip can be selected. On OK, choice() packs the
 * state and the free BitBtnOKClick does the catalogue lookups and fills the job.
 */
#include "core/chips/ChipSelection.h"

#include "core/base/Format.h"

namespace tarkon {
namespace {

constexpr uint8_t kStm8AudioHCode = 0xC5;

}  // namespace

uint16_t ChosenFlashSizeKB(uint8_t family, uint8_t seriesCode, uint8_t chipPosition,
                           std::string_view name) {
  if (family == kFamilyStm32) return DecodeStm32FlashKB(name);
  // The AudioH part numbers carry no size letter.
  if (seriesCode == kStm8AudioHCode) {
    if (chipPosition == 0) return 128;
    if (chipPosition == 1) return 48;
    return 32;
  }
  return DecodeStm8FlashKB(name);
}

bool BitBtnOKClick(const ChipChoice& choice, JobState& job) {
  const ChipSeries* series = CatalogueSeriesAt(choice.family, choice.seriesPosition);
  if (series == nullptr) return false;
  job.SeriesCode = series->code;
  job.FlashSizeKB =
      ChosenFlashSizeKB(choice.family, job.SeriesCode, choice.chipPosition, choice.editSelChip);
  job.EepSize =
      CatalogueEepSize(choice.family, choice.seriesPosition, choice.chipPosition, job.FlashSizeKB);
  job.ChipIndex = choice.chipPosition;
  // Refining comes last because ChosenFlashSizeKB compares the catalogue's own code with
  // kStm8AudioHCode.
  job.SeriesCode = RefineSeriesCode(job.SeriesCode, job.ChipIndex);
  return true;
}

std::string FlashSizeLabelText(uint16_t flashSizeKB) {
  return Format("%dK", flashSizeKB);
}

std::string EepSizeLabelText(uint16_t eepSize) {
  // An EepSize of 640 reads "640Byte"; 0 means the chip has no data EEPROM.
  return eepSize == 0 ? std::string("NILL") : Format("%dByte", eepSize);
}

void ChipSelectDialogModel::FormShow(uint8_t chipDialogFamily) {
  m_family = chipDialogFamily;
  m_seriesPosition = kNoSelection;
  m_chipPosition = kNoSelection;
  ListBoxSeriesClick(0);
}

void ChipSelectDialogModel::ListBoxSeriesClick(uint8_t seriesPosition) {
  if (CatalogueSeriesAt(m_family, seriesPosition) == nullptr) return;
  m_seriesPosition = seriesPosition;
  m_chipPosition = kNoSelection;
  // Relies on m_seriesPosition being set above. A series without chips keeps kNoSelection and the
  // old field text.
  ListBoxChipsClick(0);
}

void ChipSelectDialogModel::ListBoxChipsClick(uint8_t chipPosition) {
  const auto chips = ChipNames();
  if (chipPosition == kNoSelection) {
    m_chipPosition = kNoSelection;
    return;
  }
  if (chipPosition >= chips.size()) return;
  m_chipPosition = chipPosition;
  m_editSelChip = std::string(chips[chipPosition]);
}

bool ChipSelectDialogModel::BitBtnOKClick(JobState& job) const {
  return tarkon::BitBtnOKClick(choice(), job);
}

std::vector<std::string_view> ChipSelectDialogModel::SeriesNames() const {
  std::vector<std::string_view> names;
  for (const auto& series : CatalogueSeries(m_family)) names.push_back(series.name);
  return names;
}

std::span<const std::string_view> ChipSelectDialogModel::ChipNames() const {
  const ChipSeries* series = CatalogueSeriesAt(m_family, m_seriesPosition);
  return series != nullptr ? series->chips : std::span<const std::string_view>{};
}

ChipChoice ChipSelectDialogModel::choice() const {
  // The name is a view into m_editSelChip, so a ChipChoice must not be kept past the next change
  // of the field.
  return {m_family, m_seriesPosition, m_chipPosition, m_editSelChip};
}

}  // namespace tarkon

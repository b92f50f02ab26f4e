/*
 * Walks the series and chips of a family to work out its size limits and to tell whether a series
 * code or chip position occurs. The functions share no state and start from CatalogueSeries, so an
 * unknown family gives zero ranges or false. Codes are compared after RefineSeriesCode, since one
 * series can cover several.
 */
#include "core/chips/CatalogueRanges.h"

#include <algorithm>

#include "core/chips/Catalogue.h"
#include "core/chips/ChipSelection.h"

namespace tarkon {

FamilyRanges CatalogueRanges(uint8_t family) {
  FamilyRanges ranges;
  ranges.flashMinKB = UINT16_MAX;
  const auto series = CatalogueSeries(family);
  for (std::size_t s = 0; s < series.size(); ++s) {
    for (std::size_t c = 0; c < series[s].chips.size(); ++c) {
      const auto position = static_cast<uint8_t>(c);
      const uint16_t flash =
          ChosenFlashSizeKB(family, series[s].code, position, series[s].chips[c]);
      ranges.flashMinKB = std::min(ranges.flashMinKB, flash);
      ranges.flashMaxKB = std::max(ranges.flashMaxKB, flash);
      ranges.eepMax = std::max(ranges.eepMax,
                               CatalogueEepSize(family, static_cast<uint8_t>(s), position, flash));
    }
  }
  // Without chips the minimum is still its UINT16_MAX start value, above a maximum of 0, so it is
  // set back to 0.
  if (ranges.flashMinKB > ranges.flashMaxKB) ranges.flashMinKB = 0;
  return ranges;
}

bool CatalogueHasSeriesCode(uint8_t family, uint8_t seriesCode) {
  for (const ChipSeries& series : CatalogueSeries(family)) {
    for (std::size_t c = 0; c < series.chips.size(); ++c) {
      if (RefineSeriesCode(series.code, static_cast<uint8_t>(c)) == seriesCode) return true;
    }
  }
  return false;
}

bool CatalogueHasChipAt(uint8_t family, uint8_t seriesCode, uint8_t chipPosition) {
  for (const ChipSeries& series : CatalogueSeries(family)) {
    if (chipPosition < series.chips.size() &&
        RefineSeriesCode(series.code, chipPosition) == seriesCode) {
      return true;
    }
  }
  return false;
}

}  // namespace tarkon

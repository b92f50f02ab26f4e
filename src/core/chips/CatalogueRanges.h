// What the catalogue allows for a family: the sizes its chips have and the series codes and
// list positions that name a chip. A job from outside the window (a project file) is checked
// against these before it is used, so no size or code that no chip has reaches the programmer.
#pragma once

#include <cstdint>

namespace tarkon {

struct FamilyRanges {
  uint16_t flashMinKB = 0;
  uint16_t flashMaxKB = 0;
  uint16_t eepMax = 0;  // bytes; every family has chips without data EEPROM
};

// Over every catalogue chip of the family, with the flash size a choice of it gives.
FamilyRanges CatalogueRanges(uint8_t family);

// True when a series of the family has this series code (as refined by chip position).
bool CatalogueHasSeriesCode(uint8_t family, uint8_t seriesCode);

// True when a chip of the family sits at this position of a series whose code, refined by the
// position, is seriesCode.
bool CatalogueHasChipAt(uint8_t family, uint8_t seriesCode, uint8_t chipPosition);

}  // namespace tarkon

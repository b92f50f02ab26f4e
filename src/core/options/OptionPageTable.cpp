/*
 * Interprets the option pages' tables: it picks the table for a page, filters its rows by the
 * chosen chip, and uses the same rows in both directions. For an edit, FindOptionRow locates the
 * chosen item and ApplyOptionRow writes its bits and the partner byte. For a refresh,
 * OptionControlItem tests the rows against the image to find the item to show.
 */
#include "core/options/OptionPageTable.h"

#include "core/chips/ChipLine.h"
#include "core/options/OptionRules.h"

namespace tarkon {

const OptionPageTable& OptionPageTableOf(OptionPage page) {
  switch (page) {
    case OptionPage::Stm8S:
      return Stm8SOptionPageTable();
    case OptionPage::Stm8L:
      return Stm8LOptionPageTable();
    case OptionPage::Stm32F1:
      return Stm32F1OptionPageTable();
    case OptionPage::Stm32F2:
      return Stm32F2OptionPageTable();
    case OptionPage::Stm32L1:
      break;
  }
  // Serves STM32L1 and also gives the function a result for a value outside the enumeration.
  return Stm32L1OptionPageTable();
}

bool OptionRowIsShown(OptionRowShown shown, const JobState& job) {
  const uint8_t series = job.SeriesCode;
  switch (shown) {
    case OptionRowShown::Always:
      return true;
    case OptionRowShown::Stm8L101Only:
      // Tests for "not STM8L", the exact opposite of the next case, so one of the two always
      // applies.
      return Stm8LineOf(series) != ChipLine::Stm8L;
    case OptionRowShown::Stm8LOnly:
      return Stm8LineOf(series) == ChipLine::Stm8L;
    case OptionRowShown::Stm32F0Only:
      return Stm32LineOf(series) == ChipLine::Stm32F0;
    case OptionRowShown::Stm32F1Only:
      return Stm32LineOf(series) == ChipLine::Stm32F1;
  }
  return false;
}

const OptionRow* FindOptionRow(const OptionPageTable& table, const JobState& job,
                               std::string_view control, int item) {
  for (const OptionRow& row : table.rows) {
    if (row.control == control && row.item == item && OptionRowIsShown(row.shown, job)) {
      return &row;
    }
  }
  return nullptr;
}

void ApplyOptionRow(OptionImageBuffer& image, const OptionRow& row) {
  uint8_t& byte = image[row.byte];
  // Only bits in the mask change: byte 0xA5 with mask 0x0C and value 0x08 becomes 0xA1 | 0x08 =
  // 0xA9.
  byte = static_cast<uint8_t>((byte & ~row.mask) | (row.value & row.mask));
  switch (row.follow) {
    case OptionFollow::None:
      break;
    case OptionFollow::ComplementNext:
      // `byte` is a reference, so this takes the complement of the new value; 0xA9 puts 0x56 in
      // the next byte.
      image[row.byte + 1u] = Complement(byte);
      break;
    case OptionFollow::ComplementTwoOn:
      image[row.byte + 2u] = Complement(byte);
      break;
  }
}

bool OptionRowMatches(const OptionImageBuffer& image, const OptionRow& row) {
  // A row can be recognised by other bits than it writes; zero means both are the same.
  const uint8_t mask = row.refreshMask != 0 ? row.refreshMask : row.mask;
  return (image[row.byte] & mask) == (row.value & mask);
}

// Row order matters: when several rows match the image, the first one decides.
int OptionControlItem(const OptionPageTable& table, const JobState& job, std::string_view control) {
  for (const OptionRow& row : table.rows) {
    if (row.control == control && OptionRowIsShown(row.shown, job) &&
        OptionRowMatches(job.OptionImage, row)) {
      return row.item;
    }
  }
  for (const OptionControl& entry : table.controls) {
    if (entry.control == control && OptionRowIsShown(entry.shown, job)) return entry.fallbackItem;
  }
  return -1;
}

}  // namespace tarkon

// The chip selection dialog without its widgets: the two lists, the chip-name field and what a
// confirmed choice writes into the job. What the main window does with the chosen name is not
// part of this model.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/JobState.h"
#include "core/chips/Catalogue.h"

namespace tarkon {

// The dialog's state at the moment OK is pressed.
struct ChipChoice {
  uint8_t family = kFamilyStm8;         // ChipDialogFamily
  uint8_t seriesPosition = 0;           // highlighted entry of ListBoxSeries
  uint8_t chipPosition = kNoSelection;  // highlighted entry of ListBoxChips
  std::string_view editSelChip;         // the text of EditSelChip, typed or copied from the list
};

// Writes SeriesCode, FlashSizeKB, EepSize, ChipIndex and the refined SeriesCode. The flash size
// follows the typed text; the series code, EEPROM size and ChipIndex follow the highlighted
// entries. Returns false and writes nothing when the family has no series at that position.
bool BitBtnOKClick(const ChipChoice& choice, JobState& job);

// The flash size a choice gives: the STM8AudioH series by chip position, every other series by
// decoding the name.
uint16_t ChosenFlashSizeKB(uint8_t family, uint8_t seriesCode, uint8_t chipPosition,
                           std::string_view name);

// Texts of lbFlashSize and lbEEPSize after a confirmed choice.
std::string FlashSizeLabelText(uint16_t flashSizeKB);
std::string EepSizeLabelText(uint16_t eepSize);

class ChipSelectDialogModel {
 public:
  // Fills the series list of the family afresh and opens on its first series and first chip.
  void FormShow(uint8_t chipDialogFamily);
  // Highlights a series, fills its chips and highlights the first one. Ignored for a position
  // the list does not have.
  void ListBoxSeriesClick(uint8_t seriesPosition);
  // Highlights a chip and copies its name into the field. kNoSelection clears the highlight
  // and leaves the field as it is; other positions outside the list are ignored.
  void ListBoxChipsClick(uint8_t chipPosition);
  // The user typing into EditSelChip.
  void SetEditSelChip(std::string text) { m_editSelChip = std::move(text); }
  // Writes the current choice into the job (a double click in the chip list does the same).
  bool BitBtnOKClick(JobState& job) const;

  uint8_t family() const { return m_family; }
  std::vector<std::string_view> SeriesNames() const;
  std::span<const std::string_view> ChipNames() const;
  uint8_t seriesPosition() const { return m_seriesPosition; }
  uint8_t chipPosition() const { return m_chipPosition; }
  const std::string& editSelChip() const { return m_editSelChip; }
  ChipChoice choice() const;

 private:
  uint8_t m_family = kFamilyStm8;
  uint8_t m_seriesPosition = kNoSelection;
  uint8_t m_chipPosition = kNoSelection;
  std::string m_editSelChip;
};

}  // namespace tarkon

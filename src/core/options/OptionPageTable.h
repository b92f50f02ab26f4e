// The option pages as data. Each page is a table of rows "control item -> byte, bits, value,
// and the indicator text it shows"; one routine applies a row to OptionImage and keeps the
// byte that follows it (complement or mirror). The same rows tell a refresh which item or text
// each control shows, so a front end renders a page from the table without rules of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/base/JobState.h"
#include "core/base/Presenter.h"

namespace tarkon {

// What else changes when a row changes its byte b.
enum class OptionFollow : uint8_t {
  None,             // no partner byte (STM8 ROP, STM8L bytes, STM32F2/F4 bytes 0 and 1)
  ComplementNext,   // byte b + 1 = ~byte b (STM8S/A pairs, STM32F0/F1/W pairs)
  ComplementTwoOn,  // byte b + 2 = ~byte b (STM32L1 words)
};

// The chips a row exists for, within its page.
enum class OptionRowShown : uint8_t {
  Always,
  Stm8L101Only,  // series 0xE0
  Stm8LOnly,     // the other STM8L lines (0xE5)
  Stm32F0Only,   // series 0x10
  Stm32F1Only,   // series below 0x10: the ROP radio buttons
};

struct OptionRow {
  std::string_view control;    // popup menu, combo box, check box or radio group (see each table)
  int item;                    // item index in the control (check box: 0 empty, 1 ticked)
  std::string_view itemName;   // object name of the menu item or radio button; empty for lists
  std::string_view caption;    // caption of the item
  std::string_view indicator;  // control that shows indicatorText; empty when none
  std::string_view indicatorText;
  uint8_t byte;   // OptionImage index
  uint8_t mask;   // the bits the row writes
  uint8_t value;  // those bits after the choice (other bits kept)
  OptionFollow follow;
  OptionRowShown shown = OptionRowShown::Always;
  // Bits a refresh compares to recognise the row's state; 0: the row's mask.
  uint8_t refreshMask = 0;
};

enum class OptionControlKind : uint8_t {
  PopupMenu,     // items change a bit; the rows' indicator shows the state
  List,          // a drop-down list: the selected item
  RadioButtons,  // one radio button per item (the rows' itemName)
  CheckBox,      // item 1 ticked
};

// Every control of a page, with the item it shows when no row of it matches the image
// (fallbackItem -1: no item selected).
struct OptionControl {
  std::string_view control;
  OptionControlKind kind;
  int fallbackItem = -1;
  OptionRowShown shown = OptionRowShown::Always;
};

// A caption that shows one byte as "0x" and two upper-case digits.
struct OptionCaption {
  std::string_view control;
  uint8_t byte;
  bool upperCasePrefix = false;  // "0X55": read-only fields that upper-case their text
  OptionRowShown shown = OptionRowShown::Always;
};

struct OptionPageTable {
  OptionPage page;
  std::span<const OptionRow> rows;
  std::span<const OptionControl> controls;
  std::span<const OptionCaption> captions;
};

const OptionPageTable& Stm8SOptionPageTable();
const OptionPageTable& Stm8LOptionPageTable();
const OptionPageTable& Stm32F1OptionPageTable();
const OptionPageTable& Stm32F2OptionPageTable();
const OptionPageTable& Stm32L1OptionPageTable();
const OptionPageTable& OptionPageTableOf(OptionPage page);

// Whether a row or caption exists for the chosen chip.
bool OptionRowIsShown(OptionRowShown shown, const JobState& job);

// The row of control/item for the chosen chip, or nullptr.
const OptionRow* FindOptionRow(const OptionPageTable& table, const JobState& job,
                               std::string_view control, int item);

// The item a refresh selects in a control: the first matching row, else the fallback, else -1.
int OptionControlItem(const OptionPageTable& table, const JobState& job, std::string_view control);

// The caption a row's item carries for the chosen chip: the row's own, except on the STM8A
// parts from chip position 100 on, whose AFR1 and AFR0 menus name other functions.
std::string_view OptionItemCaption(const OptionRow& row, const JobState& job);

// Writes the row's bits into its byte and keeps its follower byte.
void ApplyOptionRow(OptionImageBuffer& image, const OptionRow& row);

// Whether the image holds the row's choice (the bits the refresh compares).
bool OptionRowMatches(const OptionImageBuffer& image, const OptionRow& row);

}  // namespace tarkon

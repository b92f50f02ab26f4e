// A page refresh as data: what each control of an option page shows for the current image
// and chip. A front end renders the list through its presenter; it changes no image byte.
#pragma once

#include <string>
#include <vector>

#include "core/base/JobState.h"
#include "core/base/Presenter.h"

namespace tarkon {

enum class OptionViewKind : uint8_t {
  Text,     // a caption, indicator, edit field or spin edit (decimal) text
  Item,     // the selected item of a list or radio group (-1: none)
  Checked,  // a check box or radio button
  Enabled,  // a control enabled or disabled (STM32L1 WRP words by flash size)
};

struct OptionViewEntry {
  OptionViewKind kind;
  std::string control;
  std::string text;  // Text
  int value = 0;     // Item; Checked and Enabled: 1 or 0
};

std::vector<OptionViewEntry> DescribeOptionPage(OptionPage page, const JobState& job);

// Every entry through SetControlText, SetItemIndex, SetControlChecked or SetControlEnabled.
void ShowOptionPageView(const std::vector<OptionViewEntry>& view, Presenter& presenter);

// A page refresh: the page's view through the presenter, then RefreshOptionPage(page).
void ShowOptionPage(OptionPage page, const JobState& job, Presenter& presenter);

}  // namespace tarkon

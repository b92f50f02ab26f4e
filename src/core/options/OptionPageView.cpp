/*
 * Builds a description of an option page from the job state and then plays it to the presenter.
 * DescribeOptionPage first collects what the page's table yields, then adds the controls that are
 * not table rows, such as spin edits, bit panels and sector boxes. The result is a plain list of
 * entries, so a page can be described without a presenter. ShowOptionPageView turns each entry
 * into one presenter call, in list order.
 */
#include "core/options/OptionPageView.h"

#include <algorithm>

#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/options/OptionEdits.h"
#include "core/options/OptionPageTable.h"
#include "core/options/Stm32F1BitPanels.h"

namespace tarkon {
namespace {

// Collects entries in call order. Each kind fills either `text` or `value`; on/off states are
// stored as 1 or 0 and turned back into bool by ShowOptionPageView.
class ViewBuilder {
 public:
  void Text(std::string control, std::string text) {
    entries_.push_back({OptionViewKind::Text, std::move(control), std::move(text), 0});
  }
  void Item(std::string control, int item) {
    entries_.push_back({OptionViewKind::Item, std::move(control), {}, item});
  }
  void Checked(std::string control, bool on) {
    entries_.push_back({OptionViewKind::Checked, std::move(control), {}, on ? 1 : 0});
  }
  void Enabled(std::string control, bool on) {
    entries_.push_back({OptionViewKind::Enabled, std::move(control), {}, on ? 1 : 0});
  }
  // Moves the list out, so the builder is meant to be used up by this call.
  std::vector<OptionViewEntry> Take() { return std::move(entries_); }

 private:
  std::vector<OptionViewEntry> entries_;
};

std::string Hex(uint8_t value) {
  return Format("%02X", value);
}

// The table's controls, indicators and captions.
void DescribeTable(const OptionPageTable& table, const JobState& job, ViewBuilder& view) {
  const auto& image = job.OptionImage;
  for (const OptionControl& control : table.controls) {
    if (!OptionRowIsShown(control.shown, job)) continue;
    // May be -1 when no row matches and the control has no fallback; the cases below have to cope
    // with that.
    const int item = OptionControlItem(table, job, control.control);
    switch (control.kind) {
      case OptionControlKind::List:
        view.Item(std::string(control.control), item);
        break;
      case OptionControlKind::CheckBox:
        // Items 0 and -1 both show an empty box.
        view.Checked(std::string(control.control), item == 1);
        break;
      case OptionControlKind::RadioButtons:
      case OptionControlKind::PopupMenu:
        for (const OptionRow& row : table.rows) {
          if (row.control != control.control || !OptionRowIsShown(row.shown, job)) continue;
          if (control.kind == OptionControlKind::RadioButtons) {
            // Every visible button gets an entry, not just the selected one, so the others are
            // switched off explicitly.
            view.Checked(std::string(row.itemName), row.item == item);
          } else if (row.item == item && !row.indicator.empty()) {
            // A popup menu shows its state only through the indicator of the selected row. If no
            // visible row carries the item, no entry is made and the indicator keeps its earlier
            // text.
            view.Text(std::string(row.indicator), std::string(row.indicatorText));
          }
        }
        break;
    }
  }
  for (const OptionCaption& caption : table.captions) {
    if (!OptionRowIsShown(caption.shown, job)) continue;
    view.Text(std::string(caption.control),
              Format(caption.upperCasePrefix ? "0X%02X" : "0x%02X", image[caption.byte]));
  }
}

void DescribeStm8S(const JobState& job, ViewBuilder& view) {
  const auto& image = job.OptionImage;
  // Shown in decimal, unlike the key fields below, which take bytes 16 to 23 as two hexadecimal
  // digits.
  view.Text(control::SpinEditUBC, std::to_string(image[1]));
  for (int key = 0; key < 8; ++key) {
    view.Text(Format("EditKey%d", key + 1), Hex(image[16 + static_cast<std::size_t>(key)]));
  }
  view.Text(control::EditTMU_MAX, Hex(image[24]));
}

void DescribeStm8L(const JobState& job, ViewBuilder& view) {
  const auto& image = job.OptionImage;
  // The spin edits show their nearest limit; the captions keep the real byte.
  view.Text(control::SpinUBC8L, std::to_string(image[2]));
  if (Stm8LineOf(job.SeriesCode) == ChipLine::Stm8L) {
    // The shift brings bits 1 to 7 down, and anything above 7 is limited rather than masked: 0x0A
    // shows 5, while 0x30 gives 24 and shows 7. SetStm8LBorThreshold, by contrast, masks what it
    // writes.
    view.Text(control::SpinBORTH, std::to_string(std::min(image[10] >> 1, 7)));
  } else {
    // The explicit int is needed because uint8_t and int would give std::min two different types.
    // A byte of 40 shows as 32; the image is not changed.
    view.Text(control::EEPSIZE8L, std::to_string(std::min<int>(image[3], 32)));
  }
}

void DescribeStm32F1(const JobState& job, ViewBuilder& view) {
  const auto groups = Stm32F1BitGroups();
  for (std::size_t group = 0; group < groups.size(); ++group) {
    // The group's position in the list also names its panels, so the order of Stm32F1BitGroups
    // matters.
    const uint8_t byte = job.OptionImage[groups[group].byte];
    for (int bit = 7; bit >= 0; --bit) {
      view.Text(Stm32F1BitPanelName(static_cast<int>(group), bit),
                Stm32F1BitPanelText(bit, (byte >> bit) & 1));
    }
  }
}

void DescribeStm32F2(const JobState& job, ViewBuilder& view) {
  for (int sector = 0; sector < 12; ++sector) {
    // A ticked box means protected, which is a 0 bit in the image; Stm32F2SectorProtected does the
    // inversion.
    view.Checked(Format("CheckBoxWPS%d", sector), Stm32F2SectorProtected(job.OptionImage, sector));
  }
  view.Text(control::RadioGroupWRP, Stm32F2WrpCaption(job.OptionImage));
}

void DescribeStm32L1(const JobState& job, ViewBuilder& view) {
  // All three words are described on every part. Those the flash size rules out still show their
  // bytes but are disabled, so switching to a larger part enables them again.
  for (int word = 1; word <= 3; ++word) {
    const bool enabled = Stm32L1WrpWordEnabled(job, word);
    const std::string group = Format("GroupBoxWRP%d", word);
    for (int part = 0; part < 4; ++part) {
      const std::string field = Stm32L1WrpFieldName(word, part);
      view.Text(field, Hex(job.OptionImage[Stm32L1WrpByte(word, part)]));
      view.Enabled(field, enabled);
    }
    view.Text(group, Stm32L1WrpCaption(job.OptionImage, word));
    view.Enabled(group, enabled);
  }
}

}  // namespace

std::vector<OptionViewEntry> DescribeOptionPage(OptionPage page, const JobState& job) {
  ViewBuilder view;
  // Table entries come first, so if a page function below names the same control, its entry is
  // applied later and wins.
  DescribeTable(OptionPageTableOf(page), job, view);
  switch (page) {
    case OptionPage::Stm8S:
      DescribeStm8S(job, view);
      break;
    case OptionPage::Stm8L:
      DescribeStm8L(job, view);
      break;
    case OptionPage::Stm32F1:
      DescribeStm32F1(job, view);
      break;
    case OptionPage::Stm32F2:
      DescribeStm32F2(job, view);
      break;
    case OptionPage::Stm32L1:
      DescribeStm32L1(job, view);
      break;
  }
  return view.Take();
}

void ShowOptionPageView(const std::vector<OptionViewEntry>& view, Presenter& presenter) {
  for (const OptionViewEntry& entry : view) {
    switch (entry.kind) {
      case OptionViewKind::Text:
        presenter.SetControlText(entry.control, entry.text);
        break;
      case OptionViewKind::Item:
        presenter.SetItemIndex(entry.control, entry.value);
        break;
      case OptionViewKind::Checked:
        presenter.SetControlChecked(entry.control, entry.value != 0);
        break;
      case OptionViewKind::Enabled:
        presenter.SetControlEnabled(entry.control, entry.value != 0);
        break;
    }
  }
}

// The description is complete before the first presenter call, and RefreshOptionPage comes last,
// when the controls already hold their new values.
void ShowOptionPage(OptionPage page, const JobState& job, Presenter& presenter) {
  ShowOptionPageView(DescribeOptionPage(page, job), presenter);
  presenter.RefreshOptionPage(page);
}

}  // namespace tarkon

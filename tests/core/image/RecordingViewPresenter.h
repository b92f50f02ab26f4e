// A presenter that keeps what the image views and the range report show.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/Presenter.h"

namespace tarkon::image_test {

// Views and controls are recorded as state, where a later call replaces the earlier one; log lines
// and row refreshes are kept as lists in call order.
class RecordingViewPresenter : public Presenter {
 public:
  void AppendLog(std::string_view line) override { log.emplace_back(line); }
  void SetStatusPanel(int panel, std::string_view text) override {
    panels[panel] = std::string(text);
  }
  void ShowHexView(HexViewId view, const HexViewLayout& layout) override {
    (view == HexViewId::Flash ? flashView : eepView) = layout;
  }
  void RefreshHexViewRows(HexViewId view, uint32_t imageOffset) override {
    refreshed.emplace_back(view, imageOffset);
  }
  void SetControlChecked(std::string_view control, bool checked) override {
    checkedStates[std::string(control)] = checked;
  }
  void SetControlVisible(std::string_view control, bool visible) override {
    visibleStates[std::string(control)] = visible;
  }

  std::vector<std::string> log;
  std::map<int, std::string> panels;
  // Empty until the view is first shown, which lets a test tell "never shown" from any layout.
  std::optional<HexViewLayout> flashView;
  std::optional<HexViewLayout> eepView;
  std::vector<std::pair<HexViewId, uint32_t>> refreshed;
  std::map<std::string, bool> checkedStates;
  std::map<std::string, bool> visibleStates;
};

}  // namespace tarkon::image_test

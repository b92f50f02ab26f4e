// A presenter that keeps what the option routines show: log lines and option-page refreshes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/shell/Presenter.h"

namespace tarkon::options_test {

struct RecordingPresenter : Presenter {
  std::vector<std::string> log;
  std::vector<OptionPage> pages;

  void AppendLog(std::string_view line) override { log.emplace_back(line); }
  void RefreshOptionPage(OptionPage page) override { pages.push_back(page); }
};

}  // namespace tarkon::options_test

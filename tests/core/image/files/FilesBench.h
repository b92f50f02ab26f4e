// An engine after start-up with a recording presenter, a scratch directory and the helpers the
// data-file and project-file tests share.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "core/engine/DataFiles.h"
#include "core/engine/Engine.h"
#include "core/image/files/FileTools.h"
#include "core/image/formats/TempDir.h"
#include "support/FakeLink.h"
#include "support/RecordingPresenter.h"

namespace tarkon::testing {

// Also answers the object-file dialog that a project's relocation question opens.
class FilesPresenter : public RecordingPresenter {
 public:
  std::deque<std::string> chosenFiles;  // empty: the dialog is cancelled
  int fileDialogs = 0;

  std::string ChooseObjectFile() override {
    ++fileDialogs;
    if (chosenFiles.empty()) return {};
    std::string file = chosenFiles.front();
    chosenFiles.pop_front();
    return file;
  }
};

class FilesBench : public ::testing::Test {
 protected:
  FakeLink link;
  FilesPresenter presenter;
  Engine engine{link, presenter, presenter};
  scratch::TempDir dir;

  void SetUp() override { engine.FormShow(); }

  JobState& job() { return engine.job(); }
  Controls& controls() { return engine.controls(); }

  void Choose(bool stm8, const char* name) {
    engine.SelectFamily(stm8);
    ASSERT_TRUE(engine.ChooseChip(name)) << name;
  }

  // A chooser that answers with the path and counts the dialogs opened.
  FileChooser Chooser(std::filesystem::path path) {
    return [this, path] {
      ++dialogs;
      return path;
    };
  }
  int dialogs = 0;

  std::size_t LogMark() const { return presenter.log.size(); }
  bool LoggedSince(std::size_t mark, const std::string& line) const {
    for (const auto& l : presenter.LogFrom(mark)) {
      if (l == line) return true;
    }
    return false;
  }
  // The first log line since mark that starts with prefix, or "".
  std::string LineStartingWith(std::size_t mark, const std::string& prefix) const {
    for (const auto& l : presenter.LogFrom(mark)) {
      if (l.starts_with(prefix)) return l;
    }
    return {};
  }
};

}  // namespace tarkon::testing

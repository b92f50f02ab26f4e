// The Presenter of a station programmer's engine. Nothing it says opens a box: a round runs on
// while the operator works, so every line, message and question goes to the tile's log (and
// the window's, prefixed with the port), and the engine's questions are answered at once. A
// verification difference shows no further differences, which fails that chip; the level-2
// question is answered no, since the station asks it once for the job before the round.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/base/Presenter.h"

namespace tarkon {

class TilePresenter : public Presenter {
 public:
  using LineSink = std::function<void(std::string_view line)>;

  explicit TilePresenter(LineSink log) : m_log(std::move(log)) {}
  void SetQuestionAnswerer(std::function<void(bool yes)> answer) { m_answer = std::move(answer); }

  void AppendLog(std::string_view line) override { m_log(line); }
  void ShowInformation(std::string_view text) override { m_log(text); }
  void ShowStatusMessage(std::string_view text) override { m_log(text); }
  void AskQuestion(Question question, std::string_view text) override {
    (void)question;
    m_log(text);
    if (m_answer) m_answer(false);
  }

 private:
  LineSink m_log;
  std::function<void(bool)> m_answer;
};

}  // namespace tarkon

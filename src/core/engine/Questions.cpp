// Questions that wait: while one is open the operation is paused, received bytes are held
// and no command starts; the answer carries the operation on.
#include <algorithm>
#include "core/engine/Engine.h"
#include "core/link/ResultCodes.h"

namespace tarkon {

void Engine::AskNextDifference() {
  const PendingDifference next = m_differences.front();
  m_differences.pop_front();
  m_events.OnDataDifference(next.difference);
  Ask(Question::ShowNextDifference, next.text);
}

void Engine::Ask(Question question, const std::string& text) {
  m_openQuestion = question;
  m_earlyAnswer.reset();
  m_asking = true;
  NoteBusy();
  m_presenter.AskQuestion(question, text);
  m_asking = false;
  if (!m_earlyAnswer) return;  // answered later, through AnswerQuestion
  const bool yes = *m_earlyAnswer;
  m_earlyAnswer.reset();
  m_openQuestion.reset();
  ContinueAfterAnswer(question, yes);
}

void Engine::AnswerQuestion(bool yes) {
  if (!m_openQuestion) return;
  const EntryScope entry(*this);
  if (m_asking) {
    // Answered from inside AskQuestion: Ask goes on once the presenter has returned.
    m_earlyAnswer = yes;
    return;
  }
  const Question question = *m_openQuestion;
  m_openQuestion.reset();
  ContinueAfterAnswer(question, yes);
  ReleaseHeldWork();
  NoteBusy();
}

void Engine::ContinueAfterAnswer(Question question, bool yes) {
  switch (question) {
    case Question::ShowNextDifference:
      if (yes && !m_differences.empty()) return AskNextDifference();
      m_differences.clear();
      Fail(kResultDataDiffer);
      break;
    case Question::ConfirmPermanentLock:
      if (yes) {
        GrantPermanentLockConsent();
        ContinueLaunch();
      } else {
        m_launch = nullptr;
        m_presenter.AppendLog(Tr(kNothingSent));
        NoteBusy();
      }
      break;
  }
}

void Engine::AbandonQuestion() {
  if (m_openQuestion) m_presenter.WithdrawQuestion();
  m_openQuestion.reset();
  m_differences.clear();
  m_heldBytes.clear();
  m_heldReceiveError = false;
}

void Engine::ReleaseHeldWork() {
  if (QuestionOpen()) return;
  std::vector<uint8_t> held;
  held.swap(m_heldBytes);
  if (held.empty()) {
    HandleReceived();
  } else {
    ReceiveBytes(held);
  }
  // A question opened by those bytes holds the error behind them again.
  if (m_heldReceiveError && !QuestionOpen()) {
    m_heldReceiveError = false;
    ReceiveError();
  }
}

}  // namespace tarkon

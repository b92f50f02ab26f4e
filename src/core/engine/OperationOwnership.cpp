// An operation owns the job from its start to its end: its level-2 question and the link's
// resynchronisation come first, every job-changing command is refused meanwhile, and a stop
// ends it after the request in flight.
#include "core/base/Format.h"
#include "core/engine/Engine.h"
#include "core/link/ResultCodes.h"
#include "core/options/PermanentLock.h"

namespace tarkon {

void Engine::NoteBusy() {
  // An operation's end is told by its finished event first; that event notes the change.
  if (m_pendingFinish) return;
  const bool busy = Busy();
  if (busy == m_busyShown) return;
  m_busyShown = busy;
  if (!busy) m_stopRequested = false;
  m_events.OnBusyChanged(busy);
}

bool Engine::RefuseWhileBusy() {
  if (!Busy()) return false;
  m_presenter.ShowStatusMessage(Tr(kBusyRefusal));
  return true;
}

void Engine::RequestStop() {
  if (!Busy()) return;
  const EntryScope entry(*this);
  m_stopRequested = true;
  if (m_resync != Resync::Idle) {
    // Nothing of the operation has been sent yet; the link still needs its marker.
    m_resync = Resync::Idle;
    m_launch = nullptr;
    m_presenter.AppendLog(Tr(">操作已停止！"));
  } else if (QuestionOpen() && !m_job.OperationActive) {
    // The level-2 question: nothing has been sent.
    AbandonQuestion();
    m_launch = nullptr;
    m_presenter.AppendLog(Tr(">操作已停止！"));
  } else if (m_openQuestion) {
    // A difference question: the verification has its answer already, it fails.
    AbandonQuestion();
    Fail(kResultDataDiffer);
  }
  NoteBusy();
}

Engine::Consent Engine::CurrentConsentKey() const {
  return Consent{m_job.OptionImage, m_job.SeriesCode, m_job.ChipIndex, m_job.IsStm32};
}

void Engine::GrantPermanentLockConsent() {
  m_consent = CurrentConsentKey();
}

bool Engine::PermanentLockConsented() const {
  return m_consent && *m_consent == CurrentConsentKey();
}

std::string Engine::PermanentLockQuestion() const {
  if (!SetsPermanentReadProtection(m_job) || PermanentLockConsented()) return {};
  return Format(Tr("选项字节设置了读保护级别2（0xCC）：写入后芯片 %s 将被永久锁定，"
                   "再也不能擦除、编程或调试。确定写入吗？"),
                m_controls.MCUNameEdit.c_str());
}

bool Engine::ConfirmPermanentLock(const std::function<bool(const std::string& question)>& ask) {
  const std::string question = PermanentLockQuestion();
  if (question.empty()) return true;
  bool yes = false;
  {
    const QuestionHold hold(*this);
    yes = ask(question);
  }
  if (!yes) {
    m_presenter.AppendLog(Tr(kNothingSent));
    return false;
  }
  GrantPermanentLockConsent();
  return true;
}

void Engine::HoldJob(bool held) {
  m_jobHeld = held;
  NoteBusy();
}

void Engine::Launch(Start start, bool writesOptionBytes) {
  m_launch = start;
  m_stopRequested = false;
  if (writesOptionBytes) {
    const std::string question = PermanentLockQuestion();
    if (!question.empty()) {
      Ask(Question::ConfirmPermanentLock, question);
      NoteBusy();
      return;
    }
  }
  ContinueLaunch();
}

bool Engine::ResyncFirst(Start command) {
  if (!m_resyncNeeded) return false;
  m_launch = command;
  StartResync();
  return true;
}

void Engine::ContinueLaunch() {
  if (m_launch == nullptr) return;
  if (m_resyncNeeded) {
    StartResync();
    return;
  }
  const Start start = m_launch;
  m_launch = nullptr;
  (this->*start)();
  NoteBusy();
}

}  // namespace tarkon

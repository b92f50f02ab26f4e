// The running operation: its start and gauge, its end with outcome and result line, and the
// reply timeout counted by the 10 ms timer.
#include <algorithm>

#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/chips/Catalogue.h"
#include "core/chips/CatalogueRanges.h"
#include "core/engine/Engine.h"
#include "core/link/Frame.h"
#include "core/link/ResultCodes.h"

namespace tarkon {

void Engine::SetGaugeMaximum(int maximum) {
  m_gaugeMaximum = maximum;
  SetProgress(m_gaugeProgress);
}

void Engine::SetProgress(int progress) {
  m_gaugeProgress = std::clamp(progress, 0, std::max(m_gaugeMaximum, 0));
  m_events.OnOperationProgress(
      {m_job.OperationCode, m_gaugeProgress, m_gaugeMaximum, m_gaugeFailed});
}

void Engine::StartProgress(uint16_t maximum) {
  // An operation that ended in this call is reported before the next one starts.
  SendPendingFinish();
  m_job.OperationPhase = 0;
  m_job.BlockIndex = 0;
  m_job.RxCount = 0;
  m_heldBytes.clear();
  m_heldReceiveError = false;
  m_job.OperationActive = 1;
  NoteBusy();
  // Never more blocks than the family's largest chip has, whatever the job says: a size no
  // chip has would otherwise run the 16-bit block index round and round.
  m_job.BlockCount = std::min(
      m_job.FlashSizeKB, CatalogueRanges(m_job.IsStm32 ? kFamilyStm32 : kFamilyStm8).flashMaxKB);
  m_outcome = OperationOutcome::Running;
  m_lastResultCode = 0;
  m_gaugeFailed = false;
  m_events.OnOperationStarted({m_job.OperationCode, m_job.AutoRunActive != 0});
  SetProgress(5);
  m_presenter.ShowPage(control::ChipSett);
  SetGaugeMaximum(maximum);
}

void Engine::EndOperation(bool failed) {
  EndOperationAs(failed ? OperationOutcome::Failed : OperationOutcome::Succeeded);
}

void Engine::EndOperationAs(OperationOutcome outcome) {
  const bool failed = outcome != OperationOutcome::Succeeded;
  m_job.OperationActive = 0;
  m_outcome = outcome;
  if (!failed && m_job.OperationCode == Operation::Download) {
    m_presenter.AppendLog(Tr(">下载操作成功！"));
  }
  m_gaugeFailed = failed;
  SetProgress(m_gaugeMaximum);
  QueueFinish();
}

void Engine::QueueFinish() {
  const bool failed = m_outcome != OperationOutcome::Succeeded;
  m_pendingFinish =
      OperationFinished{m_job.OperationCode, m_outcome, failed ? m_lastResultCode : uint8_t{0},
                        m_job.AutoRunActive != 0};
  // Outside an input's call (a test driving the engine directly) there is no later moment.
  if (m_entryDepth == 0) SendPendingFinish();
}

void Engine::SendPendingFinish() {
  if (!m_pendingFinish) return;
  const OperationFinished finished = *m_pendingFinish;
  m_pendingFinish.reset();
  m_events.OnOperationFinished(finished);
  NoteBusy();
}

void Engine::ReportResult(uint8_t code) {
  if (IsSuccessResult(code)) m_presenter.Beep();
  m_presenter.AppendLog(ResultLine(code, m_job.OperationCode, m_language));
}

void Engine::Fail(uint8_t code) {
  // A damaged reply may be followed by the rest of it, or by the reply it hid.
  if (code == kStatusBadCheck || code == kStatusDamaged) m_resyncNeeded = true;
  m_lastResultCode = code;
  EndOperation(true);
  ReportResult(code);
}

void Engine::Timer1Timer() {
  const EntryScope entry(*this);
  // An open question holds the operation: its time does not count.
  if (QuestionOpen()) return;
  if (m_resync != Resync::Idle) {
    if (--m_resyncTicks <= 0) {
      m_link.Close();
      m_job.DeviceConnected = 0;
      m_presenter.SetGaugeEnabled(false);
      m_presenter.SetControlEnabled(control::SpdBtnDev1, false);
      ProgrammerLost(LinkLoss::NoAnswer);
    }
    return;
  }
  if (!m_job.OperationActive) return;
  const Operation code = m_job.OperationCode;
  if (code == Operation::Erase || code == Operation::BlankCheck ||
      code == Operation::WriteOptions || code == Operation::ReadOptions) {
    SetProgress(m_gaugeProgress + 1);
  }
  --m_job.ReplyTimeout;
  if (m_job.ReplyTimeout <= 0) {
    m_presenter.AppendLog(code == Operation::Download ? Tr(">编程器1 ：操作超时！")
                                                      : Tr(">芯片 ：操作超时！"));
    // The reply may still come: the next operation resynchronises the line first.
    m_resyncNeeded = true;
    EndOperationAs(OperationOutcome::TimedOut);
  }
}

}  // namespace tarkon

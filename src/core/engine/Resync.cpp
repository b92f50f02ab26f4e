// After an operation that ended without its reply (a timeout, a damaged frame, a receive
// error) that reply may still arrive. Replies carry nothing that says which request they
// answer, so before the next operation the link sends the identification request as a marker:
// the programmer answers one request at a time and in order, so every frame ahead of the
// identification reply is a leftover and is discarded.
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/engine/Engine.h"
#include "core/link/Frame.h"
#include "core/link/Protocol.h"

namespace tarkon {
namespace {

// As long as the command line waits for an identification.
constexpr int kResyncTicks = 200;

}  // namespace

void Engine::StartResync() {
  m_resync = Resync::Waiting;
  m_resyncTicks = kResyncTicks;
  m_resyncDiscardedFrames = 0;
  m_resyncDiscardedBytes = m_job.RxCount + m_heldBytes.size();
  m_job.RxCount = 0;
  m_heldBytes.clear();
  m_heldReceiveError = false;
  SendIdentify();
  NoteBusy();
}

void Engine::ResyncReceived() {
  while (FramePresent(m_job.RxBuffer, m_job.RxCount)) {
    const uint16_t before = m_job.RxCount;
    const uint8_t status =
        ExtractFrame(m_job.RxBuffer, m_job.RxCount, m_job.TxPacket, m_replyLength);
    if (status == kStatusIncomplete) return;
    std::string name(kExpectedModelName);
    if (status == kStatusOk &&
        CheckIdentityReply(m_job.TxPacket, m_replyLength, name, kIdentityNameOffset) == 0) {
      // The marker's answer only: the programmer's settings and the connection stand as they
      // were.
      m_resync = Resync::Idle;
      m_resyncNeeded = false;
      if (m_resyncDiscardedFrames > 0 || m_resyncDiscardedBytes > 0) {
        m_presenter.AppendLog(Format(Tr(">编程器 ：丢弃了上一操作迟到的应答（%zu 帧，%zu 字节）。"),
                                     m_resyncDiscardedFrames, m_resyncDiscardedBytes));
      }
      m_job.RxCount = 0;
      ContinueLaunch();
      return;
    }
    m_resyncDiscardedBytes += static_cast<std::size_t>(before - m_job.RxCount);
    if (status == kStatusOk) ++m_resyncDiscardedFrames;
  }
}

void Engine::ProgrammerLost(LinkLoss reason) {
  const bool ran = m_job.OperationActive != 0;
  m_resync = Resync::Idle;
  m_resyncNeeded = false;
  m_launch = nullptr;
  AbandonQuestion();
  m_job.RxCount = 0;
  const char* line = reason == LinkLoss::NoAnswer ? Tr(">编程器 ：编程器无应答，连接已断开！")
                                                  : Tr(">编程器 ：编程器连接已断开！");
  m_presenter.AppendLog(line);
  m_presenter.ShowStatusMessage(line + 1);
  m_presenter.SetControlText(control::InfoPanel, Tr("未找到设备！"));
  // Reported before the run's end, so that a listener records the chip as lost with the line.
  m_events.OnProgrammerLost({m_job.PortName, reason});
  if (ran) {
    m_lastResultCode = 0;
    EndOperationAs(OperationOutcome::Failed);
  }
  NoteBusy();
}

}  // namespace tarkon

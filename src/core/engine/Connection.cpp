// Port list, connection, identification and the receive path.
#include <algorithm>
#include <array>
#include <cstring>

#include "core/base/ByteOrder.h"
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/engine/Engine.h"
#include "core/link/Frame.h"
#include "core/link/Protocol.h"

namespace tarkon {
namespace {

constexpr const char* kSeparator = " -------------------------------------------------";

// Until the programmer is identified only the reply to the identification counts: bytes ahead
// of its start (a reply an earlier, killed run left in the line, half a frame, noise) are
// dropped. A start still arriving (the end of the held bytes matches its first bytes) is kept.
void SkipToIdentifyReply(RxBufferArray& rx, uint16_t& count) {
  constexpr std::array<uint8_t, 4> kStart{kFrameDelimiter, kIdentifyPacket[0], kIdentifyPacket[1],
                                          kIdentifyPacket[2]};
  std::size_t from = count;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t matched = 0;
    while (matched < kStart.size() && i + matched < count && rx[i + matched] == kStart[matched]) {
      ++matched;
    }
    if (matched == kStart.size() || (matched > 0 && i + matched == count)) {
      from = i;
      break;
    }
  }
  if (from == 0) return;
  std::memmove(rx.data(), rx.data() + from, count - from);
  count = static_cast<uint16_t>(count - from);
}

}  // namespace

// Both the refresh and a new connection start from a closed, idle link.
void Engine::DropLink() {
  // A question still open belongs to an operation that ends here.
  AbandonQuestion();
  m_job.RxCount = 0;
  m_job.OperationActive = 0;
  m_job.DeviceConnected = 0;
  // A new connection identifies itself, which resynchronises the line.
  m_resync = Resync::Idle;
  m_resyncNeeded = false;
  m_launch = nullptr;
  m_presenter.SetGaugeEnabled(false);
  m_gaugeFailed = false;
  SetProgress(0);
  if (m_link.IsOpen()) m_link.Close();
  m_presenter.SetControlEnabled(control::SpdBtnDev1, false);
  NoteBusy();
}

void Engine::Disconnect() {
  if (RefuseWhileBusy()) return;
  DropLink();
}

void Engine::FreshBtnClick() {
  if (RefuseWhileBusy()) return;
  m_ports.clear();
  m_selectedPort = -1;
  DropLink();
  m_ports = m_link.ListPorts();
  std::sort(m_ports.begin(), m_ports.end());
  if (m_ports.empty()) {
    m_presenter.SetPortList(m_ports, -1, Tr("无可用的串口"));
    return;
  }
  const auto preferred = std::find(m_ports.begin(), m_ports.end(), m_preferredPort);
  m_selectedPort = preferred != m_ports.end() ? static_cast<int>(preferred - m_ports.begin())
                                              : static_cast<int>(m_ports.size()) - 1;
  m_presenter.SetPortList(m_ports, m_selectedPort,
                          m_ports[static_cast<std::size_t>(m_selectedPort)]);
}

void Engine::SelectPort(int index) {
  if (RefuseWhileBusy()) return;
  m_selectedPort = (index >= 0 && index < static_cast<int>(m_ports.size())) ? index : -1;
}

void Engine::BitBtnFindDevClick() {
  if (RefuseWhileBusy()) return;
  DropLink();
  if (m_selectedPort < 0) {
    m_job.PortName = m_ports.empty() ? "无可用的串口" : "请选择通讯口......";
    m_presenter.AppendLog(Tr(">没有设备............"));
    return;
  }
  m_presenter.AppendLog(Tr(">查找设备............"));
  m_presenter.SetControlText(control::InfoPanel, Tr("查找设备............"));
  m_job.PortName = m_ports[static_cast<std::size_t>(m_selectedPort)];
  std::string error;
  if (!m_link.Open(m_job.PortName, error)) {
    m_presenter.ShowInformation(error);
    return;
  }
  if (m_link.IsOpen()) SendIdentify();
}

void Engine::SendIdentify() {
  const uint16_t length = EncodeFrame(kIdentifyPacket, m_job.TxFrame);
  m_link.Write(std::span<const uint8_t>(m_job.TxFrame.data(), length));
}

void Engine::SPCommReceiveData(std::span<const uint8_t> chunk) {
  const EntryScope entry(*this);
  if (QuestionOpen()) {
    // An error held before them ends the operation: nothing after it is a reply.
    if (m_heldReceiveError) return;
    // Handled after the answer, in the order they came; like the receive buffer, the hold
    // keeps the newest bytes of a peer that floods the line.
    m_heldBytes.insert(m_heldBytes.end(), chunk.begin(), chunk.end());
    if (m_heldBytes.size() > kRxBufferSize) {
      m_heldBytes.erase(m_heldBytes.begin(),
                        m_heldBytes.end() - static_cast<std::ptrdiff_t>(kRxBufferSize));
    }
    return;
  }
  ReceiveBytes(chunk);
}

void Engine::ReceiveBytes(std::span<const uint8_t> chunk) {
  m_job.ReplyTimeout = 1000;
  // A peer that floods the line without completing a frame loses its oldest bytes here.
  AppendReceived(m_job.RxBuffer, m_job.RxCount, chunk);
  if (!m_job.DeviceConnected) SkipToIdentifyReply(m_job.RxBuffer, m_job.RxCount);
  HandleReceived();
}

void Engine::HandleReceived() {
  if (m_resync != Resync::Idle) return ResyncReceived();
  if (!FramePresent(m_job.RxBuffer, m_job.RxCount)) return;
  if (m_job.DeviceConnected && !m_job.OperationActive) {
    // No request is outstanding: whatever arrives is a reply to one that has ended.
    m_job.RxCount = 0;
    return;
  }
  // A question opened by a reply holds the frames behind it until the answer.
  while (m_job.RxCount > 8 && !QuestionOpen()) {
    const uint8_t status = m_job.DeviceConnected ? HandleReply() : HandleIdentifyReply();
    if (status != 0) break;
  }
}

uint8_t Engine::HandleIdentifyReply() {
  const uint8_t status = ExtractFrame(m_job.RxBuffer, m_job.RxCount, m_job.TxPacket, m_replyLength);
  if (status != 0) return status;
  std::string name(kExpectedModelName);
  if (CheckIdentityReply(m_job.TxPacket, m_replyLength, name, kIdentityNameOffset) != 0) {
    m_job.DeviceConnected = 0;
    m_presenter.SetControlText(control::InfoPanel, Tr("未找到设备！"));
    m_presenter.AppendLog(Tr("未找到设备!"));
    m_events.OnProgrammerLost({m_job.PortName, LinkLoss::NotOurProgrammer});
    return 0;
  }
  m_job.DeviceConnected = 1;
  m_resyncNeeded = false;
  m_presenter.SetGaugeEnabled(true);
  m_presenter.SetControlEnabled(control::SpdBtnDev1, true);
  m_presenter.SetControlText(control::InfoPanel, name);
  m_presenter.AppendLog(Format(Tr(">找到设备：%s!"), name.c_str()));
  m_job.OperationCode = Operation::Idle;
  ReportProgrammerStatus();
  m_events.OnProgrammerConnected({m_job.PortName, name});
  return 0;
}

void Engine::ReportProgrammerStatus() {
  const std::span<const uint8_t> p(m_job.TxPacket.data(), m_replyLength);
  const uint16_t infoLength = ReadU16(p, 3);
  // The block's place comes from the programmer; one that would lie outside the reply is not
  // read, and the programmer's settings are then reported as unknown.
  if (infoLength < kStatusBlockBackOffset ||
      static_cast<std::size_t>(infoLength - kStatusBlockBackOffset + kStatusBlockLength) >
          p.size()) {
    m_presenter.AppendLog(kSeparator);
    m_presenter.AppendLog(Tr(">编程器状态信息不完整！"));
    m_presenter.AppendLog(kSeparator);
    return;
  }
  const std::size_t s = infoLength - kStatusBlockBackOffset;
  m_job.SnEnabled = p[s];
  m_job.SnMode = p[s + 1] == 0 ? 4 : p[s + 1];
  const uint16_t increment = ReadU16(p, s + 2);
  m_job.SnIncrement = increment == 0 ? 1 : increment;
  m_job.SnAddress = ReadU32(p, s + 4);
  m_job.SnValue = ReadU32(p, s + 8);
  m_job.CountControl = p[s + 16];
  const int32_t maximum = static_cast<int32_t>(ReadU32(p, s + 18));
  m_job.ProgrammerCountLimit = static_cast<int32_t>(ReadU32(p, s + 26));
  m_job.ProgrammerCountLeft = static_cast<int32_t>(
      static_cast<uint32_t>(maximum) - static_cast<uint32_t>(m_job.ProgrammerCountLimit));
  m_job.ProgrammerSerial = ReadU32(p, s + 36);

  m_presenter.AppendLog(kSeparator);
  if (m_job.SnEnabled != 0) {
    m_presenter.AppendLog(Format(Tr(">编程器有设定序列号：0x%08X  "), m_job.ProgrammerSerial));
  } else {
    m_presenter.AppendLog(Tr(">编程器没有设定序列号！"));
  }
  if (m_job.CountControl != 0) {
    m_presenter.AppendLog(Format(Tr(">编程器设定最大烧写次数:%d,已烧写%d,剩余%d."), maximum,
                                 m_job.ProgrammerCountLimit, m_job.ProgrammerCountLeft));
  } else {
    m_presenter.AppendLog(Tr(">编程器没有设定最大烧写次数！"));
  }
  m_presenter.AppendLog(kSeparator);
}

void Engine::SPCommRequestHangup() {
  const EntryScope entry(*this);
  // What the run was doing ends now, under its question too: no reply can come any more.
  ProgrammerLost(LinkLoss::HungUp);
  m_link.Close();
  m_job.DeviceConnected = 0;
  m_presenter.SetGaugeEnabled(false);
  m_presenter.SetControlEnabled(control::SpdBtnDev1, false);
  if (!m_ports.empty()) {
    // The entry that goes is the port that hung up (the first one when it is not listed).
    auto gone = std::find(m_ports.begin(), m_ports.end(), m_job.PortName);
    if (gone == m_ports.end()) gone = m_ports.begin();
    // A choice further down the list keeps its port, not its place.
    if (gone - m_ports.begin() < m_selectedPort) --m_selectedPort;
    m_ports.erase(gone);
    if (m_selectedPort >= static_cast<int>(m_ports.size())) {
      m_selectedPort = static_cast<int>(m_ports.size()) - 1;
    }
    m_presenter.SetPortList(m_ports, m_selectedPort,
                            m_selectedPort >= 0 ? m_ports[static_cast<std::size_t>(m_selectedPort)]
                                                : std::string(Tr("无可用的串口")));
  }
}

void Engine::SPCommReceiveError() {
  const EntryScope entry(*this);
  if (QuestionOpen()) {
    // Handled after the answer, behind the bytes that came before it.
    m_heldReceiveError = true;
    return;
  }
  ReceiveError();
}

void Engine::ReceiveError() {
  // The operation ends here.
  m_job.RxCount = 0;
  if (m_job.OperationActive) {
    // The reply that was due may still come, in part: the line is resynchronised first.
    m_resyncNeeded = true;
    // It ends without a word in the log or on the gauge: the error is the port's, not the chip's.
    m_job.OperationActive = 0;
    m_outcome = OperationOutcome::Failed;
    m_lastResultCode = 0;
    QueueFinish();
  }
  NoteBusy();
}

}  // namespace tarkon

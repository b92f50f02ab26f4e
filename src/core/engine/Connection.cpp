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
  openQuestion_.reset();
  differences_.clear();
  heldBytes_.clear();
  job_.RxCount = 0;
  job_.OperationActive = 0;
  job_.DeviceConnected = 0;
  presenter_.SetGaugeEnabled(false);
  SetProgress(0);
  presenter_.SetGaugeColour(GaugeColour::Blue);
  if (link_.IsOpen()) link_.Close();
  presenter_.SetControlEnabled(control::SpdBtnDev1, false);
}

void Engine::FreshBtnClick() {
  ports_.clear();
  selectedPort_ = -1;
  DropLink();
  ports_ = link_.ListPorts();
  std::sort(ports_.begin(), ports_.end());
  if (ports_.empty()) {
    presenter_.SetPortList(ports_, -1, "无可用的串口");
    return;
  }
  const auto preferred = std::find(ports_.begin(), ports_.end(), preferredPort_);
  selectedPort_ = preferred != ports_.end() ? static_cast<int>(preferred - ports_.begin())
                                            : static_cast<int>(ports_.size()) - 1;
  presenter_.SetPortList(ports_, selectedPort_, ports_[static_cast<std::size_t>(selectedPort_)]);
}

void Engine::SelectPort(int index) {
  selectedPort_ = (index >= 0 && index < static_cast<int>(ports_.size())) ? index : -1;
}

void Engine::BitBtnFindDevClick() {
  DropLink();
  if (selectedPort_ < 0) {
    job_.PortName = ports_.empty() ? "无可用的串口" : "请选择通讯口......";
    presenter_.AppendLog(">没有设备............");
    return;
  }
  presenter_.AppendLog(">查找设备............");
  presenter_.SetControlText(control::InfoPanel, "查找设备............");
  job_.PortName = ports_[static_cast<std::size_t>(selectedPort_)];
  std::string error;
  if (!link_.Open(job_.PortName, error)) {
    presenter_.ShowInformation(error);
    return;
  }
  if (link_.IsOpen()) SendIdentify();
}

void Engine::SendIdentify() {
  const uint16_t length = EncodeFrame(kIdentifyPacket, job_.TxFrame);
  link_.Write(std::span<const uint8_t>(job_.TxFrame.data(), length));
}

void Engine::SPCommReceiveData(std::span<const uint8_t> chunk) {
  if (questionOpen()) {
    // Handled after the answer, in the order they came; like the receive buffer, the hold
    // keeps the newest bytes of a peer that floods the line.
    heldBytes_.insert(heldBytes_.end(), chunk.begin(), chunk.end());
    if (heldBytes_.size() > kRxBufferSize) {
      heldBytes_.erase(heldBytes_.begin(),
                       heldBytes_.end() - static_cast<std::ptrdiff_t>(kRxBufferSize));
    }
    return;
  }
  ReceiveBytes(chunk);
}

void Engine::ReceiveBytes(std::span<const uint8_t> chunk) {
  job_.ReplyTimeout = 1000;
  // A peer that floods the line without completing a frame loses its oldest bytes here.
  AppendReceived(job_.RxBuffer, job_.RxCount, chunk);
  if (!job_.DeviceConnected) SkipToIdentifyReply(job_.RxBuffer, job_.RxCount);
  HandleReceived();
}

void Engine::HandleReceived() {
  if (!FramePresent(job_.RxBuffer, job_.RxCount)) return;
  // A question opened by a reply holds the frames behind it until the answer.
  while (job_.RxCount > 8 && !questionOpen()) {
    const uint8_t status = job_.DeviceConnected ? HandleReply() : HandleIdentifyReply();
    if (status != 0) break;
  }
}

void Engine::ReleaseHeldWork() {
  if (questionOpen()) return;
  std::vector<uint8_t> held;
  held.swap(heldBytes_);
  if (held.empty()) {
    HandleReceived();
  } else {
    ReceiveBytes(held);
  }
}

uint8_t Engine::HandleIdentifyReply() {
  const uint8_t status = ExtractFrame(job_.RxBuffer, job_.RxCount, job_.TxPacket, replyLength_);
  if (status != 0) return status;
  std::string name(kExpectedModelName);
  if (CheckIdentityReply(job_.TxPacket, replyLength_, name, kIdentityNameOffset) != 0) {
    job_.DeviceConnected = 0;
    presenter_.SetControlText(control::InfoPanel, "未找到设备！");
    presenter_.AppendLog("未找到设备!");
    presenter_.OnProgrammerLost({job_.PortName, LinkLoss::NotOurProgrammer});
    return 0;
  }
  job_.DeviceConnected = 1;
  presenter_.SetGaugeEnabled(true);
  presenter_.SetControlEnabled(control::SpdBtnDev1, true);
  presenter_.SetControlText(control::InfoPanel, name);
  presenter_.AppendLog(Format(">找到设备：%s!", name.c_str()));
  job_.OperationCode = kOpIdle;
  ReportProgrammerStatus();
  presenter_.OnProgrammerConnected({job_.PortName, name});
  return 0;
}

void Engine::ReportProgrammerStatus() {
  const std::span<const uint8_t> p(job_.TxPacket.data(), replyLength_);
  const uint16_t infoLength = ReadU16(p, 3);
  // The block's place comes from the programmer; one that would lie outside the reply is not
  // read, and the programmer's settings are then reported as unknown.
  if (infoLength < kStatusBlockBackOffset ||
      static_cast<std::size_t>(infoLength - kStatusBlockBackOffset + kStatusBlockLength) >
          p.size()) {
    presenter_.AppendLog(kSeparator);
    presenter_.AppendLog(">编程器状态信息不完整！");
    presenter_.AppendLog(kSeparator);
    return;
  }
  const std::size_t s = infoLength - kStatusBlockBackOffset;
  job_.SnEnabled = p[s];
  job_.SnMode = p[s + 1] == 0 ? 4 : p[s + 1];
  const uint16_t increment = ReadU16(p, s + 2);
  job_.SnIncrement = increment == 0 ? 1 : increment;
  job_.SnAddress = ReadU32(p, s + 4);
  job_.SnValue = ReadU32(p, s + 8);
  job_.CountControl = p[s + 16];
  const int32_t maximum = static_cast<int32_t>(ReadU32(p, s + 18));
  job_.ProgrammerCountLimit = static_cast<int32_t>(ReadU32(p, s + 26));
  job_.ProgrammerCountLeft = static_cast<int32_t>(static_cast<uint32_t>(maximum) -
                                                  static_cast<uint32_t>(job_.ProgrammerCountLimit));
  job_.ProgrammerSerial = ReadU32(p, s + 36);

  presenter_.AppendLog(kSeparator);
  if (job_.SnEnabled != 0) {
    presenter_.AppendLog(Format(">编程器有设定序列号：0x%08X  ", job_.ProgrammerSerial));
  } else {
    presenter_.AppendLog(">编程器没有设定序列号！");
  }
  if (job_.CountControl != 0) {
    presenter_.AppendLog(Format(">编程器设定最大烧写次数:%d,已烧写%d,剩余%d.", maximum,
                                job_.ProgrammerCountLimit, job_.ProgrammerCountLeft));
  } else {
    presenter_.AppendLog(">编程器没有设定最大烧写次数！");
  }
  presenter_.AppendLog(kSeparator);
}

void Engine::SPCommRequestHangup() {
  link_.Close();
  job_.DeviceConnected = 0;
  presenter_.SetGaugeEnabled(false);
  presenter_.SetControlEnabled(control::SpdBtnDev1, false);
  if (!ports_.empty()) {
    // The entry that goes is the port that hung up (the first one when it is not listed).
    auto gone = std::find(ports_.begin(), ports_.end(), job_.PortName);
    if (gone == ports_.end()) gone = ports_.begin();
    // A choice further down the list keeps its port, not its place.
    if (gone - ports_.begin() < selectedPort_) --selectedPort_;
    ports_.erase(gone);
    if (selectedPort_ >= static_cast<int>(ports_.size())) {
      selectedPort_ = static_cast<int>(ports_.size()) - 1;
    }
    presenter_.SetPortList(ports_, selectedPort_,
                           selectedPort_ >= 0 ? ports_[static_cast<std::size_t>(selectedPort_)]
                                              : std::string("无可用的串口"));
  }
  presenter_.OnProgrammerLost({job_.PortName, LinkLoss::HungUp});
}

void Engine::SPCommReceiveError() {
  // The operation ends here, and with it any question it asked.
  job_.RxCount = 0;
  heldBytes_.clear();
  openQuestion_.reset();
  differences_.clear();
  const bool running = job_.OperationActive != 0;
  job_.OperationActive = 0;
  if (running) {
    outcome_ = OperationOutcome::Failed;
    presenter_.OnOperationFinished({job_.OperationCode, outcome_, 0});
  }
}

}  // namespace tarkon

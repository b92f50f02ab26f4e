// The operation commands of the toolbar and the Execute menu, and the settings they collect.
// A command checks its preconditions, prepares the job, logs one line and sends the first
// request; the reply handling carries the operation on from there.
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/base/Numbers.h"
#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/engine/SerialNumberCheck.h"
#include "core/link/Protocol.h"
#include "core/options/OptionImage.h"

namespace tarkon {

bool Engine::CommandPreconditions(Needs needs) {
  if (!m_job.ChipSelected) {
    m_presenter.ShowInformation("请选择并确认芯片型号！");
    return false;
  }
  if (needs == Needs::ChipAndData && !m_job.ObjectLoaded) {
    m_presenter.ShowInformation("请加载目标文件！");
    return false;
  }
  if (!m_job.DeviceConnected) {
    m_presenter.ShowInformation("请连接好设备！");
    return false;
  }
  // An open question holds the running operation; none starts beside it.
  return !m_job.OperationActive && !QuestionOpen();
}

bool Engine::CollectSettings() {
  if (IsStm32F2F4(m_job)) {
    for (const uint8_t b : m_job.OtpImage) {
      if (b != 0xFF) {
        m_job.ExtraAreaFlag = 1;
        break;
      }
    }
  }
  m_job.AutoDetect = m_controls.ChkBoxAuto ? 0x0F : 0;
  m_job.ChipInTime = static_cast<uint16_t>(m_controls.SpinEditIn);
  m_job.ChipOutTime = static_cast<uint16_t>(m_controls.SpinEditOut);
  m_job.VddSettleTime = static_cast<uint8_t>(m_controls.SpinEditVddTim / 10);
  m_job.ResetSettleTime = static_cast<uint8_t>(m_controls.SpinEditRstTim);
  m_job.PowerResetMode =
      static_cast<uint8_t>((m_controls.ChkBoxVDD ? 0 : 0x30) | (m_controls.RadioGrpRST & 0x03));
  m_job.CountControl = m_controls.CheckBoxCtrl ? 0x0F : 0;
  m_job.CountLimit = m_controls.CheckBoxCtrl ? m_controls.SpinEditNum : -1;
  if (m_job.CountLimit == 0) {
    m_controls.CheckBoxCtrl = false;
    m_presenter.SetControlChecked(control::CheckBoxCtrl, false);
    CheckBoxCtrlClick();
  }
  m_job.SnMode = 4;
  m_job.SnEnabled = m_controls.CheckBoxSN ? 0x0F : 0;

  const auto increment = ParseInteger(m_controls.GainEdit);
  if (!increment) {
    m_presenter.ShowInformation(NotAnIntegerMessage(m_controls.GainEdit));
    return false;
  }
  m_job.SnIncrement = static_cast<uint16_t>(*increment);
  if (m_controls.CheckBoxSN) {
    const auto value = ParseInteger(m_controls.SNEdit);
    if (!value) {
      m_presenter.ShowInformation(NotAnIntegerMessage(m_controls.SNEdit));
      return false;
    }
    m_job.SnValue = static_cast<uint32_t>(*value);
    const auto address = ParseInteger(m_controls.AddrEdit);
    if (!address) {
      m_presenter.ShowInformation(NotAnIntegerMessage(m_controls.AddrEdit));
      return false;
    }
    m_job.SnAddress = static_cast<uint32_t>(*address);
    // A number the chip would get in part, or not at all, or the same on every chip, is
    // refused before anything is sent.
    const SerialNumberCheck check = CheckSerialNumberSettings(m_job, m_controls);
    if (check.field != SerialField::None) {
      m_presenter.ShowInformation(check.problem);
      return false;
    }
  } else {
    m_job.SnValue = 0;
    m_job.SnAddress = 0xFFFFFFFF;
  }
  m_job.RangeStart = static_cast<int32_t>(m_job.ChipFlashStart);
  m_job.RangeEnd = static_cast<int32_t>(m_job.ChipFlashEnd);
  return true;
}

// ---- Settings controls ----

void Engine::ChkBoxAutoClick() {
  m_presenter.SetControlEnabled(control::SpinEditIn, m_controls.ChkBoxAuto);
  m_presenter.SetControlEnabled(control::SpinEditOut, m_controls.ChkBoxAuto);
}

void Engine::CheckBoxCtrlClick() {
  m_presenter.SetControlEnabled(control::SpinEditNum, m_controls.CheckBoxCtrl);
  m_job.CountControl = m_controls.CheckBoxCtrl ? 0x0F : 0;
}

void Engine::SelectRadioGpVolt(int item) {
  if (m_controls.RadioGpVolt == item) return;
  m_controls.RadioGpVolt = item;
  m_presenter.SetItemIndex(control::RadioGpVolt, item);
  RadioGpVoltClick();
}

void Engine::RadioGpVoltClick() {
  m_job.InterfaceCode = m_controls.RadioGpVolt == 0 ? 0 : 0x1F;
}

void Engine::RadioGroupBitFClick() {
  if (m_controls.RadioGroupBitF == 0) {
    m_job.ProgramFlags &= static_cast<uint8_t>(~0x10);
  } else {
    m_job.ProgramFlags |= 0x10;
  }
}

void Engine::VfyChkBoxClick() {
  if (m_controls.VfyChkBox) {
    m_job.ProgramFlags |= 0x40;
  } else {
    m_job.ProgramFlags &= static_cast<uint8_t>(~0x40);
  }
}

// ---- Commands ----

void Engine::AutoSpdBtnClick() {
  m_presenter.SetFocus(control::PanelBtns);  // finishes an edit in progress first
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (!CollectSettings()) return;
  if (m_controls.ChkBoxPCSN && m_controls.CheckBoxSN) WriteSerialToImage(m_job.IsStm32);
  m_job.AutoRunActive = 1;
  if (m_job.IsStm32) {
    m_job.OperationCode = kOpBlankCheck;
    m_job.ReplyTimeout = 1500;
    m_presenter.AppendLog(">芯片查空......");
    StartProgress(500);
    SendChipCommand(kCmdChip, kSubBlankCheck);
  } else {
    m_job.OperationCode = kOpProgram;
    m_presenter.AppendLog(">开始编程 ......");
    StartProgress(m_job.FlashSizeKB);
    SendProgramStep();
  }
}

namespace {

// Gauge maximum of a download and of a verify: the STM32L1 EEPROM blocks follow the flash.
uint16_t TransferGaugeMaximum(const JobState& job, const Controls& controls) {
  uint16_t maximum = job.FlashSizeKB;
  if (IsStm32L1(job.SeriesCode) && controls.EnWrtEep) {
    maximum = static_cast<uint16_t>(maximum + job.EepSize / 1024);
  }
  return maximum;
}

}  // namespace

void Engine::SpdBtnDownLoadClick() {
  m_presenter.SetFocus(control::PanelBtns);
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (m_controls.RadioButtonSTM8x) {
    Stm8OptionSums(m_job, m_controls);
  } else {
    Stm32OptionSums(m_job);
  }
  if (!CollectSettings()) return;
  m_job.OperationCode = kOpDownload;
  m_presenter.AppendLog(">下载数据......");
  StartProgress(TransferGaugeMaximum(m_job, m_controls));
  SendDownloadStep();
}

void Engine::SpdBtnBlankChkClick() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = kOpBlankCheck;
  m_job.ReplyTimeout = static_cast<int16_t>(m_job.FlashSizeKB + 1200);
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(">芯片查空......");
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubBlankCheck);
}

void Engine::SpdBtnEraseClick() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = kOpErase;
  m_job.ReplyTimeout = static_cast<int16_t>(m_job.FlashSizeKB + 1200);
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(">执行芯片擦除......");
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubErase);
}

void Engine::SpdBtnProgClick() {
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = kOpProgram;
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(">开始芯片编程 ......");
  StartProgress(m_job.FlashSizeKB);
  SendProgramStep();
}

void Engine::SpdBtnVerifyClick() {
  m_presenter.SetFocus(control::PanelBtns);
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (m_controls.RadioButtonSTM8x) Stm8OptionSums(m_job, m_controls);
  m_job.OperationCode = kOpVerify;
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(">开始Flash数据校验......");
  StartProgress(TransferGaugeMaximum(m_job, m_controls));
  SendReadStep();
}

void Engine::ReadOptionByte1Click() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = kOpReadOptions;
  m_job.ReplyTimeout = 1000;
  m_presenter.AppendLog(">读Option Byte ......");
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubReadOptions);
}

void Engine::SpdBtnWrtOPBClick() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (m_controls.RadioButtonSTM8x) Stm8OptionSums(m_job, m_controls);
  if (!CollectSettings()) return;
  m_job.OperationCode = kOpWriteOptions;
  m_job.ReplyTimeout = 300;
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(">写Option Byte ......");
  StartProgress(500);
  SendOptionBytes();
}

void Engine::WriteOTPMemory1Click() {
  if (!IsStm32F2F4(m_job)) return;
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = kOpWriteOtp;
  m_job.ReplyTimeout = 1000;
  m_presenter.AppendLog(">编程OTP Memory......");
  StartProgress(500);
  SendOtpBlock(kOtpWriteLow);
}

void Engine::VerifyOTPMemory1Click() {
  if (!IsStm32F2F4(m_job)) return;
  if (!CommandPreconditions(Needs::Chip)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = kOpVerifyOtp;
  m_job.ReplyTimeout = 1000;
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(">校验OTP Memory......");
  StartProgress(500);
  SendChipCommand(kCmdReadEeprom, kOtpVerifyArgument);
}

void Engine::ReadChipMemory1Click() {
  if (!CommandPreconditions(Needs::Chip)) return;
  m_job.OtpLoaded = 0;
  m_job.OperationCode = kOpReadMemory;
  m_job.ReplyTimeout = 1000;
  StartProgress(m_job.FlashSizeKB);
  m_presenter.AppendLog(">读取芯片Main Flash......");
  SendReadStep();
}

void Engine::ReadSTM32xChipID1Click() {
  if (!CommandPreconditions(Needs::Chip)) return;
  m_job.OperationCode = kOpReadChipId;
  m_job.ReplyTimeout = 1000;
  m_presenter.AppendLog(">读取芯片......");
  StartProgress(m_job.FlashSizeKB);
  SendChipCommand(kCmdChip, kSubReadChipId);
}

void Engine::ShowOptionByte1Click() {
  LogOptionSummary(m_job, m_controls.RadioButtonSTM8x, m_presenter);
}

}  // namespace tarkon

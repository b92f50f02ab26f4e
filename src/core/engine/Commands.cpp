// The operation commands of the toolbar and the Execute menu, and the settings they collect.
// A command checks its preconditions, prepares the job, logs one line and sends the first
// request; the reply handling carries the operation on from there.
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/base/Numbers.h"
#include "core/engine/Engine.h"
#include "core/engine/SerialNumberCheck.h"
#include "core/link/Protocol.h"
#include "core/options/OptionImage.h"

namespace tarkon {

bool Engine::CommandPreconditions(Needs needs) {
  if (!job_.ChipSelected) {
    presenter_.ShowInformation("请选择并确认芯片型号！");
    return false;
  }
  if (needs == Needs::ChipAndData && !job_.ObjectLoaded) {
    presenter_.ShowInformation("请加载目标文件！");
    return false;
  }
  if (!job_.DeviceConnected) {
    presenter_.ShowInformation("请连接好设备！");
    return false;
  }
  // An open question holds the running operation; none starts beside it.
  return !job_.OperationActive && !questionOpen();
}

bool Engine::CollectSettings() {
  if (IsStm32F2F4(job_)) {
    for (const uint8_t b : job_.OtpImage) {
      if (b != 0xFF) {
        job_.ExtraAreaFlag = 1;
        break;
      }
    }
  }
  job_.AutoDetect = controls_.ChkBoxAuto ? 0x0F : 0;
  job_.ChipInTime = static_cast<uint16_t>(controls_.SpinEditIn);
  job_.ChipOutTime = static_cast<uint16_t>(controls_.SpinEditOut);
  job_.VddSettleTime = static_cast<uint8_t>(controls_.SpinEditVddTim / 10);
  job_.ResetSettleTime = static_cast<uint8_t>(controls_.SpinEditRstTim);
  job_.PowerResetMode =
      static_cast<uint8_t>((controls_.ChkBoxVDD ? 0 : 0x30) | (controls_.RadioGrpRST & 0x03));
  job_.CountControl = controls_.CheckBoxCtrl ? 0x0F : 0;
  job_.CountLimit = controls_.CheckBoxCtrl ? controls_.SpinEditNum : -1;
  if (job_.CountLimit == 0) {
    controls_.CheckBoxCtrl = false;
    presenter_.SetControlChecked(control::CheckBoxCtrl, false);
    CheckBoxCtrlClick();
  }
  job_.SnMode = 4;
  job_.SnEnabled = controls_.CheckBoxSN ? 0x0F : 0;

  const auto increment = ParseInteger(controls_.GainEdit);
  if (!increment) {
    presenter_.ShowInformation(NotAnIntegerMessage(controls_.GainEdit));
    return false;
  }
  job_.SnIncrement = static_cast<uint16_t>(*increment);
  if (controls_.CheckBoxSN) {
    const auto value = ParseInteger(controls_.SNEdit);
    if (!value) {
      presenter_.ShowInformation(NotAnIntegerMessage(controls_.SNEdit));
      return false;
    }
    job_.SnValue = static_cast<uint32_t>(*value);
    const auto address = ParseInteger(controls_.AddrEdit);
    if (!address) {
      presenter_.ShowInformation(NotAnIntegerMessage(controls_.AddrEdit));
      return false;
    }
    job_.SnAddress = static_cast<uint32_t>(*address);
    // A number the chip would get in part, or not at all, or the same on every chip, is
    // refused before anything is sent.
    const SerialNumberCheck check = CheckSerialNumberSettings(job_, controls_);
    if (check.field != SerialField::None) {
      presenter_.ShowInformation(check.problem);
      return false;
    }
  } else {
    job_.SnValue = 0;
    job_.SnAddress = 0xFFFFFFFF;
  }
  job_.RangeStart = static_cast<int32_t>(job_.ChipFlashStart);
  job_.RangeEnd = static_cast<int32_t>(job_.ChipFlashEnd);
  return true;
}

// ---- Settings controls ----

void Engine::ChkBoxAutoClick() {
  presenter_.SetControlEnabled(control::SpinEditIn, controls_.ChkBoxAuto);
  presenter_.SetControlEnabled(control::SpinEditOut, controls_.ChkBoxAuto);
}

void Engine::CheckBoxCtrlClick() {
  presenter_.SetControlEnabled(control::SpinEditNum, controls_.CheckBoxCtrl);
  job_.CountControl = controls_.CheckBoxCtrl ? 0x0F : 0;
}

void Engine::SelectRadioGpVolt(int item) {
  if (controls_.RadioGpVolt == item) return;
  controls_.RadioGpVolt = item;
  presenter_.SetItemIndex(control::RadioGpVolt, item);
  RadioGpVoltClick();
}

void Engine::RadioGpVoltClick() {
  job_.InterfaceCode = controls_.RadioGpVolt == 0 ? 0 : 0x1F;
}

void Engine::RadioGroupBitFClick() {
  if (controls_.RadioGroupBitF == 0) {
    job_.ProgramFlags &= static_cast<uint8_t>(~0x10);
  } else {
    job_.ProgramFlags |= 0x10;
  }
}

void Engine::VfyChkBoxClick() {
  if (controls_.VfyChkBox) {
    job_.ProgramFlags |= 0x40;
  } else {
    job_.ProgramFlags &= static_cast<uint8_t>(~0x40);
  }
}

// ---- Commands ----

void Engine::AutoSpdBtnClick() {
  presenter_.SetFocus(control::PanelBtns);  // finishes an edit in progress first
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (!CollectSettings()) return;
  if (controls_.ChkBoxPCSN && controls_.CheckBoxSN) WriteSerialToImage(job_.IsStm32);
  job_.AutoRunActive = 1;
  if (job_.IsStm32) {
    job_.OperationCode = kOpBlankCheck;
    job_.ReplyTimeout = 1500;
    presenter_.AppendLog(">芯片查空......");
    StartProgress(500);
    SendChipCommand(kCmdChip, kSubBlankCheck);
  } else {
    job_.OperationCode = kOpProgram;
    presenter_.AppendLog(">开始编程 ......");
    StartProgress(job_.FlashSizeKB);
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
  presenter_.SetFocus(control::PanelBtns);
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (controls_.RadioButtonSTM8x) {
    Stm8OptionSums(job_, controls_);
  } else {
    Stm32OptionSums(job_);
  }
  if (!CollectSettings()) return;
  job_.OperationCode = kOpDownload;
  presenter_.AppendLog(">下载数据......");
  StartProgress(TransferGaugeMaximum(job_, controls_));
  SendDownloadStep();
}

void Engine::SpdBtnBlankChkClick() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (!CollectSettings()) return;
  job_.OperationCode = kOpBlankCheck;
  job_.ReplyTimeout = static_cast<int16_t>(job_.FlashSizeKB + 1200);
  job_.AutoRunActive = 0;
  presenter_.AppendLog(">芯片查空......");
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubBlankCheck);
}

void Engine::SpdBtnEraseClick() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (!CollectSettings()) return;
  job_.OperationCode = kOpErase;
  job_.ReplyTimeout = static_cast<int16_t>(job_.FlashSizeKB + 1200);
  job_.AutoRunActive = 0;
  presenter_.AppendLog(">执行芯片擦除......");
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubErase);
}

void Engine::SpdBtnProgClick() {
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (!CollectSettings()) return;
  job_.OperationCode = kOpProgram;
  job_.AutoRunActive = 0;
  presenter_.AppendLog(">开始芯片编程 ......");
  StartProgress(job_.FlashSizeKB);
  SendProgramStep();
}

void Engine::SpdBtnVerifyClick() {
  presenter_.SetFocus(control::PanelBtns);
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (controls_.RadioButtonSTM8x) Stm8OptionSums(job_, controls_);
  job_.OperationCode = kOpVerify;
  job_.AutoRunActive = 0;
  presenter_.AppendLog(">开始Flash数据校验......");
  StartProgress(TransferGaugeMaximum(job_, controls_));
  SendReadStep();
}

void Engine::ReadOptionByte1Click() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (!CollectSettings()) return;
  job_.OperationCode = kOpReadOptions;
  job_.ReplyTimeout = 1000;
  presenter_.AppendLog(">读Option Byte ......");
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubReadOptions);
}

void Engine::SpdBtnWrtOPBClick() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (controls_.RadioButtonSTM8x) Stm8OptionSums(job_, controls_);
  if (!CollectSettings()) return;
  job_.OperationCode = kOpWriteOptions;
  job_.ReplyTimeout = 300;
  job_.AutoRunActive = 0;
  presenter_.AppendLog(">写Option Byte ......");
  StartProgress(500);
  SendOptionBytes();
}

void Engine::WriteOTPMemory1Click() {
  if (!IsStm32F2F4(job_)) return;
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (!CollectSettings()) return;
  job_.OperationCode = kOpWriteOtp;
  job_.ReplyTimeout = 1000;
  presenter_.AppendLog(">编程OTP Memory......");
  StartProgress(500);
  SendOtpBlock(kOtpWriteLow);
}

void Engine::VerifyOTPMemory1Click() {
  if (!IsStm32F2F4(job_)) return;
  if (!CommandPreconditions(Needs::Chip)) return;
  if (!CollectSettings()) return;
  job_.OperationCode = kOpVerifyOtp;
  job_.ReplyTimeout = 1000;
  job_.AutoRunActive = 0;
  presenter_.AppendLog(">校验OTP Memory......");
  StartProgress(500);
  SendChipCommand(kCmdReadEeprom, kOtpVerifyArgument);
}

void Engine::ReadChipMemory1Click() {
  if (!CommandPreconditions(Needs::Chip)) return;
  job_.OtpLoaded = 0;
  job_.OperationCode = kOpReadMemory;
  job_.ReplyTimeout = 1000;
  StartProgress(job_.FlashSizeKB);
  presenter_.AppendLog(">读取芯片Main Flash......");
  SendReadStep();
}

void Engine::ReadSTM32xChipID1Click() {
  if (!CommandPreconditions(Needs::Chip)) return;
  job_.OperationCode = kOpReadChipId;
  job_.ReplyTimeout = 1000;
  presenter_.AppendLog(">读取芯片......");
  StartProgress(job_.FlashSizeKB);
  SendChipCommand(kCmdChip, kSubReadChipId);
}

void Engine::ShowOptionByte1Click() {
  LogOptionSummary(job_, controls_.RadioButtonSTM8x, presenter_);
}

}  // namespace tarkon

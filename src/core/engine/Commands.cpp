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

bool Engine::JobReady(bool needsData) {
  if (!m_job.ChipSelected) {
    m_presenter.ShowInformation(Tr("请选择并确认芯片型号！"));
    return false;
  }
  if (needsData && !m_job.ObjectLoaded) {
    m_presenter.ShowInformation(Tr("请加载目标文件！"));
    return false;
  }
  return true;
}

bool Engine::CommandPreconditions(Needs needs) {
  if (!JobReady(needs == Needs::ChipAndData)) return false;
  if (!m_job.DeviceConnected) {
    m_presenter.ShowInformation(Tr(kConnectProgrammer));
    return false;
  }
  // An operation owns the job until its end (its questions included); none starts beside it.
  return !Busy();
}

void Engine::AutoSpdBtnClick() {
  m_presenter.SetFocus(control::PanelBtns);  // finishes an edit in progress first
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  Launch(&Engine::StartAutomaticRun, true);
}

// Runs through Launch. A false from the presenter or from CollectSettings ends the run before any
// request is sent.
void Engine::StartAutomaticRun() {
  if (!m_presenter.AutomaticRunStarting()) return;
  if (!CollectSettings()) return;
  const bool numbered = m_controls.ChkBoxPCSN && m_controls.CheckBoxSN;
  // The serial number goes into the image before ReportChipImage, so that the report and the
  // programming that follows both include it. Both check boxes must be set.
  if (numbered) WriteSerialToImage(m_job.IsStm32);
  ReportChipImage(numbered);
  // Blank check and programming use the same operation codes as the single commands, which set
  // this flag to 0; the flag is what tells an automatic run apart.
  m_job.AutoRunActive = 1;
  // An STM32 run opens with a blank check, an STM8 run goes straight to programming.
  if (m_job.IsStm32) {
    m_job.OperationCode = Operation::BlankCheck;
    m_job.ReplyTimeout = 1500;
    m_presenter.AppendLog(Tr(">芯片查空......"));
    StartProgress(500);
    SendChipCommand(kCmdChip, kSubBlankCheck);
  } else {
    m_job.OperationCode = Operation::Program;
    m_presenter.AppendLog(Tr(">开始编程 ......"));
    StartProgress(m_job.FlashSizeKB);
    SendProgramStep();
  }
}

namespace {

// Gauge maximum of a download and of a verify: the STM32L1 EEPROM blocks follow the flash.
uint16_t TransferGaugeMaximum(const JobState& job, const Controls& controls) {
  // With 128 KB of flash and an EepSize of 4096 the maximum is 128 + 4 = 132 when EnWrtEep is set,
  // and 128 when it is not. The division drops a remainder below 1024.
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
  // The download stores the option bytes in the programmer, which writes them to every chip.
  Launch(&Engine::StartDownload, true);
}

void Engine::StartDownload() {
  // The option sums are brought up to date before the first download step. The STM8 version also
  // needs the controls, since it takes the TMU key bytes back from their edit fields.
  if (m_controls.RadioButtonSTM8x) {
    Stm8OptionSums(m_job, m_controls);
  } else {
    Stm32OptionSums(m_job);
  }
  if (!CollectSettings()) return;
  m_job.OperationCode = Operation::Download;
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(Tr(">下载数据......"));
  StartProgress(TransferGaugeMaximum(m_job, m_controls));
  SendDownloadStep();
}

void Engine::SpdBtnBlankChkClick() {
  if (!CommandPreconditions(Needs::Chip)) return;
  // ResyncFirst is given this same handler. When it returns true, this call ends here with the
  // job's operation fields not yet set.
  if (ResyncFirst(&Engine::SpdBtnBlankChkClick)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = Operation::BlankCheck;
  // The timeout grows with the flash: 512 KB gives 512 + 1200 = 1712. The sum fits int16_t up to
  // 31567 KB.
  m_job.ReplyTimeout = static_cast<int16_t>(m_job.FlashSizeKB + 1200);
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(Tr(">芯片查空......"));
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubBlankCheck);
}

void Engine::SpdBtnEraseClick() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (ResyncFirst(&Engine::SpdBtnEraseClick)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = Operation::Erase;
  // Same timeout rule as the blank check, so 64 KB gives 1264.
  m_job.ReplyTimeout = static_cast<int16_t>(m_job.FlashSizeKB + 1200);
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(Tr(">执行芯片擦除......"));
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubErase);
}

void Engine::SpdBtnProgClick() {
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (ResyncFirst(&Engine::SpdBtnProgClick)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = Operation::Program;
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(Tr(">开始芯片编程 ......"));
  // The gauge counts KB of flash here, unlike the fixed 500 of the commands that open with a
  // single chip command.
  StartProgress(m_job.FlashSizeKB);
  SendProgramStep();
}

void Engine::SpdBtnVerifyClick() {
  // Moving the focus ends an edit in progress, so the STM8 sums below read finished key fields.
  m_presenter.SetFocus(control::PanelBtns);
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (ResyncFirst(&Engine::SpdBtnVerifyClick)) return;
  if (m_controls.RadioButtonSTM8x) Stm8OptionSums(m_job, m_controls);
  m_job.OperationCode = Operation::Verify;
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(Tr(">开始Flash数据校验......"));
  StartProgress(TransferGaugeMaximum(m_job, m_controls));
  SendReadStep();
}

void Engine::ReadOptionByte1Click() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (ResyncFirst(&Engine::ReadOptionByte1Click)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = Operation::ReadOptions;
  m_job.AutoRunActive = 0;
  m_job.ReplyTimeout = 1000;
  m_presenter.AppendLog(Tr(">读Option Byte ......"));
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubReadOptions);
}

void Engine::SpdBtnWrtOPBClick() {
  // An object file is not required, because the option bytes come from the job's OptionImage.
  if (!CommandPreconditions(Needs::Chip)) return;
  Launch(&Engine::StartWriteOptionBytes, true);
}

void Engine::StartWriteOptionBytes() {
  // Has to run before SendOptionBytes, or key bytes typed on the STM8 page would be missing from
  // what is written.
  if (m_controls.RadioButtonSTM8x) Stm8OptionSums(m_job, m_controls);
  if (!CollectSettings()) return;
  m_job.OperationCode = Operation::WriteOptions;
  m_job.ReplyTimeout = 300;
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(Tr(">写Option Byte ......"));
  StartProgress(500);
  SendOptionBytes();
}

void Engine::WriteOTPMemory1Click() {
  // Other chip lines return silently, before a precondition can show a message.
  if (!IsStm32F2F4(m_job)) return;
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (ResyncFirst(&Engine::WriteOTPMemory1Click)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = Operation::WriteOtp;
  m_job.AutoRunActive = 0;
  m_job.ReplyTimeout = 1000;
  m_presenter.AppendLog(Tr(">编程OTP Memory......"));
  StartProgress(500);
  // Just one block goes out here; the replies drive the rest of the operation.
  SendOtpBlock(kOtpWriteLow);
}

void Engine::VerifyOTPMemory1Click() {
  if (!IsStm32F2F4(m_job)) return;
  // Unlike the OTP write, this does not ask for a loaded object file.
  if (!CommandPreconditions(Needs::Chip)) return;
  if (ResyncFirst(&Engine::VerifyOTPMemory1Click)) return;
  if (!CollectSettings()) return;
  m_job.OperationCode = Operation::VerifyOtp;
  m_job.ReplyTimeout = 1000;
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(Tr(">校验OTP Memory......"));
  StartProgress(500);
  // The request is the EEPROM read command with an OTP argument, not a kCmdChip subcommand.
  SendChipCommand(kCmdReadEeprom, kOtpVerifyArgument);
}

void Engine::ReadChipMemory1Click() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (ResyncFirst(&Engine::ReadChipMemory1Click)) return;
  // Cleared only after the checks and ResyncFirst, so a refused or postponed read leaves the flag
  // as it was.
  m_job.OtpLoaded = 0;
  m_job.OperationCode = Operation::ReadMemory;
  m_job.AutoRunActive = 0;
  m_job.ReplyTimeout = 1000;
  StartProgress(m_job.FlashSizeKB);
  m_presenter.AppendLog(Tr(">读取芯片Main Flash......"));
  // Verification and the chip comparison start with the same read step, so OperationCode must
  // already be set to say what the data is for.
  SendReadStep();
}

void Engine::ReadSTM32xChipID1Click() {
  if (!CommandPreconditions(Needs::Chip)) return;
  if (ResyncFirst(&Engine::ReadSTM32xChipID1Click)) return;
  m_job.OperationCode = Operation::ReadChipId;
  m_job.AutoRunActive = 0;
  m_job.ReplyTimeout = 1000;
  m_presenter.AppendLog(Tr(">读取芯片......"));
  StartProgress(m_job.FlashSizeKB);
  SendChipCommand(kCmdChip, kSubReadChipId);
}

void Engine::ShowOptionByte1Click() {
  // Works from the job alone and sends no request, so it needs neither a connected device nor the
  // precondition checks.
  LogOptionSummary(m_job, m_controls.RadioButtonSTM8x, m_presenter);
}

}  // namespace tarkon

// The senders: each has link/ build a request from the job and writes the frame, and the step
// senders walk a transfer block by block.
#include <array>

#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/link/ConfigBlock.h"
#include "core/link/Protocol.h"
#include "core/link/Requests.h"
#include "core/options/OptionImage.h"

namespace tarkon {

bool Engine::EepEnabledWithData() const {
  // The namespace is spelled out because the bare name would find this member, which takes no
  // arguments.
  return tarkon::EepEnabledWithData(m_job, m_controls);
}

// The builders fill the job's TxFrame and return the frame's length, so a frame must be built
// right before this call. They share the one buffer: building a request overwrites the one before.
void Engine::Transmit(uint16_t frameLength) {
  m_link.Write(std::span<const uint8_t>(m_job.TxFrame.data(), frameLength));
}

void Engine::SendChipCommand(uint8_t code, uint16_t argument) {
  Transmit(BuildChipCommand(m_job, m_controls, code, argument));
}

void Engine::SendProgramBlock(uint8_t code, uint16_t blockIndex, uint32_t areaStart) {
  Transmit(BuildProgramBlock(m_job, m_controls, code, blockIndex, areaStart));
}

void Engine::SendOtpBlock(uint8_t lowArgument) {
  Transmit(BuildOtpBlock(m_job, m_controls, lowArgument));
}

void Engine::SendOptionBytes() {
  Transmit(BuildOptionBytes(m_job, m_controls));
}

void Engine::SendDownloadBlock(uint8_t code, uint16_t blockIndex, uint32_t areaStart) {
  Transmit(BuildDownloadBlock(m_job, code, blockIndex, areaStart));
}

void Engine::SendDownloadEepBlock(uint16_t argument) {
  Transmit(BuildDownloadEepBlock(m_job, argument));
}

void Engine::SendConfigBlock(uint8_t command, uint16_t argument) {
  // The option area is laid out by the options layer, which the request builders sit below.
  std::array<uint8_t, kOptionImageSize> optionArea{};
  FillConfigOptionArea(m_job, optionArea);
  Transmit(BuildConfigBlock(m_job, m_controls, optionArea, m_filler, command, argument));
}

// Shared by verification and read. Any phase but 0 sends the EEPROM command, which on the F2/F4
// line brings back the OTP data.
void Engine::SendReadStep() {
  m_job.ReplyTimeout = 300;
  SendChipCommand(m_job.OperationPhase == 0 ? kCmdReadFlash : kCmdReadEeprom, m_job.BlockIndex);
}

// The phase must be set by the caller. AdvanceDownload uses all three branches, whereas
// AdvanceDownloadL1 sends its EEPROM blocks through SendDownloadEepBlock.
void Engine::SendDownloadStep() {
  m_job.ReplyTimeout = 300;
  if (m_job.OperationPhase == 0) {
    SendConfigBlock(kCmdConfigBlock, 0);
  } else if (m_job.OperationPhase == 1) {
    SendDownloadBlock(kCmdDownloadEeprom, m_job.BlockIndex, m_job.ChipEepStart);
  } else {
    // STM32 flash is addressed from the fixed base, STM8 flash from the chip's own start.
    SendDownloadBlock(kCmdDownloadFlash, m_job.BlockIndex,
                      m_job.IsStm32 ? kStm32FlashBase : m_job.ChipFlashStart);
  }
}

// Sets the timeout on every call, so a caller wanting another value must assign it afterwards, as
// ProgramReply does for the first EEPROM block.
void Engine::SendProgramStep() {
  m_job.ReplyTimeout = 1000;
  if (m_job.OperationPhase == 0) {
    SendProgramBlock(kCmdProgramFlash, m_job.BlockIndex,
                     m_job.IsStm32 ? kStm32FlashBase : m_job.ChipFlashStart);
  } else if (IsStm32F2F4(m_job)) {
    SendOtpBlock(0);
  } else {
    SendProgramBlock(kCmdProgramEeprom, m_job.BlockIndex, m_job.ChipEepStart);
  }
}

}  // namespace tarkon

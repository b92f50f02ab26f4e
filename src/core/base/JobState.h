// The job: every value the operations exchange, the memory images and the link buffers.
// One instance lives in the engine for the life of the process; nothing on the data path
// allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/Operation.h"

namespace tarkon {

// 2 MB of flash plus one spare row: STM32F42x/F43x parts with 2048 KB are imaged in full.
inline constexpr std::size_t kMainImageSize = 0x200000 + 16;
// The first megabyte is what STM8 addressing and the object-file fill cover.
inline constexpr std::size_t kMainImageMegabyte = 0x100000;
inline constexpr std::size_t kOtpImageSize = 528;
inline constexpr std::size_t kOptionImageSize = 128;
inline constexpr std::size_t kPacketBufferSize = 16384;
inline constexpr std::size_t kRxBufferSize = 15360;

inline constexpr uint32_t kStm32FlashBase = 0x08000000;
inline constexpr uint32_t kOtpBase = 0x1FFF7800;

using MainImageBuffer = std::array<uint8_t, kMainImageSize>;
using OtpImageBuffer = std::array<uint8_t, kOtpImageSize>;
using OptionImageBuffer = std::array<uint8_t, kOptionImageSize>;
using PacketBuffer = std::array<uint8_t, kPacketBufferSize>;
using RxBufferArray = std::array<uint8_t, kRxBufferSize>;

// Default member values are those the job holds once the main window has been shown.
struct JobState {
  // Chip choice.
  uint8_t SeriesCode = 0;
  uint8_t ChipIndex = 0;
  uint16_t FlashSizeKB = 128;
  uint16_t EepSize = 0;
  uint16_t KBUnit = 1024;
  uint16_t FlashKBCopy = 128;
  uint8_t IsStm32 = 0;
  uint8_t ChipSelected = 0;
  uint32_t ChipFlashStart = 0xFFFFFFFF;
  uint32_t ChipFlashEnd = 0;
  uint32_t ChipEepStart = 0x4000;
  uint32_t ChipEepEnd = 0x47FF;
  uint8_t ChipDialogFamily = 0;

  // Loaded data, ranges and checksums.
  uint8_t ObjectLoaded = 0;
  int32_t FileStartAddr = 0;
  int32_t FileEndAddr = 0;
  int32_t RangeStart = 0;
  int32_t RangeEnd = 0;
  MainImageBuffer MainImage{};
  OtpImageBuffer OtpImage{};
  OptionImageBuffer OptionImage{};
  uint16_t FlashSum = 0;
  uint16_t FlashCheck = 0;
  uint16_t EepSum = 0;
  uint16_t EepCheck = 0;
  uint16_t OptionSum = 0;
  uint16_t OptionCheck = 0;
  uint8_t ExtraAreaFlag = 0;

  // Programmer link and running operation.
  uint8_t DeviceConnected = 0;
  uint8_t OperationActive = 0;
  uint8_t AutoRunActive = 0;  // the running operation is a step of an automatic run
  Operation OperationCode = Operation::Download;
  uint8_t OperationPhase = 0;
  int16_t ReplyTimeout = 0;
  uint16_t BlockCount = 0;
  uint16_t BlockIndex = 0;
  uint16_t RxCount = 0;
  RxBufferArray RxBuffer{};
  PacketBuffer TxPacket{};
  PacketBuffer TxFrame{};
  std::string PortName;
  uint32_t ProgrammerSerial = 0;
  int32_t ProgrammerCountLimit = 0;
  int32_t ProgrammerCountLeft = 0;
  int32_t OnlineCount = 0;
  uint8_t OtpLoaded = 0;

  // Programming settings.
  uint8_t ProgramFlags = 0x7C;
  uint8_t VddSettleTime = 0;
  uint8_t ResetSettleTime = 0;
  uint8_t PowerResetMode = 0;
  uint8_t InterfaceCode = 0;
  uint8_t AutoDetect = 0;
  uint16_t ChipInTime = 0;
  uint16_t ChipOutTime = 0;
  uint8_t CountControl = 0;
  int32_t CountLimit = 0;
  uint8_t SnEnabled = 0;
  uint8_t SnMode = 0;
  uint16_t SnIncrement = 0;
  uint32_t SnValue = 0;
  uint32_t SnAddress = 0x00FFFFFF;
};

}  // namespace tarkon

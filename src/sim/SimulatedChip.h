// One chip in the simulated programmer's socket: flash, data EEPROM, OTP, option bytes, the
// unique ID and the two protections. Every operation answers with a programmer result code.
//
// Memory is addressed by offset from the start of each area. The flash is stored in whole
// 4 KB blocks (a 2 KB part still takes the one block the host sends), the EEPROM likewise.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/base/JobState.h"
#include "core/chips/ChipLine.h"
#include "core/link/Protocol.h"

namespace tarkon {

// The programmer sees only the series code, so the family is read from the code too.
constexpr bool IsStm8Series(uint8_t seriesCode) {
  return IsStm8Line(LineOfCode(seriesCode));
}

constexpr uint8_t ErasedValueOf(uint8_t seriesCode) {
  return ErasedByteOf(LineOfCode(seriesCode));
}

// The data EEPROM a chip of the series has when the request does not say: the largest of the
// STM8 parts, the STM32L1 size that goes with the flash size, none on the other STM32 lines.
uint32_t DefaultEepromSize(uint8_t seriesCode, uint32_t flashBytes);

// The option bytes of a new, unprotected part of the series (128 bytes, byte i at the line's
// option base + i).
std::array<uint8_t, kOptionImageSize> FactoryOptionBytes(uint8_t seriesCode);

// True when the option bytes hold a read-protection level that locks the chip.
bool OptionBytesProtect(uint8_t seriesCode, std::span<const uint8_t> options);

class SimulatedChip {
 public:
  SimulatedChip(uint8_t seriesCode, uint8_t chipIndex, uint32_t flashBytes, uint32_t eepromBytes);

  uint8_t SeriesCode() const { return m_seriesCode; }
  uint8_t ChipIndex() const { return m_chipIndex; }
  uint32_t FlashBytes() const { return m_flashBytes; }
  uint32_t EepromBytes() const { return m_eepromBytes; }
  uint8_t ErasedValue() const { return m_erased; }
  bool IsStm8() const { return IsStm8Series(m_seriesCode); }

  std::span<const uint8_t> Flash() const { return {m_flash.data(), m_flashBytes}; }
  std::span<const uint8_t> Eeprom() const { return {m_eeprom.data(), m_eepromBytes}; }
  std::span<const uint8_t> Otp() const { return m_otp; }
  std::span<const uint8_t> OptionBytes() const { return m_options; }
  std::span<const uint8_t> UniqueId() const { return m_uniqueId; }

  bool ReadProtected() const { return OptionBytesProtect(m_seriesCode, m_options); }
  bool WriteProtected() const { return m_writeProtected; }
  // Read protection lives in the option bytes: this writes a locking or the factory level.
  void SetReadProtected(bool on);
  void SetWriteProtected(bool on) { m_writeProtected = on; }
  void SetUniqueId(std::span<const uint8_t, kChipIdLength> id);
  // Leaves data in flash and EEPROM, as on a part taken from a board.
  void MakeNotBlank();
  // count flash bytes, spread evenly over the flash, read back inverted (0: none).
  void SetWeakFlashBytes(uint32_t count) { m_weakFlashBytes = count; }
  // Grows the EEPROM (never shrinks it: what was written stays).
  void EnsureEepromSize(uint32_t bytes);

  // Program a 4 KB block at the byte offset. STM32 flash refuses (4) to change a byte that is
  // not erased; STM8 flash and every EEPROM write over what is there. Bytes past the area's
  // end are dropped.
  uint8_t ProgramFlash(uint32_t offset, std::span<const uint8_t> data);
  uint8_t ProgramEeprom(uint32_t offset, std::span<const uint8_t> data);
  // OTP bits only go from 1 to 0: 45 when the data asks for a 1 where a 0 is already burnt
  // (the bits that can be cleared are cleared all the same).
  uint8_t ProgramOtp(std::span<const uint8_t> data);
  // Fill out with the area from offset on; what lies beyond the area reads as erased.
  uint8_t ReadFlash(uint32_t offset, std::span<uint8_t> out) const;
  uint8_t ReadEeprom(uint32_t offset, std::span<uint8_t> out) const;
  uint8_t ReadOtp(std::span<uint8_t> out) const;

  // Mass erase of flash and EEPROM. A read-protected part is unlocked by it (its option bytes
  // return to the factory state and write protection goes); a part only write-protected
  // refuses (16).
  uint8_t Erase();
  // 0 blank, 21 not blank; 19 read-protected, 16 write-protected.
  uint8_t BlankCheck() const;
  // Stores all 128 bytes. Lowering the read protection of a locked part mass-erases it first.
  uint8_t WriteOptionBytes(std::span<const uint8_t> options);

 private:
  uint8_t Refusal() const;
  void EraseMemories();

  uint8_t m_seriesCode;
  uint8_t m_chipIndex;
  uint32_t m_flashBytes;
  uint32_t m_eepromBytes;
  uint8_t m_erased;
  bool m_writeProtected = false;
  uint32_t m_weakFlashBytes = 0;
  std::vector<uint8_t> m_flash;
  std::vector<uint8_t> m_eeprom;
  std::array<uint8_t, kOtpImageSize> m_otp{};
  std::array<uint8_t, kOptionImageSize> m_options{};
  std::array<uint8_t, kChipIdLength> m_uniqueId{};
};

}  // namespace tarkon

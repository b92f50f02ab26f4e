/*
 * Holds one simulated chip's memories and protections and answers each operation with a result
 * code. Read protection is not a flag of its own: OptionBytesProtect derives it from m_options on
 * each query, so a write to those bytes can lock or unlock the part. Write protection is a
 * separate flag. Programming and blank checks pass through Refusal, while reads look at read
 * protection alone. Erase and WriteOptionBytes clear flash and EEPROM when they lift read
 * protection; SetReadProtected changes the level and leaves the data in place.
 */
#include "sim/SimulatedChip.h"

#include <algorithm>
#include <cstring>

#include "core/chips/ChipLine.h"
#include "core/link/ResultCodes.h"

namespace tarkon {
namespace {

constexpr uint32_t kBlock = kDataBlockLength;

// Rounds up to whole 4096-byte blocks: 2048 becomes 4096, 4097 becomes 8192, and 0 stays 0.
uint32_t WholeBlocks(uint32_t bytes) {
  return (bytes + kBlock - 1) / kBlock * kBlock;
}

bool IsStm8L101(uint8_t code) {
  return LineOfCode(code) == ChipLine::Stm8L101;
}
bool IsStm8L(uint8_t code) {
  return LineOfCode(code) == ChipLine::Stm8L;
}
// The F1 and W lines keep the read-protection byte and its complement side by side.
bool IsStm32F1Layout(uint8_t code) {
  const ChipLine line = LineOfCode(code);
  return line == ChipLine::Stm32F1 || line == ChipLine::Stm32W;
}
bool IsStm32F0(uint8_t code) {
  return LineOfCode(code) == ChipLine::Stm32F0;
}

// Where each line keeps its read-protection level (and the level's complement).
std::array<std::size_t, 2> RdpBytes(uint8_t code) {
  // A line without a complement to restore names the same index twice, so a caller can loop over
  // both entries without a special case.
  if (IsStm8Series(code)) return {0, 0};
  if (IsStm32F1Layout(code) || IsStm32F0(code)) return {0, 1};
  if (IsStm32L1(code)) return {0, 2};
  return {1, 1};
}

// Copies the stored area from offset into out; what lies past the stored bytes reads erased.
void CopyOut(const std::vector<uint8_t>& area, uint32_t offset, std::span<uint8_t> out,
             uint8_t erased) {
  std::fill(out.begin(), out.end(), erased);
  // The fill above has already answered a read past the end. Returning here also keeps the
  // subtraction below from wrapping. With 4096 stored bytes, 200 bytes from offset 4000 give 96
  // stored bytes and 104 erased ones.
  if (offset >= area.size()) return;
  const std::size_t n = std::min<std::size_t>(out.size(), area.size() - offset);
  std::memcpy(out.data(), area.data() + offset, n);
}

}  // namespace

uint32_t DefaultEepromSize(uint8_t seriesCode, uint32_t flashBytes) {
  if (IsStm8Series(seriesCode)) return 2048;
  if (IsStm32L1(seriesCode)) {
    const uint32_t kb = flashBytes / 1024;
    // Both limits belong to the smaller size: 128 KB of flash gives 4096 bytes, 256 KB gives 8192,
    // and 384 KB gives 12288.
    if (kb <= 128) return 4096;
    return kb > 256 ? 12288 : 8192;
  }
  return 0;
}

std::array<uint8_t, kOptionImageSize> FactoryOptionBytes(uint8_t code) {
  std::array<uint8_t, kOptionImageSize> o{};
  // The STM8 image starts from zeros and the STM32 image below from 0xFF, so each branch sets only
  // the bytes that differ from its own start.
  if (IsStm8Series(code)) {
    if (IsStm8L(code)) {
      o[0] = 0xAA;  // on the STM8L lines 0xAA is the unlocked level
    } else if (!IsStm8L101(code)) {
      for (int i = 2; i <= 14; i += 2) o[i] = 0xFF;  // complements of the zero option bytes
      o[24] = 0xC7;
      o[127] = 0xFF;
    }
    return o;
  }
  o.fill(0xFF);
  if (IsStm32F1Layout(code) || IsStm32F0(code)) {
    o[0] = IsStm32F0(code) ? 0xAA : 0xA5;
    // 0xA5 is paired with 0x5A, and 0xAA with 0x55. The loop then zeroes the odd bytes as
    // complements of the 0xFF left in the even ones.
    o[1] = static_cast<uint8_t>(~o[0]);
    for (int i = 3; i <= 15; i += 2) o[i] = 0x00;
  } else if (IsStm32L1(code)) {
    // Each two bytes are followed by their complements: AA 00 by 55 FF, and 78 00 by 87 FF. The
    // loop below keeps the same pattern in the words from 8 to 31, with a zero low half and a high
    // half still 0xFF.
    constexpr std::array<uint8_t, 8> head{0xAA, 0x00, 0x55, 0xFF, 0x78, 0x00, 0x87, 0xFF};
    std::copy(head.begin(), head.end(), o.begin());
    for (int w = 8; w < 32; w += 4) o[w] = o[w + 1] = 0x00;
  } else {
    o[1] = 0xAA;  // STM32F2/F4: RDP level 0
  }
  return o;
}

// 0xAA has opposite meanings within the STM8 series: it unlocks an STM8L and locks the others.
// Where one value means unlocked, every other value locks. Complement bytes are not consulted, and
// an image shorter than two bytes counts as unprotected.
bool OptionBytesProtect(uint8_t code, std::span<const uint8_t> o) {
  if (o.size() < 2) return false;
  if (IsStm8Series(code)) return IsStm8L(code) ? o[0] != 0xAA : o[0] == 0xAA;
  if (IsStm32F1Layout(code)) return o[0] != 0xA5;
  if (IsStm32F0(code) || IsStm32L1(code)) return o[0] != 0xAA;
  return o[1] != 0xAA;
}

// Members are initialised in the order the class declares them, so m_erased must stay declared
// ahead of m_flash and m_eeprom, which are filled with it.
SimulatedChip::SimulatedChip(uint8_t seriesCode, uint8_t chipIndex, uint32_t flashBytes,
                             uint32_t eepromBytes)
    : m_seriesCode(seriesCode),
      m_chipIndex(chipIndex),
      m_flashBytes(flashBytes),
      m_eepromBytes(eepromBytes),
      m_erased(ErasedValueOf(seriesCode)),
      m_flash(WholeBlocks(flashBytes), m_erased),
      m_eeprom(WholeBlocks(eepromBytes), m_erased),
      m_options(FactoryOptionBytes(seriesCode)),
      m_uniqueId{'S', 'I', 'M', seriesCode, chipIndex, 0x20, 0x24, 0x05, 0x17, 0x3A, 0x6C, 0x91} {
  // OTP starts at 0xFF on every series, whatever m_erased is, because ProgramOtp can only clear
  // bits.
  m_otp.fill(0xFF);
}

void SimulatedChip::SetReadProtected(bool on) {
  const auto factory = FactoryOptionBytes(m_seriesCode);
  const uint8_t code = m_seriesCode;
  if (!on) {
    // Back to the factory level: the read-protection byte and its complement, where it has one.
    for (const std::size_t i : RdpBytes(code)) m_options[i] = factory[i];
    return;
  }
  // Each value written below must be one that OptionBytesProtect reads as locked for the same
  // series, so the two functions have to change together. The remaining option bytes keep their
  // contents.
  if (IsStm8Series(code)) {
    m_options[0] = IsStm8L(code) ? 0x00 : 0xAA;
  } else if (IsStm32F1Layout(code)) {
    m_options[0] = 0x00;
    m_options[1] = 0xFF;
  } else if (IsStm32F0(code)) {
    m_options[0] = 0xBB;  // level 1
    m_options[1] = 0x44;
  } else if (IsStm32L1(code)) {
    m_options[0] = 0xBB;
    m_options[2] = 0x44;
  } else {
    m_options[1] = 0xBB;
  }
}

void SimulatedChip::SetUniqueId(std::span<const uint8_t, kChipIdLength> id) {
  std::copy(id.begin(), id.end(), m_uniqueId.begin());
}

void SimulatedChip::MakeNotBlank() {
  // Writes straight into the arrays, so it works on a protected part too. The values stay between
  // 0x50 and 0x5F.
  for (std::size_t i = 0; i < 16 && i < m_flash.size(); ++i) {
    m_flash[i] = static_cast<uint8_t>(0x5A ^ i);  // never 0x00 nor 0xFF
  }
  if (!m_eeprom.empty()) m_eeprom[0] = 0x5A;
}

void SimulatedChip::EnsureEepromSize(uint32_t bytes) {
  // A smaller or zero request changes nothing. m_eepromBytes keeps the exact size while the
  // storage is rounded up: 5000 bytes occupy 8192.
  if (bytes <= m_eepromBytes) return;
  m_eepromBytes = bytes;
  m_eeprom.resize(WholeBlocks(bytes), m_erased);
}

uint8_t SimulatedChip::Refusal() const {
  // Read protection is tested first, so a part with both protections reports the read-protected
  // code.
  if (ReadProtected()) return kResultReadProtected;
  if (m_writeProtected) return kResultWriteProtected;
  return kResultSuccess;
}

uint8_t SimulatedChip::ProgramFlash(uint32_t offset, std::span<const uint8_t> data) {
  if (const uint8_t refused = Refusal(); refused != kResultSuccess) return refused;
  // The limit is the stored size, not the nominal one, so a 2 KB part accepts the full 4 KB block
  // at offset 0.
  if (offset >= m_flash.size()) return kResultOutOfRange;
  const std::size_t n = std::min<std::size_t>(data.size(), m_flash.size() - offset);
  uint8_t* cell = m_flash.data() + offset;
  if (!IsStm8()) {
    // STM32 flash cannot be rewritten without an erase; the block is refused as a whole.
    for (std::size_t i = 0; i < n; ++i) {
      // A cell that already holds the wanted byte passes, so sending the same block again
      // succeeds. The check runs over the whole block before the copy, which leaves the flash
      // unchanged on refusal.
      if (cell[i] != data[i] && cell[i] != m_erased) return kResultNotErased;
    }
  }
  std::memcpy(cell, data.data(), n);
  return kResultSuccess;
}

uint8_t SimulatedChip::ProgramEeprom(uint32_t offset, std::span<const uint8_t> data) {
  if (const uint8_t refused = Refusal(); refused != kResultSuccess) return refused;
  if (offset >= m_eeprom.size()) return kResultOutOfRange;
  const std::size_t n = std::min<std::size_t>(data.size(), m_eeprom.size() - offset);
  std::memcpy(m_eeprom.data() + offset, data.data(), n);
  return kResultSuccess;
}

uint8_t SimulatedChip::ProgramOtp(std::span<const uint8_t> data) {
  if (const uint8_t refused = Refusal(); refused != kResultSuccess) return refused;
  bool complete = true;
  const std::size_t n = std::min(data.size(), m_otp.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Clears bits but cannot set them. A cell at 0xF0 given 0x3C becomes 0x30, which differs from
    // the data, so the call reports failure after working through the remaining bytes.
    m_otp[i] &= data[i];
    if (m_otp[i] != data[i]) complete = false;
  }
  return complete ? kResultSuccess : kResultOtpWriteFailed;
}

uint8_t SimulatedChip::ReadFlash(uint32_t offset, std::span<uint8_t> out) const {
  if (ReadProtected()) return kResultReadProtected;
  CopyOut(m_flash, offset, out, m_erased);
  if (m_weakFlashBytes == 0) return kResultSuccess;
  // The weak bytes sit in the middle of equal parts of the flash.
  const uint32_t step = std::max<uint32_t>(m_flashBytes / m_weakFlashBytes, 1);
  for (uint32_t k = 0; k < m_weakFlashBytes; ++k) {
    // With 65536 bytes of flash and 4 weak bytes, step is 16384 and the positions are 8192, 24576,
    // 40960 and 57344. The product is 64-bit so that a large count cannot wrap. If the count
    // exceeds the flash size, step is 1 and the surplus positions fail the m_flashBytes test.
    const uint64_t at = uint64_t{k} * step + step / 2;
    if (at >= offset && at < offset + out.size() && at < m_flashBytes) {
      // Only the copy handed out is inverted. The stored byte stays correct, so BlankCheck and
      // Flash() do not see weak bytes.
      out[at - offset] = static_cast<uint8_t>(~out[at - offset]);
    }
  }
  return kResultSuccess;
}

uint8_t SimulatedChip::ReadEeprom(uint32_t offset, std::span<uint8_t> out) const {
  if (ReadProtected()) return kResultReadProtected;
  CopyOut(m_eeprom, offset, out, m_erased);
  return kResultSuccess;
}

uint8_t SimulatedChip::ReadOtp(std::span<uint8_t> out) const {
  if (ReadProtected()) return kResultReadProtected;
  std::fill(out.begin(), out.end(), uint8_t{0xFF});
  std::copy_n(m_otp.begin(), std::min(out.size(), m_otp.size()), out.begin());
  return kResultSuccess;
}

// OTP and the unique ID are left alone; no erase brings burnt OTP bits back.
void SimulatedChip::EraseMemories() {
  std::fill(m_flash.begin(), m_flash.end(), m_erased);
  std::fill(m_eeprom.begin(), m_eeprom.end(), m_erased);
}

uint8_t SimulatedChip::Erase() {
  // Read protection comes before the write-protection test, so a part with both is erased and
  // unlocked rather than refused.
  if (ReadProtected()) {
    // Unlocking a part always takes its contents with it.
    EraseMemories();
    m_options = FactoryOptionBytes(m_seriesCode);
    m_writeProtected = false;
    return kResultSuccess;
  }
  if (m_writeProtected) return kResultWriteProtected;
  EraseMemories();
  return kResultSuccess;
}

uint8_t SimulatedChip::BlankCheck() const {
  if (const uint8_t refused = Refusal(); refused != kResultSuccess) return refused;
  const auto erased = [this](uint8_t b) { return b == m_erased; };
  // These views span the nominal sizes, so data in the padding of the last block does not count. A
  // part without EEPROM passes that half of the test, as all_of is true for an empty range.
  const auto flash = Flash();
  const auto eeprom = Eeprom();
  const bool blank = std::all_of(flash.begin(), flash.end(), erased) &&
                     std::all_of(eeprom.begin(), eeprom.end(), erased);
  return blank ? kResultSuccess : kResultNotBlank;
}

uint8_t SimulatedChip::WriteOptionBytes(std::span<const uint8_t> options) {
  if (options.size() != m_options.size()) return kResultCommandFailed;
  // Must run before the copy, because ReadProtected still has to judge the old bytes. Only a
  // change from locked to unlocked erases; locking a part, or storing another locking level, keeps
  // its data.
  if (ReadProtected() && !OptionBytesProtect(m_seriesCode, options)) {
    EraseMemories();
    m_writeProtected = false;
  }
  std::copy(options.begin(), options.end(), m_options.begin());
  return kResultSuccess;
}

}  // namespace tarkon

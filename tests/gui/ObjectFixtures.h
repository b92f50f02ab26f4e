// Small object files made in the test, one writer per format, so each load is checked against
// bytes the test chose rather than against a file the code under test wrote.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tarkon::testing {

inline QByteArray PatternData(int size, int seed) {
  QByteArray data(size, '\0');
  for (int i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + seed * 31 + 3) & 0xFF);
  return data;
}

// The negated byte sum the window shows as a checksum.
inline uint16_t NegatedSum(const QByteArray& data) {
  uint32_t sum = 0;
  for (const char byte : data) sum += static_cast<uint8_t>(byte);
  return static_cast<uint16_t>(0x10000u - (sum & 0xFFFFu));
}

inline QByteArray HexByte(uint32_t value) {
  return QByteArray::number(value & 0xFF, 16).rightJustified(2, '0').toUpper();
}

// Intel HEX: an extended linear address record when the upper half changes, 16 bytes a record.
inline QByteArray IntelHex(uint32_t address, const QByteArray& data) {
  QByteArray out;
  const auto record = [&out](uint8_t type, uint16_t offset, const QByteArray& bytes) {
    uint32_t sum = static_cast<uint32_t>(bytes.size()) + (offset >> 8) + (offset & 0xFF) + type;
    out += ':' + HexByte(static_cast<uint32_t>(bytes.size())) + HexByte(offset >> 8) +
           HexByte(offset) + HexByte(type);
    for (const char byte : bytes) {
      out += HexByte(static_cast<uint8_t>(byte));
      sum += static_cast<uint8_t>(byte);
    }
    out += HexByte(0x100 - (sum & 0xFF)) + '\n';
  };
  uint32_t upper = 0;
  for (int i = 0; i < data.size(); i += 16) {
    const uint32_t at = address + static_cast<uint32_t>(i);
    if ((at >> 16) != upper) {
      upper = at >> 16;
      record(4, 0, QByteArray::fromHex(HexByte(upper >> 8) + HexByte(upper)));
    }
    record(0, static_cast<uint16_t>(at), data.mid(i, 16));
  }
  record(1, 0, {});
  return out;
}

// Motorola S-record with 32-bit addresses (S3 data, S7 end).
inline QByteArray SRecord32(uint32_t address, const QByteArray& data) {
  QByteArray out;
  const auto record = [&out](char type, uint32_t at, const QByteArray& bytes) {
    const uint32_t count = 4 + static_cast<uint32_t>(bytes.size()) + 1;
    uint32_t sum = count + (at >> 24) + ((at >> 16) & 0xFF) + ((at >> 8) & 0xFF) + (at & 0xFF);
    out += 'S';
    out += type;
    out += HexByte(count) + HexByte(at >> 24) + HexByte(at >> 16) + HexByte(at >> 8) + HexByte(at);
    for (const char byte : bytes) {
      out += HexByte(static_cast<uint8_t>(byte));
      sum += static_cast<uint8_t>(byte);
    }
    out += HexByte(~sum) + '\n';
  };
  for (int i = 0; i < data.size(); i += 16) {
    record('3', address + static_cast<uint32_t>(i), data.mid(i, 16));
  }
  record('7', address, {});
  return out;
}

// TI-TXT: an address line, rows of 16 bytes, "q".
inline QByteArray TiTxt(uint32_t address, const QByteArray& data) {
  QByteArray out = '@' + QByteArray::number(address, 16).toUpper() + '\n';
  for (int i = 0; i < data.size(); i += 16) {
    QByteArrayList row;
    for (const char byte : data.mid(i, 16)) row << HexByte(static_cast<uint8_t>(byte));
    out += row.join(' ') + '\n';
  }
  return out + "q\n";
}

// An ELF32 executable with one loadable segment at the physical address.
inline QByteArray Elf32(uint32_t address, const QByteArray& data) {
  QByteArray out;
  const auto put = [&out](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  out += QByteArray(
      "\x7F"
      "ELF\x01\x01\x01",
      7);
  out += QByteArray(9, '\0');
  put(2, 2);           // executable
  put(0x28, 2);        // ARM
  put(1, 4);           // version
  put(address, 4);     // entry
  put(52, 4);          // program headers right after this header
  put(0, 4);           // no section headers
  put(0x05000000, 4);  // flags
  put(52, 2);          // header size
  put(32, 2);          // program header size
  put(1, 2);           // one program header
  put(40, 2);
  put(0, 2);
  put(0, 2);
  put(1, 4);        // loadable
  put(84, 4);       // data offset
  put(address, 4);  // virtual address
  put(address, 4);  // physical address
  put(static_cast<uint32_t>(data.size()), 4);
  put(static_cast<uint32_t>(data.size()), 4);
  put(5, 4);
  put(4, 4);
  return out + data;
}

}  // namespace tarkon::testing

// Throughput of the object-file readers on a 1 MB image, in bytes of input per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/image/formats/IntelHexReader.h"
#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/SRecordReader.h"
#include "core/image/formats/TiTxtReader.h"

namespace {

constexpr uint32_t kImageSize = 0x100000;
constexpr uint32_t kStm32Base = 0x08000000;

const std::vector<uint8_t>& Image() {
  static const std::vector<uint8_t> image = [] {
    // The fixed seed gives the same bytes on every run, so figures from different runs compare the
    // same input.
    std::mt19937 generator(12345);
    std::vector<uint8_t> bytes(kImageSize);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(generator() >> 24);
    return bytes;
  }();
  return image;
}

// Appends exactly the given number of digits, highest first, and drops any higher bits: 0x08000020
// with 8 digits gives "08000020", while 0x0800 with 2 gives "00".
void AppendHex(std::string& text, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 15];
}

// Intel HEX, 32-byte records, linear extended addresses from 0x08000000.
std::string IntelHexText() {
  const auto& image = Image();
  std::string text;
  for (uint32_t offset = 0; offset < kImageSize; offset += 32) {
    const uint32_t address = kStm32Base + offset;
    // A data record holds only the low 16 address bits, so the upper half is announced at each 64
    // KB boundary, 16 times for this image. The base is itself such a boundary, so the first
    // record is preceded by one.
    if ((address & 0xFFFF) == 0) {
      const uint32_t upper = address >> 16;
      text += ":02000004";
      AppendHex(text, upper, 4);
      // Two's complement of the record's byte sum. For upper 0x0800 the sum is 2 + 4 + 8 + 0 =
      // 0x0E, which gives F2. The outer mask turns 0x100 into 00 when the low byte of the sum is
      // zero.
      AppendHex(text, (0x100 - ((2 + 4 + (upper >> 8) + (upper & 0xFF)) & 0xFF)) & 0xFF, 2);
      text += "\r\n";
    }
    // Starts with the length and the two address bytes written below; the record type 00 adds
    // nothing.
    unsigned sum = 32 + ((address >> 8) & 0xFF) + (address & 0xFF);
    text += ":20";
    AppendHex(text, address & 0xFFFF, 4);
    text += "00";
    for (uint32_t i = 0; i < 32; ++i) {
      AppendHex(text, image[offset + i], 2);
      sum += image[offset + i];
    }
    AppendHex(text, (0x100 - (sum & 0xFF)) & 0xFF, 2);
    text += "\r\n";
  }
  return text + ":00000001FF\r\n";
}

// S37 (S3 records with 32 data bytes), from 0x08000000.
std::string SRecordText() {
  const auto& image = Image();
  std::string text;
  for (uint32_t offset = 0; offset < kImageSize; offset += 32) {
    const uint32_t address = kStm32Base + offset;
    // The count 37 (hex 25 in "S325") covers 4 address bytes, 32 data bytes and the checksum, and
    // is itself part of the sum.
    unsigned sum = 37 + (address >> 24) + ((address >> 16) & 0xFF) + ((address >> 8) & 0xFF) +
                   (address & 0xFF);
    text += "S325";
    AppendHex(text, address, 8);
    for (uint32_t i = 0; i < 32; ++i) {
      AppendHex(text, image[offset + i], 2);
      sum += image[offset + i];
    }
    // S-records take the one's complement, not the two's complement of Intel HEX. The closing
    // record shows it: its sum is 5, so its checksum is FA.
    AppendHex(text, ~sum & 0xFF, 2);
    text += "\r\n";
  }
  return text + "S70500000000FA\r\n";
}

// TI-TXT, 16 bytes a line.
std::string TiTxtText() {
  const auto& image = Image();
  // A single section at address 0 holds the whole image, which is why this format is parsed with
  // base 0 and not the STM32 base.
  std::string text = "@0000\n";
  for (uint32_t offset = 0; offset < kImageSize; offset += 16) {
    for (uint32_t i = 0; i < 16; ++i) {
      AppendHex(text, image[offset + i], 2);
      text += i == 15 ? '\n' : ' ';
    }
  }
  return text + "q\n";
}

// Times one parser over text already in memory. All passes share one buffer, allocated before the
// loop, so its allocation stays out of the figure.
template <typename Parse>
void RunParser(benchmark::State& state, const std::string& text, uint32_t base, Parse parse) {
  std::vector<uint8_t> buffer(kImageSize + 16);
  for (auto _ : state) {
    const tarkon::LoadResult result = parse(text, base, buffer, "bench");
    // The end address is inclusive, hence the + 1: a range of 0 to 0xFFFFF has 0x100000 bytes. A
    // parse that reports success but covers another range also stops the benchmark.
    if (!result.ok || result.end - result.start + 1 != kImageSize) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  // Counts characters of input, not image bytes: a 32-byte Intel HEX data record is 77 characters
  // with its line end, an S3 record 80.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_IntelHex(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // static text is built only once.
  static const std::string text = IntelHexText();
  RunParser(state, text, kStm32Base, tarkon::ParseIntelHex);
}
BENCHMARK(BM_IntelHex)->Unit(benchmark::kMillisecond);

void BM_SRecordS37(benchmark::State& state) {
  static const std::string text = SRecordText();
  RunParser(state, text, kStm32Base, tarkon::ParseSRecord);
}
BENCHMARK(BM_SRecordS37)->Unit(benchmark::kMillisecond);

void BM_TiTxt(benchmark::State& state) {
  static const std::string text = TiTxtText();
  RunParser(state, text, 0, tarkon::ParseTiTxt);
}
BENCHMARK(BM_TiTxt)->Unit(benchmark::kMillisecond);

// The file routines: the same parsing plus reading the file in one go.
class FileBench {
 public:
  FileBench(const std::string& name, const std::string& contents)
      : m_path(std::filesystem::temp_directory_path() /
               (name + "-" + std::to_string(std::random_device{}()))) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a reader opens the file.
    std::ofstream(m_path, std::ios::binary)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
    m_size = contents.size();
  }
  ~FileBench() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  const std::filesystem::path& path() const { return m_path; }
  std::size_t size() const { return m_size; }

 private:
  std::filesystem::path m_path;
  std::size_t m_size = 0;
};

// Like RunParser, but each pass also opens and reads the file. The callable takes only path and
// buffer, so routines that need a base address are wrapped in a lambda.
template <typename Open>
void RunFile(benchmark::State& state, const FileBench& file, Open open) {
  std::vector<uint8_t> buffer(kImageSize + 16);
  for (auto _ : state) {
    const tarkon::LoadResult result = open(file.path(), buffer);
    if (!result.ok || result.end - result.start + 1 != kImageSize) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

void BM_IntelHexFile(benchmark::State& state) {
  // The file is written before the timed loop and removed when this function returns, so neither
  // is measured.
  const FileBench file("bench-readers.hex", IntelHexText());
  RunFile(state, file, [](const std::filesystem::path& path, std::span<uint8_t> buffer) {
    return tarkon::DoOpenFile_HEX32_Routine(path, kStm32Base, buffer);
  });
}
BENCHMARK(BM_IntelHexFile)->Unit(benchmark::kMillisecond);

void BM_SRecordFile(benchmark::State& state) {
  const FileBench file("bench-readers.s37", SRecordText());
  RunFile(state, file, [](const std::filesystem::path& path, std::span<uint8_t> buffer) {
    return tarkon::DoOpenFile_SXx_Routine(path, kStm32Base, buffer);
  });
}
BENCHMARK(BM_SRecordFile)->Unit(benchmark::kMillisecond);

void BM_TiTxtFile(benchmark::State& state) {
  const FileBench file("bench-readers.txt", TiTxtText());
  RunFile(state, file, tarkon::DoOpenFile_430Txt_Routine);
}
BENCHMARK(BM_TiTxtFile)->Unit(benchmark::kMillisecond);

void BM_BinaryFile(benchmark::State& state) {
  const auto& image = Image();
  // Built from iterators, the string keeps zero bytes, so the file holds exactly the 0x100000
  // image bytes.
  const FileBench file("bench-readers.bin", std::string(image.begin(), image.end()));
  RunFile(state, file, tarkon::DoOpenFile_BIN_Routine);
}
BENCHMARK(BM_BinaryFile)->Unit(benchmark::kMillisecond);

}  // namespace

// Feeds arbitrary bytes to the ELF reader: it must never read outside the file nor write outside
// its buffer, and a successful result must describe only bytes it could have stored.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/image/formats/ElfReader.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void ParseInto(std::span<const uint8_t> file, uint32_t base, std::size_t size) {
  // Exactly sized, so that AddressSanitizer catches any access past the end.
  std::vector<uint8_t> buffer(size, 0x5A);
  const tarkon::LoadResult result = tarkon::ParseElf(file, base, buffer, "fuzz.elf");
  Check(result.ok == result.error.empty());
  if (result.ok && result.hasData) {
    Check(result.start >= base && result.start <= result.end);
    Check(uint64_t{result.end} - base < size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size, so that reads past the file are caught too.
  const std::vector<uint8_t> file(data, data + size);
  ParseInto(file, 0, 0x10000);
  ParseInto(file, 0x08000000, 256);
  ParseInto(file, 0xFFFFFFF0, 32);
  return 0;
}

// Feeds arbitrary bytes to the ELF reader: it must never read outside the file nor write outside
// its buffer, and a successful result must describe only bytes it could have stored.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ReaderFuzzCheck.h"
#include "core/image/formats/ElfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size, so that reads past the file are caught too.
  const std::vector<uint8_t> file(data, data + size);
  tarkon::fuzzing::ParseWithEveryBase(
      [&](uint32_t base, std::span<uint8_t> buffer) {
        return tarkon::ParseElf(file, base, buffer, "fuzz.elf");
      },
      0x10000);
  return 0;
}

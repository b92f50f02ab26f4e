// Feeds arbitrary text to the S-record reader: it must never write outside its buffer,
// and a successful result must describe only bytes it could have stored.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "ReaderFuzzCheck.h"
#include "core/image/formats/SRecordReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tarkon::fuzzing::ParseWithEveryBase(
      [&](uint32_t base, std::span<uint8_t> buffer) {
        return tarkon::ParseSRecord(text, base, buffer, "fuzz");
      },
      0x2000);
  return 0;
}

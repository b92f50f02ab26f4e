// Feeds arbitrary text to the TI-TXT reader: it must never write outside its buffer,
// and a successful result must describe only bytes it could have stored.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/image/formats/TiTxtReader.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void ParseInto(std::string_view text, uint32_t base, std::size_t size) {
  // Exactly sized, so that AddressSanitizer catches any write past the end.
  std::vector<uint8_t> buffer(size, 0x5A);
  const tarkon::LoadResult result = tarkon::ParseTiTxt(text, base, buffer, "fuzz");
  Check(result.ok == result.error.empty());
  if (result.ok && result.hasData) {
    Check(result.start >= base && result.start <= result.end);
    Check(uint64_t{result.end} - base < size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ParseInto(text, 0, 0x2000);
  ParseInto(text, 0x08000000, 128);
  ParseInto(text, 0xFFFFFFF0, 32);
  return 0;
}

#include "core/image/formats/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <new>
#include <system_error>

#include "core/image/formats/ImageSink.h"
#include "core/base/Format.h"

namespace tarkon::formats {
namespace {

std::string FileError(const std::filesystem::path& name, const char* what,
                      const std::error_code& code) {
  return Format("%s: %s (%s)", DisplayName(name).c_str(), what, code.message().c_str());
}

std::error_code LastError() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

// Opens the file and gives its size; the size query also turns away directories and other
// things that are not plain files.
bool Open(const std::filesystem::path& name, std::ifstream& in, uint64_t& size,
          std::string& error) {
  std::error_code code;
  size = std::filesystem::file_size(name, code);
  if (code) {
    error = FileError(name, "cannot open the file", code);
    return false;
  }
  errno = 0;
  in.open(name, std::ios::binary);
  if (!in) {
    error = FileError(name, "cannot open the file", LastError());
    return false;
  }
  return true;
}

bool ReadInto(const std::filesystem::path& name, std::ifstream& in, char* out, uint64_t count,
              std::string& error) {
  errno = 0;
  in.read(out, static_cast<std::streamsize>(count));
  if (static_cast<uint64_t>(in.gcount()) != count) {
    error = FileError(name, "cannot read the file", LastError());
    return false;
  }
  return true;
}

}  // namespace

std::string DisplayName(const std::filesystem::path& name) {
  return name.filename().string();
}

bool ReadWholeFile(const std::filesystem::path& name, std::string& text, std::string& error) {
  std::ifstream in;
  uint64_t size = 0;
  if (!Open(name, in, size, error)) return false;
  try {
    text.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    error = Format("%s: the file is too large to read", DisplayName(name).c_str());
    return false;
  }
  return ReadInto(name, in, text.data(), size, error);
}

bool ReadFilePrefix(const std::filesystem::path& name, std::span<uint8_t> destination,
                    uint64_t& fileSize, std::string& error) {
  std::ifstream in;
  if (!Open(name, in, fileSize, error)) return false;
  const uint64_t count = std::min<uint64_t>(fileSize, destination.size());
  return ReadInto(name, in, reinterpret_cast<char*>(destination.data()), count, error);
}

LoadResult ParseTextFile(const std::filesystem::path& name, uint32_t base,
                         std::span<uint8_t> buffer, TextParser parse) {
  std::string text;
  std::string error;
  if (!ReadWholeFile(name, text, error)) return Failure(std::move(error));
  return parse(text, base, buffer, DisplayName(name));
}

}  // namespace tarkon::formats

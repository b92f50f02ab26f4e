/*
 * Opens files for the image readers and turns system errors into messages that name the file. Both
 * ways in, a prefix read into memory and a line-by-line parse, start with OpenInputFile, which
 * gets the size before it opens the stream. The text path then wraps the stream in a
 * FileLineReader and hands it to the format's parser.
 */
#include "core/image/formats/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "core/base/Format.h"
#include "core/image/formats/ImageSink.h"

namespace tarkon::formats {
namespace {

std::string FileError(const std::filesystem::path& name, const char* what,
                      const std::error_code& code) {
  return Format("%s: %s (%s)", DisplayName(name).c_str(), what, code.message().c_str());
}

// EIO stands in when errno is still 0, so a failure never reads as success.
std::error_code LastError() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

}  // namespace

// The size query also turns away directories and other things that are not plain files.
bool OpenInputFile(const std::filesystem::path& name, std::ifstream& in, uint64_t& size,
                   std::string& error) {
  std::error_code code;
  size = std::filesystem::file_size(name, code);
  if (code) {
    error = FileError(name, "cannot open the file", code);
    return false;
  }
  // Cleared so that an old error is not reported for this open.
  errno = 0;
  in.open(name, std::ios::binary);
  if (!in) {
    error = FileError(name, "cannot open the file", LastError());
    return false;
  }
  return true;
}

namespace {

bool ReadInto(const std::filesystem::path& name, std::ifstream& in, char* out, uint64_t count,
              std::string& error) {
  errno = 0;
  in.read(out, static_cast<std::streamsize>(count));
  // A short read counts as failure, for instance when the file shrank after its size was taken.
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

bool ReadFilePrefix(const std::filesystem::path& name, std::span<uint8_t> destination,
                    uint64_t& fileSize, std::string& error) {
  std::ifstream in;
  if (!OpenInputFile(name, in, fileSize, error)) return false;
  // A file smaller than the destination leaves the rest of it untouched; fileSize still reports
  // the full size, so the caller can tell a larger file.
  const uint64_t count = std::min<uint64_t>(fileSize, destination.size());
  return ReadInto(name, in, reinterpret_cast<char*>(destination.data()), count, error);
}

LoadResult ParseTextFile(const std::filesystem::path& name, uint32_t base,
                         std::span<uint8_t> buffer, TextParser parse) {
  return ParseTextFile(name, ImageSink(buffer, base), parse);
}

LoadResult ParseTextFile(const std::filesystem::path& name, const ImageSink& sink,
                         TextParser parse) {
  std::ifstream in;
  uint64_t size = 0;
  std::string error;
  if (!OpenInputFile(name, in, size, error)) return Failure(std::move(error));
  const std::string displayName = DisplayName(name);
  // The stream and the name are locals, so the parser must finish with them before it returns.
  FileLineReader lines(in, displayName);
  return parse(lines, sink, displayName);
}

}  // namespace tarkon::formats

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

#include "core/base/Format.h"
#include "core/image/formats/ImageSink.h"
#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/WholeFile.h"

namespace tarkon {
namespace {

std::string SaveError(const std::filesystem::path& name, const std::string& reason) {
  return Format("%s: %s", formats::DisplayName(name).c_str(), reason.c_str());
}

std::string ErrnoText() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category()).message();
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A new file beside the target, created exclusively so that nothing else is overwritten. Its
// name is short whatever the target's, so a target name of up to 255 bytes still has one.
bool CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary,
                     FileHandle& file) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = target.parent_path() / Format(".tk%08X.tmp", static_cast<unsigned>(entropy()));
    errno = 0;
    file.reset(std::fopen(temporary.string().c_str(), "wbx"));
    if (file || errno != EEXIST) return static_cast<bool>(file);
  }
  return false;
}

// The file a save writes: a symbolic link is followed to its target (also one that does not
// exist yet), so the link stays a link. A loop of links is left to the open, which names it.
std::filesystem::path FollowLinks(const std::filesystem::path& name) {
  std::filesystem::path target = name;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code code;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, code))) break;
    const std::filesystem::path link = std::filesystem::read_symlink(target, code);
    if (code) break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target;
}

// Writes straight into a file that must not be replaced: a FIFO, a device such as /dev/stdout.
bool WriteInPlace(const std::filesystem::path& name, std::span<const uint8_t> bytes,
                  std::string& error) {
  errno = 0;
  FileHandle file(std::fopen(name.string().c_str(), "wb"));
  bool written = file != nullptr &&
                 std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                 std::fflush(file.get()) == 0;
  std::string reason = written ? std::string() : ErrnoText();
  if (file != nullptr && std::fclose(file.release()) != 0 && written) {
    written = false;
    reason = ErrnoText();
  }
  if (!written) error = SaveError(name, "cannot write the file (" + reason + ")");
  return written;
}

}  // namespace

LoadResult DoOpenFile_BIN_Routine(const std::filesystem::path& name,
                                  std::span<uint8_t> destination) {
  uint64_t size = 0;
  std::string error;
  if (!formats::ReadFilePrefix(name, destination, size, error)) {
    return formats::Failure(std::move(error));
  }
  LoadResult result;
  result.ok = true;
  const uint64_t stored = std::min<uint64_t>(size, destination.size());
  result.outsideBytes = size - stored;
  if (stored != 0) {
    result.hasData = true;
    result.start = 0;
    result.end = static_cast<uint32_t>(stored - 1);
  }
  return result;
}

bool DoSaveToBinaryFile(const std::filesystem::path& name, std::span<const uint8_t> buffer,
                        uint32_t first, uint32_t last, std::string& error) {
  if (first > last) {
    error =
        SaveError(name, Format("nothing to save, the range 0x%X to 0x%X is empty", first, last));
    return false;
  }
  if (last >= buffer.size()) {
    error = SaveError(name, Format("cannot save up to offset 0x%X, the image ends at 0x%zX", last,
                                   buffer.size() - 1));
    return false;
  }

  const std::size_t count = std::size_t{last} - first + 1;
  // The kernel follows the links to an existing file, magic ones such as /dev/stdout too; a
  // link to a file not there yet is followed here.
  std::error_code statusCode;
  const auto status = std::filesystem::status(name, statusCode);
  if (std::filesystem::is_directory(status)) {
    error = SaveError(name, "cannot write the file (it is a directory)");
    return false;
  }
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return WriteInPlace(name, buffer.subspan(first, count), error);
  }
  std::error_code canonicalCode;
  std::filesystem::path target = std::filesystem::exists(status)
                                     ? std::filesystem::canonical(name, canonicalCode)
                                     : FollowLinks(name);
  if (canonicalCode) target = name;

  std::filesystem::path temporary;
  FileHandle file;
  if (!CreateTemporary(target, temporary, file)) {
    error = SaveError(name, "cannot write the file (" + ErrnoText() + ")");
    return false;
  }
  errno = 0;
  bool written = std::fwrite(buffer.data() + first, 1, count, file.get()) == count &&
                 std::fflush(file.get()) == 0;
  std::string reason = written ? std::string() : ErrnoText();
  if (std::fclose(file.release()) != 0 && written) {
    written = false;
    reason = ErrnoText();
  }
  std::error_code code;
  if (written) {
    std::filesystem::rename(temporary, target, code);
    if (!code) return true;
    reason = code.message();
  }
  std::filesystem::remove(temporary, code);
  error = SaveError(name, "cannot write the file (" + reason + ")");
  return false;
}

void InitialDataBuffer(std::span<uint8_t> buffer, uint32_t lastRow, uint8_t fill) {
  const uint64_t bytes = std::min<uint64_t>((uint64_t{lastRow} + 1) * 16, buffer.size());
  std::fill_n(buffer.begin(), static_cast<std::size_t>(bytes), fill);
}

}  // namespace tarkon

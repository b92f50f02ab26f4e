#include "core/image/formats/SafeSave.h"

#include <cerrno>
#include <memory>
#include <random>
#include <system_error>

#include "core/base/Format.h"
#include "core/image/formats/WholeFile.h"

namespace tarkon::formats {
namespace {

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

// Runs the writer on an open stream, flushes and closes it; the reason of a failure in reason.
bool WriteAndClose(FileHandle file, const ContentWriter& write, std::string& reason) {
  // Large pieces: converting writes tens of megabytes.
  std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 16);
  errno = 0;
  bool written = write(file.get()) && std::fflush(file.get()) == 0;
  reason = written ? std::string() : ErrnoText();
  if (std::fclose(file.release()) != 0 && written) {
    written = false;
    reason = ErrnoText();
  }
  return written;
}

}  // namespace

std::string SaveError(const std::filesystem::path& name, const std::string& reason) {
  return Format("%s: %s", DisplayName(name).c_str(), reason.c_str());
}

bool SaveFile(const std::filesystem::path& name, const ContentWriter& write, std::string& error) {
  // The kernel follows the links to an existing file, magic ones such as /dev/stdout too; a
  // link to a file not there yet is followed here.
  std::error_code statusCode;
  const auto status = std::filesystem::status(name, statusCode);
  if (std::filesystem::is_directory(status)) {
    error = SaveError(name, "cannot write the file (it is a directory)");
    return false;
  }
  std::string reason;
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    errno = 0;
    FileHandle file(std::fopen(name.string().c_str(), "wb"));
    if (file == nullptr) {
      reason = ErrnoText();
    } else if (WriteAndClose(std::move(file), write, reason)) {
      return true;
    }
    error = SaveError(name, "cannot write the file (" + reason + ")");
    return false;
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
  bool written = WriteAndClose(std::move(file), write, reason);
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

}  // namespace tarkon::formats

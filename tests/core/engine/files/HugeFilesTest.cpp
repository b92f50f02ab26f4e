// A 1 GB file (sparse: it takes no disk space) of every kind is refused, or loaded as far as the
// image goes, having read only a bounded part of it: readers stream, and a text line longer
// than any valid record stops the file at once. The bytes read come from the kernel's own
// count (/proc/self/io, rchar); the peak memory from a child process that loads the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "core/engine/DataFiles.h"
#include "core/engine/ProjectFile.h"
#include "core/image/files/FilesBench.h"

namespace tarkon {
namespace {

namespace fs = std::filesystem;
using DataFiles = testing::FilesBench;

constexpr off_t kHugeSize = off_t{1} << 30;
constexpr uint64_t kReadLimit = 1 << 20;  // far below the file, far above a reader's buffers

bool MakeSparse(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (fd < 0) return false;
  const bool sized = ::ftruncate(fd, kHugeSize) == 0;
  ::close(fd);
  return sized;
}

// Bytes this process has read through read() and its kin so far.
uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

struct HugeCase {
  const char* file;
  bool project;
  bool loads;         // a binary loads as far as the image goes
  const char* error;  // the start of the refusal (log line or message box)
};

void PrintTo(const HugeCase& c, std::ostream* os) {
  *os << c.file;
}

// The parameter base first: the bench is megabytes large, too far an offset for the
// sanitizer's type check.
class HugeFiles : public ::testing::WithParamInterface<HugeCase>, public DataFiles {
 protected:
  bool Load(const fs::path& file) {
    return GetParam().project ? LoadProjectFile(engine, file).ok : LoadObjectFile(engine, file).ok;
  }
};

TEST_P(HugeFiles, AreReadOnlyAsFarAsTheyCanBeUsed) {
  const HugeCase& c = GetParam();
  if (!fs::exists("/proc/self/io")) GTEST_SKIP() << "no /proc/self/io to count the bytes read";
  Choose(true, "STM8S105C6");
  const fs::path file = dir / c.file;
  ASSERT_TRUE(MakeSparse(file));

  const auto mark = LogMark();
  presenter.information.clear();
  const uint64_t before = BytesRead();
  const bool loaded = Load(file);
  const uint64_t read = BytesRead() - before;
  RecordProperty("bytesRead", std::to_string(read));
  EXPECT_EQ(loaded, c.loads);
  EXPECT_LT(read, kReadLimit) << "bytes read";
  if (!c.loads) {
    const std::string refusal =
        c.project ? (presenter.information.empty() ? std::string() : presenter.information.back())
                  : LineStartingWith(mark, "读取文件失败：");
    EXPECT_TRUE(refusal.starts_with(c.error)) << refusal;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HugeFiles,
    ::testing::Values(
        HugeCase{"big.hex", false, false,
                 "读取文件失败：big.hex, line 1: the line is longer than any valid record"},
        HugeCase{"big.s19", false, false,
                 "读取文件失败：big.s19, line 1: the line is longer than any valid record"},
        HugeCase{"big.txt", false, false,
                 "读取文件失败：big.txt, line 1: the line is longer than any valid record"},
        HugeCase{"big.elf", false, false,
                 "读取文件失败：big.elf: not an ELF file (the ELF signature is missing)"},
        HugeCase{"big.prj", true, false, "Not Valid Tarkonxx Project File"},
        HugeCase{"big.bin", false, true, ""}),
    [](const ::testing::TestParamInfo<HugeCase>& param) {
      std::string name = param.param.file;
      return name.substr(name.find('.') + 1);
    });

// Peak memory of a child that loads the file, against a limit far below the file's size.
TEST_F(DataFiles, AHugeTextFileIsRefusedInBoundedMemory) {
  Choose(true, "STM8S105C6");
  const fs::path file = dir / "big.hex";
  ASSERT_TRUE(MakeSparse(file));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(LoadObjectFile(engine, file) ? 1 : 0);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the file was refused";
  RecordProperty("peakResidentKB", std::to_string(usage.ru_maxrss));
  EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "peak resident set in KB";
}

}  // namespace
}  // namespace tarkon

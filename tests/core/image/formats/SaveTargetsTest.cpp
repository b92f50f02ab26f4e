// What a save writes when its name is not a plain file: the target of a symbolic link (the link
// stays), a FIFO or a device directly (the node stays), and names up to the longest a file
// system takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/TempDir.h"

namespace tarkon {
namespace {

namespace fs = std::filesystem;
using scratch::PseudoRandomBytes;
using scratch::ReadBytes;
using scratch::TempDir;

enum class Expect { File, LinkKept, DeviceKept };

struct SaveTarget {
  const char* name;
  // Prepares the directory and gives the name the save is handed and the file the bytes must
  // reach (empty: they cannot be read back, as from /dev/null).
  std::pair<fs::path, fs::path> (*prepare)(const TempDir& dir);
  Expect expect;
};

void PrintTo(const SaveTarget& t, std::ostream* os) {
  *os << t.name;
}

const SaveTarget kTargets[] = {
    {"LinkToAFile",
     [](const TempDir& dir) {
       const fs::path target = dir.Write("real.bin", "old");
       fs::create_symlink("real.bin", dir / "link.bin");
       return std::make_pair(dir / "link.bin", target);
     },
     Expect::LinkKept},
    {"LinkToAFileNotThereYet",
     [](const TempDir& dir) {
       fs::create_symlink(dir / "new.bin", dir / "link.bin");
       return std::make_pair(dir / "link.bin", dir / "new.bin");
     },
     Expect::LinkKept},
    {"LinkToALinkInAnotherDirectory",
     [](const TempDir& dir) {
       fs::create_directories(dir / "sub");
       const fs::path target = dir.Write("sub/real.bin", "old");
       fs::create_symlink("real.bin", dir / "sub" / "inner");
       fs::create_symlink("sub/inner", dir / "link.bin");
       return std::make_pair(dir / "link.bin", target);
     },
     Expect::LinkKept},
    {"CharacterDevice",
     [](const TempDir&) { return std::make_pair(fs::path("/dev/null"), fs::path()); },
     Expect::DeviceKept},
    {"NameOf243Bytes",
     [](const TempDir& dir) {
       const fs::path file = dir / (std::string(239, 'n') + ".bin");
       return std::make_pair(file, file);
     },
     Expect::File},
    {"NameOf255Bytes",
     [](const TempDir& dir) {
       const fs::path file = dir / (std::string(251, 'n') + ".bin");
       return std::make_pair(file, file);
     },
     Expect::File},
};

class SaveTargets : public ::testing::TestWithParam<SaveTarget> {};

TEST_P(SaveTargets, WriteWhereTheNameLeads) {
  const SaveTarget& t = GetParam();
  TempDir dir;
  const auto [name, reached] = t.prepare(dir);
  const auto image = PseudoRandomBytes(256, 31);
  std::string error;
  ASSERT_TRUE(DoSaveToBinaryFile(name, image, 16, 143, error)) << error;
  const std::vector<uint8_t> saved(image.begin() + 16, image.begin() + 144);
  if (!reached.empty()) {
    EXPECT_EQ(ReadBytes(reached), saved);
  }
  switch (t.expect) {
    case Expect::LinkKept:
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(name)));
      break;
    case Expect::DeviceKept:
      EXPECT_TRUE(fs::is_character_file(name));
      break;
    case Expect::File:
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
      break;
  }
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Names, SaveTargets, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<SaveTarget>& param) {
                           return param.param.name;
                         });

// A FIFO is written, not replaced by a file: the reader at its other end gets the bytes.
TEST(SaveTargets, AFifoIsWrittenThroughAndStaysAFifo) {
  TempDir dir;
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> received;
  std::thread reader([&] {
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    if (fd < 0) return;
    uint8_t buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      received.insert(received.end(), buffer, buffer + n);
    }
    ::close(fd);
  });
  const auto image = PseudoRandomBytes(128, 32);
  std::string error;
  const bool saved = DoSaveToBinaryFile(fifo, image, 0, 127, error);
  reader.join();
  EXPECT_TRUE(saved) << error;
  EXPECT_EQ(received, image);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
}  // namespace tarkon

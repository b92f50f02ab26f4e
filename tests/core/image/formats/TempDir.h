// A scratch directory for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tarkon::scratch {

class TempDir {
 public:
  TempDir() {
    // Two random draws name the directory, so test processes running side by side do not share
    // one. An existing directory would be accepted without an error.
    std::random_device entropy;
    m_path = std::filesystem::temp_directory_path() /
             ("tarkon-formats-" + std::to_string(entropy()) + std::to_string(entropy()));
    std::filesystem::create_directories(m_path);
  }
  ~TempDir() {
    // The error_code overload reports failure instead of throwing, since an exception leaving a
    // destructor ends the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  // The object owns the directory; a copy would remove it while the original still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

  std::filesystem::path Write(std::string_view name, std::string_view contents) const {
    const auto file = m_path / name;
    // Binary mode keeps line endings as given. A subdirectory in the name must already exist,
    // because the stream creates none.
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << file;
    return file;
  }

  std::filesystem::path Write(std::string_view name, const std::vector<uint8_t>& bytes) const {
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  std::filesystem::path m_path;
};

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  // A file that cannot be opened gives an empty vector, not an error.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same pseudo-random bytes on every run and every machine.
inline std::vector<uint8_t> PseudoRandomBytes(std::size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(count);
  // The standard fixes the output of mt19937 but not that of its distributions, hence the plain
  // shift.
  for (auto& byte : bytes) byte = static_cast<uint8_t>(generator() >> 24);
  return bytes;
}

// Index of the first difference of two equal-length images, or -1.
inline long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) return static_cast<long>(i);
  }
  // When one image is a prefix of the other, the shorter length is the answer: sizes 3 and 5 give
  // 3.
  return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

}  // namespace tarkon::scratch

// Files whose names are not valid UTF-8, made by their bytes in a test's scratch folder. Qt's
// QTemporaryDir reads such a name back with U+FFFD and cannot remove it, so these are removed by
// their bytes when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace tarkon::testfiles {

class ByteNamedFiles {
 public:
  explicit ByteNamedFiles(std::string folder) : m_folder(std::move(folder)) {}
  ~ByteNamedFiles() {
    std::error_code error;
    for (const std::string& path : m_paths) std::filesystem::remove_all(path, error);
  }
  ByteNamedFiles(const ByteNamedFiles&) = delete;
  ByteNamedFiles& operator=(const ByteNamedFiles&) = delete;

  // The path of the name in the folder, removed at the end (a file or folder made elsewhere).
  std::string Path(const std::string& name) {
    m_paths.push_back(m_folder + '/' + name);
    return m_paths.back();
  }
  // A file of these bytes; its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

 private:
  std::string m_folder;
  std::vector<std::string> m_paths;
};

}  // namespace tarkon::testfiles

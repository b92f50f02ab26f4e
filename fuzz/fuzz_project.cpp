// Loads arbitrary bytes as a project file into a started engine: no crash, no hang, whatever
// the lines say (family, chip sizes, serial-number texts, option bytes).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "core/engine/Engine.h"
#include "core/engine/ProjectFile.h"

namespace {

class NullLink : public tarkon::Link {
 public:
  void Write(std::span<const uint8_t>) override {}
  bool IsOpen() const override { return false; }
  bool Open(std::string_view, std::string&) override { return false; }
  void Close() override {}
};

const std::filesystem::path& ProjectPath() {
  static const std::filesystem::path path = [] {
    std::random_device entropy;
    return std::filesystem::temp_directory_path() /
           ("tarkon-fuzz-" + std::to_string(entropy()) + ".prj");
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  {
    std::ofstream out(ProjectPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  NullLink link;
  tarkon::Presenter presenter;  // answers No to the relocation question
  tarkon::EngineEvents events;
  const auto engine = std::make_unique<tarkon::Engine>(link, presenter, events);
  engine->FormShow();
  tarkon::LoadProjectFile(*engine, ProjectPath());
  std::error_code ignored;
  std::filesystem::remove(ProjectPath(), ignored);
  return 0;
}

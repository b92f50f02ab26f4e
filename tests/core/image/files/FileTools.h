// Reference files made by independent tools at test time: srec_cat (Debian package srecord)
// for Intel HEX, S-records and TI-TXT, and the host's binutils (as, ld, objcopy) for ELF.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/image/formats/TempDir.h"
#include "core/base/Format.h"

namespace tarkon::filetools {

inline bool ToolInstalled(const char* tool) {
  return std::system(Format("command -v %s >/dev/null 2>&1", tool).c_str()) == 0;
}

// Stops the test with a clear message when a tool that makes its reference files is missing.
#define TARKON_REQUIRE_TOOL(tool, package)                                               \
  ASSERT_TRUE(::tarkon::filetools::ToolInstalled(tool))                                  \
      << tool << " is missing: it writes the reference files of this test. Install the " \
      << "Debian package " << package << " (scripts/install-deps.sh does)."

inline bool Run(const std::string& command) {
  const std::string quiet = command + " >/dev/null 2>&1";
  const bool ok = std::system(quiet.c_str()) == 0;
  EXPECT_TRUE(ok) << "failed: " << command;
  return ok;
}

struct Piece {
  uint32_t address;
  std::vector<uint8_t> bytes;
};

// srec_cat writes the pieces at their addresses; format is srec_cat's output option, e.g.
// "-intel -output_block_size=16", "-motorola", "-ti-txt".
inline bool SrecCat(const scratch::TempDir& dir, const std::vector<Piece>& pieces,
                    const std::filesystem::path& output, const std::string& format) {
  std::string command = "srec_cat";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto input = dir.Write("piece" + std::to_string(i) + ".raw", pieces[i].bytes);
    command += Format(" '%s' -binary -offset 0x%X", input.c_str(), pieces[i].address);
  }
  command += Format(" -o '%s' %s", output.c_str(), format.c_str());
  return Run(command);
}

inline std::string SlurpText(const std::filesystem::path& file) {
  const auto bytes = scratch::ReadBytes(file);
  return {bytes.begin(), bytes.end()};
}

}  // namespace tarkon::filetools

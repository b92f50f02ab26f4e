// What a comparison saw, on the command line: verify and auto list the differences of the row
// the verification stopped at, read --compare reads the whole chip and lists them all (the
// first 100 as lines, every one in --json). The simulated chip keeps the object file except in
// 150 weak bytes spread over its flash, which read back inverted.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "core/base/Format.h"

namespace tarkon::clitest {
namespace {

constexpr uint32_t kFlashStart = 0x8000;
constexpr uint32_t kFlashBytes = 32 * 1024;  // STM8S105C6
constexpr uint32_t kWeakBytes = 150;

struct Difference {
  uint32_t address;
  unsigned file;
  unsigned chip;
};

class CompareWithChip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_sim = std::make_unique<SimProgram>(
        QStringList{"--weak-flash-bytes", QString::number(kWeakBytes)});
    s_files = std::make_unique<Files>();
    QByteArray data(kFlashBytes, '\0');
    uint32_t x = 12345;
    for (auto& byte : data) {
      x = x * 1103515245u + 12345u;
      byte = static_cast<char>(x >> 16);
    }
    s_data = data;
    s_files->Write("prog.bin", data);
    const CliResult program = RunCli(Args("program"));
    ASSERT_EQ(program.exitCode, 0) << program.out << program.err;
  }
  static void TearDownTestSuite() {
    s_sim.reset();
    s_files.reset();
  }

  static QStringList Args(const QString& command) {
    return {command,
            "--port",
            s_sim->port(),
            "--chip",
            "STM8S105C6",
            "--file",
            s_files->path("prog.bin")};
  }

  // The weak bytes sit in the middle of 150 equal parts of the flash.
  static std::vector<Difference> Expected() {
    std::vector<Difference> all;
    const uint32_t step = kFlashBytes / kWeakBytes;
    for (uint32_t k = 0; k < kWeakBytes; ++k) {
      const uint32_t at = k * step + step / 2;
      const auto file = static_cast<uint8_t>(s_data[static_cast<qsizetype>(at)]);
      all.push_back({kFlashStart + at, file, static_cast<uint8_t>(~file)});
    }
    return all;
  }

  static std::unique_ptr<SimProgram> s_sim;
  static std::unique_ptr<Files> s_files;
  static QByteArray s_data;
};

std::unique_ptr<SimProgram> CompareWithChip::s_sim;
std::unique_ptr<Files> CompareWithChip::s_files;
QByteArray CompareWithChip::s_data;

std::string Line(const Difference& d) {
  return Format("0x%08X   0x%02X  0x%02X", d.address, d.file, d.chip);
}

// The lines of text that list a difference, in order.
std::vector<std::string> ListedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("0x", 0) == 0 && line.find("   0x") == 10) lines.push_back(line);
  }
  return lines;
}

void ExpectJsonList(const nlohmann::json& list, const std::vector<Difference>& expected) {
  ASSERT_TRUE(list.is_array()) << list.dump();
  ASSERT_EQ(list.size(), expected.size()) << list.dump();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i]["address"], expected[i].address);
    EXPECT_EQ(list[i]["file"], expected[i].file);
    EXPECT_EQ(list[i]["chip"], expected[i].chip);
    EXPECT_EQ(list[i]["area"], "flash");
  }
}

TEST_F(CompareWithChip, VerifyAutoAndReadCompareListWhatTheySaw) {
  const std::vector<Difference> all = Expected();
  // The verification stops at the first row that differs: one weak byte lies in it.
  const std::vector<Difference> firstRow(all.begin(), all.begin() + 1);
  const std::vector<Difference> firstHundred(all.begin(), all.begin() + 100);
  struct Case {
    QStringList args;
    bool json;
    std::vector<Difference> listed;  // as lines of text, or in the JSON document
    const char* closing;             // the line after the list (text only)
  };
  const Case cases[] = {
      {Args("verify"), false, firstRow, "'read --compare' reads the whole chip"},
      {Args("verify") << "--json", true, firstRow, nullptr},
      {Args("auto"), false, firstRow, "'read --compare' reads the whole chip"},
      {Args("auto") << "--json", true, firstRow, nullptr},
      {Args("read") << "--compare", false, firstHundred,
       "150 bytes differ; the first 100 are listed"},
      {Args("read") << "--compare"
                    << "--json",
       true, all, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliResult run = RunCli(c.args);
    // A difference fails the chip, a compare's as a verification's.
    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    if (!c.json) {
      std::vector<std::string> expected;
      for (const Difference& d : c.listed) expected.push_back(Line(d));
      EXPECT_EQ(ListedLines(run.out), expected) << run.out;
      EXPECT_NE(run.out.find(c.closing), std::string::npos) << run.out;
      continue;
    }
    const nlohmann::json document = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << run.out;
    ExpectJsonList(document["differences"], c.listed);
    if (c.args.first() == "auto") {
      ExpectJsonList(document["chips"][0]["differences"], c.listed);
    }
    if (c.args.first() == "read") {
      EXPECT_EQ(document["differenceCount"], kWeakBytes);
    }
  }
}

TEST_F(CompareWithChip, ReadCompareLeavesNothingToSaveAndNeedsTheFile) {
  const CliResult saving = RunCli(Args("read") << "--compare"
                                               << "--save"
                                               << "x.bin");
  EXPECT_EQ(saving.exitCode, 2) << saving.err;
  EXPECT_NE(saving.err.find("--save and --save-eeprom do not go with it"), std::string::npos)
      << saving.err;

  const CliResult noFile =
      RunCli({"read", "--compare", "--port", s_sim->port(), "--chip", "STM8S105C6"});
  EXPECT_EQ(noFile.exitCode, 2) << noFile.err;
  EXPECT_NE(noFile.err.find("read --compare needs an object file"), std::string::npos)
      << noFile.err;
}

}  // namespace
}  // namespace tarkon::clitest

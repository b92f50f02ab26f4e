// auto on several ports at once, as a gang programmer: four simulated programmers, one failing
// a chip and one whose line drops mid-chip. The others go on; every chip that passed holds the
// image and its own serial number; the journal says which port did what.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>
#include <set>

#include "CliTestSupport.h"

namespace tarkon::clitest {
namespace {

// STM8S105C6: request 1 identifies, each chip takes 19 (see the batch tests), so request 21
// opens chip 2 and the line dropped after 25 requests goes in the middle of chip 2.
const QStringList kFailsChip2{"--result", "69", "--result-on", "21"};
const QStringList kHangsUpInChip2{"--hangup-after", "25"};

std::string Label(const SimProgram& sim) {
  return sim.port().mid(QStringLiteral("/dev/").size()).toStdString();
}

QByteArray SerialBytes(uint32_t serial) {
  return QByteArray::fromHex(QByteArray::number(serial, 16).rightJustified(8, '0'));
}

struct GangCase {
  const char* name;
  bool journal;
  // The number in each port's last chip (ports 0, 1 and 3: port 2's programmer is gone).
  uint32_t lastSerial[4];
};

std::string CaseName(const testing::TestParamInfo<GangCase>& param) {
  return param.param.name;
}

class Gang : public testing::TestWithParam<GangCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(files.Srec(
        {"-generate", "0x8000", "0x10000", "-repeat-string", "gang ", "-o", "prog.hex", "-intel"}));
    ASSERT_NO_FATAL_FAILURE(
        files.Srec({"prog.hex", "-intel", "-offset", "-0x8000", "-o", "prog.bin", "-binary"}));
  }
  Files files;
};

TEST_P(Gang, FourProgrammersOneFailingOneDroppingTheLine) {
  const GangCase& c = GetParam();
  SimProgram sims[4] = {SimProgram(), SimProgram(kFailsChip2), SimProgram(kHangsUpInChip2),
                        SimProgram()};
  QStringList args{"auto", "--chip",   "STM8S105C6", "--file", files.path("prog.hex"),
                   "--sn", "0x1000",   "--sn-addr",  "0xFFF0", "--count",
                   "3",    "--no-wait"};
  for (const SimProgram& sim : sims) args << "--port" << sim.port();
  if (c.journal) args << "--journal" << files.path("line.db");
  const CliResult run = RunCli(args);

  // The first failure decides: port 1's result code in round 2, ahead of port 2's hang-up.
  EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
  const std::string fails = Label(sims[1]);
  const std::string drops = Label(sims[2]);
  EXPECT_NE(run.out.find("[" + fails + "] Chip 2: failed"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[" + fails + "] Chip 3: passed"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[" + drops + "] Chip 2: failed"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[" + drops + "] Chip 3"), std::string::npos) << "it sat round 3 out";
  EXPECT_NE(run.out.find("[" + fails + "] 2 passed, 1 failed (chip 2: failed, result code 0x45)"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("[" + drops +
                         "] 1 passed, 1 failed (chip 2: line dropped), no programmer from round 3"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n9 passed, 2 failed\n"), std::string::npos) << run.out;

  // Every programmer still there holds the image with its last chip's number.
  const QByteArray image = files.Read("prog.bin");
  ASSERT_EQ(image.size(), 32 * 1024);
  for (const int i : {0, 1, 3}) {
    const QString save = files.path(QString("chip%1.bin").arg(i));
    const CliResult read =
        RunCli({"read", "--port", sims[i].port(), "--chip", "STM8S105C6", "--save", save});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    QByteArray expected = image;
    expected.replace(0x7FF0, 4, SerialBytes(c.lastSerial[i]));
    EXPECT_TRUE(files.Read(QString("chip%1.bin").arg(i)) == expected) << "port " << i;
  }
  // Among the chips that passed no number appears twice.
  std::multiset<std::string> passedNumbers;
  const std::regex passed(R"(\] Chip \d: passed, serial number (0x[0-9A-F]{8}))");
  for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), passed);
       it != std::sregex_iterator(); ++it) {
    passedNumbers.insert((*it)[1]);
  }
  EXPECT_EQ(passedNumbers.size(), 9u);
  EXPECT_EQ(std::set<std::string>(passedNumbers.begin(), passedNumbers.end()).size(), 9u);
  if (!c.journal) return;

  // The journal: a row per chip in the order the numbers were reserved, port by port.
  const CliResult csv = RunCli({"journal", files.path("line.db"), "--csv", "-"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  QList<QByteArray> rows = QByteArray::fromStdString(csv.out).trimmed().split('\n');
  ASSERT_EQ(rows.size(), 12) << "a header and 4 + 4 + 3 chips\n" << csv.out;
  rows.removeFirst();
  struct Row {
    int port;
    uint32_t serial;
    const char* state;
    const char* result;
  };
  const Row expected[] = {
      {0, 0x1000, "used", "passed"},       {1, 0x1001, "used", "passed"},
      {2, 0x1002, "used", "passed"},       {3, 0x1003, "used", "passed"},
      {0, 0x1004, "used", "passed"},       {1, 0x1005, "void", "failed"},
      {2, 0x1006, "void", "line dropped"}, {3, 0x1007, "used", "passed"},
      {0, 0x1008, "used", "passed"},       {1, 0x1009, "used", "passed"},
      {3, 0x100A, "used", "passed"},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const QList<QByteArray> f = rows[static_cast<int>(i)].split(',');
    ASSERT_EQ(f.size(), 21) << rows[static_cast<int>(i)].toStdString();
    const Row& e = expected[i];
    EXPECT_EQ(f[4], sims[e.port].port().toUtf8()) << "row " << i;
    EXPECT_EQ(f[10],
              QByteArray("0x") + QByteArray::number(e.serial, 16).toUpper().rightJustified(8, '0'))
        << "row " << i;
    EXPECT_EQ(f[11], e.state) << "row " << i;
    EXPECT_EQ(f[12], e.result) << "row " << i;
  }
}

// Without a journal the ports share the run's own sequence; a number whose chip did not pass
// goes to the next chip started, as with one programmer, but never to two chips that passed.
INSTANTIATE_TEST_SUITE_P(Sequences, Gang,
                         testing::Values(GangCase{"Journal", true, {0x1008, 0x1009, 0, 0x100A}},
                                         GangCase{"InProcess", false, {0x1005, 0x1006, 0, 0x1008}}),
                         CaseName);

TEST(GangJson, SimulatedProgrammersListEachPortsChips) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x9000", "-repeat-string", "json ", "-o", "prog.hex", "-intel"}));
  const CliResult run =
      RunCli({"auto", "--simulate", "--ports", "3", "--chip", "STM8S105C6", "--file",
              files.path("prog.hex"), "--count", "2", "--no-wait", "--sn", "7", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json document = nlohmann::json::parse(run.out);
  EXPECT_EQ(document.value("outcome", ""), "passed");
  EXPECT_EQ(document.value("passed", 0), 6);
  ASSERT_EQ(document["ports"].size(), 3u) << run.out;
  std::set<std::string> serials;
  for (std::size_t p = 0; p < 3; ++p) {
    const nlohmann::json& port = document["ports"][p];
    EXPECT_EQ(port.value("port", ""), "sim" + std::to_string(p + 1));
    EXPECT_EQ(port.value("path", "").rfind("/dev/pts/", 0), 0u) << port.dump();
    ASSERT_EQ(port["chips"].size(), 2u);
    for (const nlohmann::json& chip : port["chips"]) {
      EXPECT_EQ(chip.value("result", ""), "passed");
      serials.insert(chip.value("serialNumber", ""));
    }
  }
  // Round by round, port by port: 7 to 12.
  EXPECT_EQ(serials, (std::set<std::string>{"0x00000007", "0x00000008", "0x00000009", "0x0000000A",
                                            "0x0000000B", "0x0000000C"}));
  EXPECT_NE(run.err.find("[sim3] Chip 2: passed, serial number 0x0000000C"), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace tarkon::clitest

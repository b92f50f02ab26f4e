// Bad input is refused with one line naming the file, and nothing reaches the programmer;
// a project file sets the whole job up; a name that is not valid UTF-8 opens by its bytes.
#include <gtest/gtest.h>

#include <QThread>
#include <cstdio>

#include "CliTestSupport.h"
#include "support/ByteNamedFiles.h"

namespace tarkon::clitest {
namespace {

struct BadInput {
  const char* name;
  QStringList options;  // {dir} stands for the scratch directory
  const char* named;    // what the error line must name
  const char* reason;   // and a piece of its reason
};

void PrintTo(const BadInput& bad, std::ostream* os) {
  *os << bad.name;
}

class RefusedInput : public testing::TestWithParam<BadInput> {};

TEST_P(RefusedInput, NamesTheFileAndSendsNothing) {
  const BadInput& bad = GetParam();
  Files files;
  files.Write("corrupt.hex", ":10800000000102030405060708090A0B0C0D0E0FF8\n:0480100011ZZ\n");
  files.Write("good.hex", ":04800000DEADBEEF44\n:00000001FF\n");
  files.Write("prog.s29", "S00600004844521B\n");
  files.Write("end.hex", ":00000001FF\n");
  files.Write("empty.bin", "");
  SimProgram sim;
  QStringList args{"auto", "--port", sim.port()};
  for (QString option : bad.options) args << option.replace("{dir}", files.path("."));
  const CliResult run = RunCli(args);
  EXPECT_EQ(run.exitCode, 6) << run.out << run.err;
  EXPECT_NE(run.err.find(bad.named), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(bad.reason), std::string::npos) << run.err;
  EXPECT_EQ(Count(run.err, "\n"), 1) << "one line: " << run.err;

  // The simulator logs every frame it gets; give it time to have seen any.
  QThread::msleep(300);
  EXPECT_EQ(sim.log().find('#'), std::string::npos) << sim.log();
  // Its log works: a connection now shows as request #1.
  ASSERT_EQ(RunCli({"identify", "--port", sim.port()}).exitCode, 0);
  QThread::msleep(300);
  EXPECT_NE(sim.log().find("#1 identify"), std::string::npos) << sim.log();
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedInput,
    testing::Values(
        BadInput{"CorruptHexLine",
                 {"--chip", "STM8S105C6", "--file", "{dir}/corrupt.hex"},
                 "corrupt.hex",
                 "line 2"},
        BadInput{"UnknownExtension",
                 {"--chip", "STM8S105C6", "--file", "{dir}/prog.s29"},
                 "prog.s29",
                 "无效的文件格式"},
        BadInput{"MissingObject",
                 {"--chip", "STM8S105C6", "--file", "{dir}/absent.hex"},
                 "absent.hex",
                 "cannot open"},
        BadInput{
            "CorruptEeprom",
            {"--chip", "STM8S105C6", "--file", "{dir}/good.hex", "--eeprom", "{dir}/corrupt.hex"},
            "EEPROM file",
            "line 2"},
        BadInput{"OptionFileWithoutData",
                 {"--chip", "STM8S105C6", "--file", "{dir}/good.hex", "--options", "{dir}/end.hex"},
                 "option-byte file",
                 "end.hex: the file holds no data"},
        BadInput{
            "EmptyEepromFile",
            {"--chip", "STM8S105C6", "--file", "{dir}/good.hex", "--eeprom", "{dir}/empty.bin"},
            "EEPROM file",
            "empty.bin: the file holds no data"},
        BadInput{"MissingProject", {"--project", "{dir}/absent.prj"}, "absent.prj", "absent.prj"}),
    [](const testing::TestParamInfo<BadInput>& param) { return std::string(param.param.name); });

// The lines of a project for an STM8S105C6 (series 0xD6, position 10, 32 KB, 1 KB EEPROM).
QByteArray Stm8Project(const QString& objectPath, const QStringList& serialNumber = {}) {
  QStringList lines{";TarkonSTx Project File V1!",
                    "STM8xx",
                    "STM8S105C6",
                    "0",
                    "1024",
                    "32",
                    "0",
                    "214",
                    "10",
                    "ROM=32",
                    "EEP=1024",
                    "EnPrg EEP=Ture",
                    "Prog I/F =5V"};
  const QStringList rest{"Number Control is Diabled!", objectPath, "End of File!"};
  lines += serialNumber.isEmpty() ? QStringList{"S/N is Disabled!"}
                                  : QStringList{"S/N is Enabled!", "1"} + serialNumber;
  lines += rest;
  return (lines.join("\r\n") + "\r\n").toLocal8Bit();
}

TEST(Project, SetsUpTheJobForAnAutomaticRun) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x9000", "-repeat-string", "prj ", "-o", "prog.hex", "-intel"}));
  files.Write("job.prj", Stm8Project(files.path("prog.hex")));
  const CliResult run = RunCli({"auto", "--simulate", "--project", files.path("job.prj")});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("> Load Object File:" + files.path("prog.hex").toStdString()),
            std::string::npos);
  EXPECT_NE(run.out.find(">芯片 ：写Option Byte操作成功！"), std::string::npos);
}

// Serial-number settings a chip cannot take are bad input, found before the programmer is
// contacted: nothing reaches the simulator.
TEST(Project, SerialNumbersNoChipCanTakeAreBadInput) {
  Files files;
  files.Write("prog.hex", ":04800000DEADBEEF44\n:00000001FF\n");
  const struct {
    QStringList serialNumber;  // SNEdit, GainEdit, AddrEdit
    const char* error;
  } cases[] = {
      {{"zzz", "1", "0xFFF0"}, "line 16"},
      {{"0x1", "0", "0xFFF0"}, "line 17"},
      {{"0x1", "1", "0xFFFE"}, "line 18"},
  };
  SimProgram sim;
  for (const auto& c : cases) {
    files.Write("job.prj", Stm8Project(files.path("prog.hex"), c.serialNumber));
    const CliResult run =
        RunCli({"auto", "--port", sim.port(), "--project", files.path("job.prj")});
    EXPECT_EQ(run.exitCode, 6) << run.out << run.err;
    EXPECT_NE(run.err.find(std::string("工程文件第 ") + (c.error + 5) + " 行"), std::string::npos)
        << run.err;
  }
  QThread::msleep(300);
  EXPECT_EQ(sim.log().find('#'), std::string::npos) << sim.log();
}

TEST(Project, MovedObjectFileIsBadInputUnlessGivenAnew) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x9000", "-repeat-string", "prj ", "-o", "prog.hex", "-intel"}));
  files.Write("job.prj", Stm8Project(files.path("moved.hex")));
  const CliResult refused = RunCli({"program", "--simulate", "--project", files.path("job.prj")});
  EXPECT_EQ(refused.exitCode, 6) << refused.out << refused.err;
  EXPECT_NE(refused.err.find("job.prj"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("not found"), std::string::npos) << refused.err;

  const CliResult replaced = RunCli({"program", "--simulate", "--project", files.path("job.prj"),
                                     "--file", files.path("prog.hex")});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.out << replaced.err;
  EXPECT_NE(replaced.out.find(">芯片 ：编程操作成功！"), std::string::npos);
}

// Names that are not valid UTF-8 (a Latin-1 byte) open by their bytes: an object file named by
// --file, and a project named by --project whose object file has such a name too.
TEST(Input, NamesThatAreNotUtf8OpenByTheirBytes) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x9000", "-repeat-string", "caf ", "-o", "prog.hex", "-intel"}));
  testfiles::ByteNamedFiles named(files.path(".").toStdString());
  const std::string object = named.Path("caf\xE9.hex");
  ASSERT_EQ(std::rename(files.path("prog.hex").toStdString().c_str(), object.c_str()), 0);
  QByteArray text = Stm8Project("OBJECT");
  text.replace("OBJECT", QByteArray::fromStdString(object));
  const std::string project = named.Write("caf\xE9.prj", text.toStdString());

  const struct {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"--file", {"--chip", "STM8S105C6", "--file", object}},
      {"--project", {"--project", project}},
  };
  SimProgram sim;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"auto", "--port", sim.port().toStdString()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult run = RunProgramBytes(TARKON_CLI_PROGRAM, args);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("1 passed, 0 failed"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace tarkon::clitest

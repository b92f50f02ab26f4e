// convert: HEX, S37 and binary outputs hold the same data as srec_cat's for the same input,
// round trips lose nothing, and a malformed input is refused with file, line and reason and
// leaves no output file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "CliTestSupport.h"
#include "support/BadObjectFiles.h"

namespace tarkon::clitest {
namespace {

// srec_cmp: whether two files hold the same data at the same addresses.
bool SameData(const Files& files, const QString& a, const QString& aFormat, const QString& b,
              const QString& bFormat, std::string& differences) {
  QProcess process;
  // Lets the callers pass bare file names, as with Srec.
  process.setWorkingDirectory(files.path("."));
  process.start(TARKON_SREC_CMP, {a, aFormat, b, bFormat});
  // A comparison that does not finish counts as a difference, and the text of differences is left
  // as it was.
  if (!process.waitForFinished(30000)) return false;
  differences =
      process.readAllStandardOutput().toStdString() + process.readAllStandardError().toStdString();
  // srec_cmp ends with 0 only when the data agree; how the records are cut up does not matter to
  // it.
  return process.exitCode() == 0;
}

// Latin-1 turns each byte into one character, so no content is lost in decoding. Empty lines are
// dropped, the one after the last newline among them.
QStringList FileLines(const Files& files, const QString& name) {
  return QString::fromLatin1(files.Read(name)).split('\n', Qt::SkipEmptyParts);
}

// An STM32 image with a run across a 64 KB boundary, a hole and a run far above it.
void MakeInput(const Files& files) {
  // The first run has 0x100 bytes below 0x08010000 and 0x180 above, so a HEX file needs a new
  // upper address half within it. The second is 14 bytes long and starts at an odd address,
  // 0x08020003.
  ASSERT_NO_FATAL_FAILURE(files.Srec({"-generate", "0x0800FF00", "0x08010180", "-repeat-string",
                                      "convert me ", "-generate", "0x08020003", "0x08020011",
                                      "-constant", "0xA5", "-o", "in.hex", "-intel"}));
}

TEST(Convert, HexToS37HoldsWhatSrecCatWrites) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(MakeInput(files));
  // A four-byte address length makes srec_cat write S3 data records, the kind expected of convert.
  ASSERT_NO_FATAL_FAILURE(
      files.Srec({"in.hex", "-intel", "-o", "ref.s37", "-motorola", "-address-length=4"}));
  const CliResult run = RunCli({"convert", files.path("in.hex"), files.path("out.s37")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");  // quiet on success, so OUT may be /dev/stdout
  std::string differences;
  EXPECT_TRUE(SameData(files, "out.s37", "-motorola", "ref.s37", "-motorola", differences))
      << differences;
  // The data comparison would also pass with narrower or mixed records, so the types are checked
  // apart: S0 header, S3 data, S5 count and S7 start address.
  for (const QString& line : FileLines(files, "out.s37")) {
    EXPECT_TRUE(line.startsWith("S0") || line.startsWith("S3") || line.startsWith("S5") ||
                line.startsWith("S7"))
        << line.toStdString();
  }
}

TEST(Convert, S37ToHexAndBinaryHoldWhatSrecCatWrites) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(MakeInput(files));
  ASSERT_NO_FATAL_FAILURE(
      files.Srec({"in.hex", "-intel", "-o", "in.s37", "-motorola", "-address-length=4"}));
  ASSERT_NO_FATAL_FAILURE(files.Srec({"in.s37", "-motorola", "-o", "ref.hex", "-intel"}));
  // srec_cat's binary starts at address 0: move the image down and fill its holes (srec_cat's
  // ranges end before their second address).
  ASSERT_NO_FATAL_FAILURE(
      files.Srec({"in.s37", "-motorola", "-fill", "0xFF", "0x0800FF00", "0x08020011", "-offset",
                  "-0x0800FF00", "-o", "ref.bin", "-binary"}));

  // Compared by data and not byte for byte, as two correct HEX files may divide it into records
  // differently.
  CliResult run = RunCli({"convert", files.path("in.s37"), files.path("out.hex")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string differences;
  EXPECT_TRUE(SameData(files, "out.hex", "-intel", "ref.hex", "-intel", differences))
      << differences;

  // With no options the output must run from the lowest address to the highest, 0x10111 bytes,
  // with the holes filled with 0xFF as in the reference.
  run = RunCli({"convert", files.path("in.s37"), files.path("out.bin")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(files.Read("out.bin"), files.Read("ref.bin"));
  // Another fill value and a range that starts in a hole.
  ASSERT_NO_FATAL_FAILURE(files.Srec({"in.s37", "-motorola", "-crop", "0x0801FFF0", "0x08020020",
                                      "-fill", "0x00", "0x0801FFF0", "0x08020020", "-offset",
                                      "-0x0801FFF0", "-o", "ref2.bin", "-binary"}));
  // convert's --range includes its last address, so 0x0802001F here matches srec_cat's 0x08020020.
  // The 48 bytes hold 0xA5 at offsets 0x13 to 0x20 and the fill value 0 elsewhere.
  run = RunCli({"convert", files.path("in.s37"), files.path("out2.bin"), "--fill", "0", "--range",
                "0x0801FFF0", "0x0802001F"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(files.Read("out2.bin"), files.Read("ref2.bin"));
}

TEST(Convert, RoundTripHexS37BinaryHexLosesNothing) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec({"-generate", "0x8000", "0x10000", "-repeat-string",
                                      "round trip ", "-o", "in.hex", "-intel"}));
  // Each step reads the file the step before it wrote, so the first failure ends the test.
  ASSERT_EQ(RunCli({"convert", files.path("in.hex"), files.path("a.s37")}).exitCode, 0);
  ASSERT_EQ(RunCli({"convert", files.path("a.s37"), files.path("b.bin")}).exitCode, 0);
  // A binary file carries no addresses; --base puts the data back at 0x8000, without which it
  // could not match in.hex.
  ASSERT_EQ(
      RunCli({"convert", files.path("b.bin"), files.path("c.hex"), "--base", "0x8000"}).exitCode,
      0);
  std::string differences;
  EXPECT_TRUE(SameData(files, "c.hex", "-intel", "in.hex", "-intel", differences)) << differences;
  // The input has no holes, so the binary is as long as the address range: 0x10000 - 0x8000.
  EXPECT_EQ(files.Read("b.bin").size(), 0x8000);
  // The S-record width follows the addresses unless asked: 0xFFFF fits S19.
  ASSERT_EQ(RunCli({"convert", files.path("in.hex"), files.path("d.srec")}).exitCode, 0);
  EXPECT_TRUE(FileLines(files, "d.srec").at(1).startsWith("S1"));
  ASSERT_EQ(
      RunCli({"convert", files.path("in.hex"), files.path("e.srec"), "--srec-type", "28"}).exitCode,
      0);
  EXPECT_TRUE(FileLines(files, "e.srec").at(1).startsWith("S2"));
}

TEST(Convert, RefusesWhatItCannotWrite) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(MakeInput(files));
  // Status 2 is for a request that cannot be met as given, 6 for a file that cannot be read or
  // written. The output name must stay second in args, since the loop checks that it was not
  // created.
  const struct {
    QStringList args;
    int status;
    const char* error;
  } cases[] = {
      {{"in.hex", "out.s19", "--srec-type", "19"}, 2, "S19 records hold addresses up to 0xFFFF"},
      {{"in.hex", "out.elf"}, 2, "names no output format"},
      {{"in.hex", "out.hex", "--range", "0", "0xFFFFFFFF", "--fill", "0"},
       2,
       "give a smaller --range"},
      {{"in.hex", "out.bin", "--base", "0x100"}, 2, "--base places a binary input"},
      {{"in.xyz", "out.hex"}, 6, "in.xyz: its extension names no format"},
      {{"absent.hex", "out.hex"}, 6, "absent.hex: cannot open the file"},
      {{"in.hex", "nodir/out.hex"}, 6, "out.hex: cannot write the file"},
  };
  // The content is a proper HEX end record, so only the extension can be the cause of the refusal.
  files.Write("in.xyz", ":00000001FF\n");
  for (const auto& c : cases) {
    QStringList args{"convert"};
    // An argument with a dot is taken as a file name and gets the scratch directory's path;
    // options and numbers must therefore contain none.
    for (const QString& arg : c.args) args << (arg.contains('.') ? files.path(arg) : arg);
    const CliResult run = RunCli(args);
    EXPECT_EQ(run.exitCode, c.status) << c.error << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_FALSE(QFile::exists(files.path(c.args[1])));
  }
  // Data far apart needs a range before it becomes a binary file.
  files.Write("far.hex", ":0100000011EE\n:020000041000EA\n:0100000022DD\n:00000001FF\n");
  // The type 04 record sets the upper address half to 0x1000, so one byte lies at 0 and the other
  // at 0x10000000: a binary of both would take over 256 MB. The file itself is well formed, hence
  // status 2 and not 6.
  const CliResult far = RunCli({"convert", files.path("far.hex"), files.path("far.bin")});
  EXPECT_EQ(far.exitCode, 2) << far.err;
  EXPECT_NE(far.err.find("give --range FIRST LAST"), std::string::npos) << far.err;
}

class ConvertMalformed : public testing::TestWithParam<testfiles::BadFile> {};

// Runs each bad file twice, once towards a new output and once towards one that exists, since a
// failed run must neither create the first nor touch the second.
TEST_P(ConvertMalformed, ExitsSixNamingFileLineAndReasonAndWritesNothing) {
  const testfiles::BadFile& bad = GetParam();
  // convert picks its reader by the extension, so the name must fit the syntax the bad text was
  // written for.
  const char* extension = bad.format == testfiles::Syntax::IntelHex  ? "hex"
                          : bad.format == testfiles::Syntax::SRecord ? "s19"
                                                                     : "txt";
  const QString input = QString("bad.%1").arg(extension);
  Files files;
  files.Write(input, bad.text);
  files.Write("keep.bin", "old");  // an old output stays as it was
  for (const QString& output : {QString("new.bin"), QString("keep.bin")}) {
    const CliResult run = RunCli({"convert", files.path(input), files.path(output)});
    EXPECT_EQ(run.exitCode, 6) << run.err;
    // The expected place starts with the five characters "t.hex", but the file here is called
    // bad.hex, bad.s19 or bad.txt.
    std::string where = bad.error;
    where.replace(0, 5, input.toStdString());  // "t.hex" -> the file's name
    const auto at = run.err.find(where);
    // Stops here if the place is missing, because the next check searches from it: the reason must
    // come after the file and line.
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(bad.reason, at), std::string::npos) << run.err;
    EXPECT_EQ(Count(run.err, "\n"), 1) << run.err;
  }
  EXPECT_FALSE(QFile::exists(files.path("new.bin")));
  EXPECT_EQ(files.Read("keep.bin"), "old");
  // Just the input and keep.bin may remain. Hidden files are counted too, so a leftover temporary
  // file with a leading dot would show.
  EXPECT_EQ(QDir(files.path(".")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Readers, ConvertMalformed, testing::ValuesIn(testfiles::kBadFiles),
                         [](const testing::TestParamInfo<testfiles::BadFile>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tarkon::clitest

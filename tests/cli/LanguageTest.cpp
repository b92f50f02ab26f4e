// --lang: the programmer's log lines and messages in English, the program's own texts as
// they are, and nothing written to a file changed by the language.
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "cli/CliOptions.h"

namespace tarkon::clitest {
namespace {

// The lines of a text that are not plain ASCII.
std::string NonAsciiLines(const std::string& text) {
  // Returns the offending lines themselves, so that a comparison with "" prints the untranslated
  // text when it fails.
  std::string found;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a newline; it then runs to the end of the text, and the step to end +
    // 1 finishes the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    for (const char c : line) {
      // Where char is signed, the bytes of a UTF-8 character are negative and would never reach
      // 0x80 without the cast.
      if (static_cast<unsigned char>(c) >= 0x80) {
        found += line + "\n";
        // One such byte is enough; going on would add the same line once for each of them.
        break;
      }
    }
    start = end + 1;
  }
  return found;
}

TEST(Language, TakesZhOrEnAndRefusesTheRest) {
  struct Case {
    std::vector<std::string_view> args;
    std::optional<Language> language;  // nothing: refused
  };
  // The rows fix these rules: Chinese is the default, the option may stand before the command or
  // be joined with "=", case does not matter, and the last of several wins. An unknown or missing
  // value is refused.
  const Case cases[] = {
      {{"auto"}, Language::Chinese},
      {{"auto", "--lang", "en"}, Language::English},
      {{"--lang=EN", "read"}, Language::English},
      {{"auto", "--lang", "en", "--lang", "zh"}, Language::Chinese},
      {{"auto", "--lang", "fr"}, std::nullopt},
      {{"auto", "--lang"}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so a language set by one case cannot carry over and hide a wrong default
    // in the next.
    cli::CliOptions options;
    std::string error;
    const bool parsed = cli::ParseCliOptions(c.args, options, error);
    EXPECT_EQ(parsed, c.language.has_value()) << c.args.back() << ": " << error;
    if (c.language) {
      EXPECT_EQ(options.language, *c.language) << c.args.back();
    }
  }

  const CliResult run = RunCli({"identify", "--lang", "de"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("Option --lang: \"de\" is neither zh nor en."), std::string::npos)
      << run.err;
}

TEST(Language, AutomaticRunInEnglish) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x9000", "-repeat-string", "en", "-o", "prog.hex", "-intel"}));
  SimProgram sim;
  const CliResult run = RunCli({"auto", "--lang", "en", "--port", sim.port(), "--chip",
                                "STM8S105C6", "--file", files.path("prog.hex")});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  for (const char* line :
       {">Looking for the programmer...", ">Found programmer: TARKONST8-PRG SIM", ">Programming...",
        ">Chip: Programming succeeded.", ">Chip: Flash data verified.",
        ">Chip: Option bytes written.", "1 passed, 0 failed"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  // Covers both streams, so a line left in Chinese is caught even if it is not in the list above.
  EXPECT_EQ(NonAsciiLines(run.out + run.err), "");
}

TEST(Language, TimeoutInEnglish) {
  // Identified, then no answer to the first request of the operation (request 2).
  const CliResult run =
      RunCli({"read", "--lang", "en", "--chip", "STM8S105C6", "--simulate", "--sim-arg",
              "--no-reply", "--sim-arg", "--result-on", "--sim-arg", "2"});
  EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
  // Shows that the run got as far as the operation before it timed out, so the texts of both
  // stages are checked.
  EXPECT_NE(run.out.find(">Reading the chip's main flash..."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(">Chip: Operation timed out."), std::string::npos) << run.out;
  EXPECT_EQ(NonAsciiLines(run.out + run.err), "");
}

TEST(Language, RefusedFileInEnglish) {
  Files files;
  // The record's own checksum is right: 0x06 + 0x48 + 0x44 + 0x52 is 0xE4, and its complement is
  // 0x1B. The refusal is therefore not about a damaged record.
  files.Write("prog.s29", "S00600004844521B\n");
  files.Write("corrupt.hex", ":10800000000102030405060708090A0B0C0D0E0FF8\n:0480100011ZZ\n");
  struct Case {
    const char* file;
    const char* reason;
  };
  for (const Case& c : {Case{"prog.s29", "Reading the file failed: the file format is not valid."},
                        Case{"corrupt.hex", "line 2"}}) {
    const CliResult run = RunCli({"auto", "--lang", "en", "--simulate", "--chip", "STM8S105C6",
                                  "--file", files.path(c.file)});
    EXPECT_EQ(run.exitCode, 6) << run.out << run.err;
    EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(NonAsciiLines(run.out + run.err), "") << c.file;
  }
}

// The same chip read back in both languages: the saved files are the same bytes.
TEST(Language, SavedFilesAreTheSameInBothLanguages) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x8400", "-repeat-string", "same", "-o", "prog.hex", "-intel"}));
  // One simulator serves all three runs, so both reads see the chip that the automatic run
  // programmed. With --simulate in each command they would not share it.
  SimProgram sim;
  ASSERT_EQ(RunCli({"auto", "--port", sim.port(), "--chip", "STM8S105C6", "--file",
                    files.path("prog.hex")})
                .exitCode,
            0);
  for (const char* lang : {"zh", "en"}) {
    const CliResult read =
        RunCli({"read", "--lang", lang, "--port", sim.port(), "--chip", "STM8S105C6", "--save",
                files.path(QString("flash-%1.bin").arg(lang)), "--save-eeprom",
                files.path(QString("eeprom-%1.bin").arg(lang))});
    ASSERT_EQ(read.exitCode, 0) << lang << read.out << read.err;
  }
  for (const char* name : {"flash", "eeprom"}) {
    const QByteArray chinese = files.Read(QString("%1-zh.bin").arg(name));
    // Two empty files would compare equal, so the Chinese one must hold data before the comparison
    // means anything.
    ASSERT_FALSE(chinese.isEmpty()) << name;
    // Compared inside EXPECT_TRUE so that a mismatch names the file and does not print its whole
    // binary content.
    EXPECT_TRUE(files.Read(QString("%1-en.bin").arg(name)) == chinese) << name;
  }
}

}  // namespace
}  // namespace tarkon::clitest

/*
 * Turns the words of the command line into a CliOptions, or into one sentence that says what is
 * wrong with them. The work goes in two stages: a loop reads the words from left to right and
 * checks each value by itself, then a row of tests looks at the options together. Because the
 * second stage starts only when every word is read, options may stand before or after the command
 * they belong to. The tests build on one another in places, so their order matters. The usage text
 * is kept by hand beside the parser and has to follow each change to it.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/base/Format.h"
#include "core/base/Numbers.h"

namespace tarkon::cli {
namespace {

// A name must match one of these exactly, letter case included. The size is written out: one name
// too many does not compile, while a size raised without a name leaves an empty entry that an
// empty argument would match.
constexpr std::array<std::string_view, 18> kCommands = {
    "ports",     "chips",      "identify", "auto",    "download",     "blank",
    "erase",     "program",    "verify",   "read",    "read-options", "write-options",
    "write-otp", "verify-otp", "chip-id",  "convert", "info",         "journal"};

// The most programmers one process drives at once.
constexpr int kMostGangPorts = 32;

// How many files each command takes after its name.
std::size_t FilesOf(std::string_view command) {
  // The parser uses this count twice: in its loop as the most files it accepts, and after the loop
  // as the fewest. Together they demand exactly this many.
  if (command == "convert") return 2;
  if (command == "info" || command == "journal") return 1;
  return 0;
}

// An unsigned number typed as the window's fields take it (decimal, or hexadecimal behind 0x).
std::optional<uint64_t> ReadNumber(std::string_view text, uint64_t max) {
  const auto value = ParseInteger64(text);
  // The sign is tested before the cast, as -1 would turn into the largest 64-bit value. The
  // maximum itself is still accepted.
  if (!value || *value < 0 || static_cast<uint64_t>(*value) > max) return std::nullopt;
  return static_cast<uint64_t>(*value);
}

// Whether two paths name one file, also through links and ".." (neither needs to exist).
bool SamePath(const std::string& a, const std::string& b) {
  // An empty path stands for an option that was not given, so two empty ones do not count as one
  // file.
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  std::error_code codeA;
  std::error_code codeB;
  // The path is made absolute first, because a relative one that does not exist yet could stay
  // relative. The part that exists is then resolved through its links and the rest is tidied as
  // text, so out.bin and ./out.bin compare equal before either is written.
  const auto canonicalA =
      std::filesystem::weakly_canonical(std::filesystem::absolute(a, codeA), codeA);
  const auto canonicalB =
      std::filesystem::weakly_canonical(std::filesystem::absolute(b, codeB), codeB);
  // An error left by either path gives false: the caller then treats the two as different files
  // and goes on.
  return !codeA && !codeB && canonicalA == canonicalB;
}

// A time as the journal's hours are told: UTC, YYYY-MM-DD then T or a space and HH:MM, with
// seconds and a trailing Z optional.
std::optional<int64_t> ParseUtcTime(const std::string& text) {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  char separator = 0;
  int used = 0;
  // %n stores how many characters were read, but does not add to the count sscanf returns, so a
  // full match gives 6. For 2026-03-14T06:00 it stores 16, where the optional seconds begin. %c
  // takes the T or the space itself, as it skips no blanks.
  const int read = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &year, &month, &day,
                               &separator, &hour, &minute, &used);
  if (read < 6 || (separator != 'T' && separator != ' ')) return std::nullopt;
  std::string rest = text.substr(static_cast<std::size_t>(used));
  // The seconds need a colon and two digits; isdigit gets an unsigned char because a negative
  // value is undefined for it. From ":30Z" this takes 30 and leaves "Z".
  if (rest.size() >= 3 && rest[0] == ':' && std::isdigit(static_cast<unsigned char>(rest[1])) &&
      std::isdigit(static_cast<unsigned char>(rest[2]))) {
    second = (rest[1] - '0') * 10 + (rest[2] - '0');
    rest = rest.substr(3);
  }
  // Whatever else is left is refused, not ignored: an offset such as +02:00 would otherwise be
  // dropped and the time taken as UTC.
  if (!rest.empty() && rest != "Z") return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 ||
      year < 1970) {
    return std::nullopt;
  }
  std::tm utc{};
  // tm counts years from 1900 and months from 0, so 2026-03-14 is stored as 126, 2 and 14.
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  // timegm reads the fields as UTC, where mktime would apply the computer's time zone. The cast
  // comes before the multiplication, so the milliseconds are computed in 64 bits: 1970-01-02T00:00
  // is 86400 seconds and gives 86400000.
  return static_cast<int64_t>(timegm(&utc)) * 1000;
}

}  // namespace

// A single --port is an ordinary run, but --ports 1 already counts as a gang run, since any number
// above 0 does. The parser relies on this to keep such runs to the auto command and away from
// --interactive.
bool IsGangRun(const CliOptions& options) {
  return options.ports.size() > 1 || options.allPorts || options.simulatedPorts > 0;
}

// The parser allows --allow-outside for just these commands. verify is among them because it works
// from the object file too.
bool CommandProgramsObject(std::string_view command) {
  return command == "auto" || command == "download" || command == "program" || command == "verify";
}

// Nothing ties this text to the parser: a new command or option needs its line here as well as its
// entry in kCommands or its branch in ParseCliOptions. Defaults and accepted values quoted here
// are copies too.
std::string CliUsage() {
  return "usage: tarkonst8-cli COMMAND [options]\n"
         "\n"
         "Commands:\n"
         "  ports           list the candidate programmer ports\n"
         "  chips           list the chip catalogue (family, series, code, chips)\n"
         "  identify        connect and show the programmer's settings\n"
         "  auto            automatic run: (blank check, erase,) program, verify, option bytes\n"
         "  download        store the job in the programmer for stand-alone programming\n"
         "  blank, erase    blank check or erase the chip (STM32)\n"
         "  program, verify program or verify flash (and EEPROM) against the object file\n"
         "  read            read the chip's flash (and EEPROM)\n"
         "  read-options, write-options   read or write the option bytes\n"
         "  write-otp, verify-otp         write or verify the OTP area (STM32F2/F4)\n"
         "  chip-id         read the chip's unique ID (STM32)\n"
         "  convert IN OUT  convert an object file (HEX, S-record, TI-TXT, ELF, binary) to\n"
         "                  Intel HEX, S-records or binary, chosen by OUT's extension\n"
         "  info FILE       ranges, byte count and holes of an object file; with --chip the\n"
         "                  checksums the programmer shows and data outside the chip\n"
         "  journal FILE.db|URI  summary of a production journal (chips, results, serial\n"
         "                  numbers, yield); --csv OUT writes every row (- for stdout);\n"
         "                  reading writes nothing. --init creates or migrates its schema\n"
         "                  (a server's, run with the database owner's rights). --by-hour:\n"
         "                  chips, passed, failed and yield per hour (UTC) of the last 12\n"
         "                  hours, or from --since YYYY-MM-DDTHH:MM (UTC)\n"
         "\n"
         "Programmer:\n"
         "  --port PATH         the programmer's serial port (default: the last port listed);\n"
         "                      'auto' takes several (--port A --port B ...) and programs a\n"
         "                      chip on each at the same time\n"
         "  --all-ports         'auto': every port 'ports' lists, a chip on each at once\n"
         "  --simulate          use a simulated programmer (tarkonst8-sim)\n"
         "  --ports N           with --simulate, 'auto': N simulated programmers at once\n"
         "  --sim-arg ARG       pass ARG to the simulated programmer (repeatable)\n"
         "Job:\n"
         "  --project FILE.prj  the job from a project file\n"
         "  --family stm8|stm32 the chip family (default: from the chip name)\n"
         "  --chip NAME         the chip, as listed by 'chips' (letter case ignored)\n"
         "  --file OBJECT       object file (.hex, .s19, .srec, .txt, .a43, .bin, .elf)\n"
         "  --eeprom FILE       data-EEPROM file\n"
         "  --otp FILE          OTP data file (STM32F2/F4)\n"
         "  --options FILE      option-byte file\n"
         "  --sn VALUE          first serial number; numbers each chip of 'auto'\n"
         "  --sn-step N         serial-number increment (default 1)\n"
         "  --sn-addr ADDR      address of the serial number (default 0x0000FFF0)\n"
         "  --sn-order st|lsb   most significant byte first (st, default) or last\n"
         "  --count-limit N     limit the programmer's stand-alone count to N\n"
         "  --voltage 3.3|5     interface level\n"
         "  --eeprom-write on|off  program and verify the EEPROM data too\n"
         "Runs:\n"
         "  --count N           'auto': program N chips, one after another (with several\n"
         "                      ports: N rounds, a chip on every port in each)\n"
         "  --no-wait           'auto': do not wait for Enter before each next chip\n"
         "  --save FILE         'read': save the flash to a binary file\n"
         "  --save-eeprom FILE  'read': save the EEPROM to a binary file\n"
         "  --compare           'read': compare the whole chip with the object file and list\n"
         "                      the bytes that differ (the first 100; --json: all); the\n"
         "                      job's data stay as loaded, nothing is written to the chip\n"
         "  --interactive       ask whether to go on after a data difference\n"
         "  --allow-permanent-lock  'write-options', 'auto', 'download': write option bytes\n"
         "                      that set read protection level 2 (0xCC), which locks the\n"
         "                      chip for good;\n"
         "                      without it such option bytes are refused (exit status 2)\n"
         "  --journal FILE.db|URI  'auto': record every chip in a production journal, an\n"
         "                      SQLite file or a PostgreSQL server shared by stations\n"
         "                      (postgresql://user@host:port/db?sslmode=..., no password:\n"
         "                      libpq's password file ~/.pgpass); with serial numbers the\n"
         "                      journal hands them out, never one twice (--sn seeds it on\n"
         "                      the first run, later runs go on from it)\n"
         "  --record-chip-id    'auto' (STM32): read each chip's unique ID once it is\n"
         "                      programmed and record it in the chip's journal row\n"
         "  --allow-outside     program an object file even though some of its data lies\n"
         "                      outside the chip's flash and EEPROM (that data is left out);\n"
         "                      without it such a file is refused (exit status 6)\n"
         "Files (convert, info):\n"
         "  --base ADDR         address of the first byte of a binary input (default 0)\n"
         "  --range FIRST LAST  convert only the addresses FIRST to LAST (inclusive)\n"
         "  --fill BYTE         value of the holes in the output (binary: default 0xFF)\n"
         "  --srec-type 19|28|37  S-record address width (default: the smallest that fits)\n"
         "  --format hex|srec|bin  output format when OUT's extension does not say\n"
         "Output:\n"
         "  --json              one JSON document on stdout with the outcome; log lines go\n"
         "                      to stderr\n"
         "  --lang zh|en        language of the log lines and messages (default zh)\n"
         "  --help              this text\n"
         "  --version           the program's version\n"
         "\n"
         "Exit status: 0 success, 2 usage error (also: level-2 option bytes without\n"
         "--allow-permanent-lock), 3 no programmer, 4 timeout, 5 chip or\n"
         "operation failure, 6 bad input file, 7 the journal's server cannot be reached or\n"
         "failed (nothing more is sent; run again once it is back), 130 'auto' stopped by\n"
         "Ctrl-C (after the running chip's current request, counted as failed).\n";
}

// args must not contain the program's own name, since the first plain word is taken as the
// command. When an option with a value is repeated, the last one wins, except that --port and
// --sim-arg collect theirs. On false, error holds the message and options may be partly filled, so
// the caller should not use them.
bool ParseCliOptions(std::span<const std::string_view> args, CliOptions& options,
                     std::string& error) {
  // The loop runs over an index because value() below moves i past the word it takes.
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> inlineValue;
    // Only the first equals sign splits, so --sim-arg=--x=1 keeps --x=1 as its value. Words
    // without two dashes stay whole, so a file name may contain an equals sign.
    if (arg.starts_with("--")) {
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    // Fetches the current option's value: the text behind the equals sign if there is one,
    // otherwise the next word. That word is taken even if it starts with dashes, which lets
    // --sim-arg pass on an option. Call it once for each value, as it uses up a word.
    const auto value = [&](std::string& out) {
      if (inlineValue) {
        out = std::string(*inlineValue);
      } else if (i + 1 < args.size()) {
        out = std::string(args[++i]);
      } else {
        error = "Option " + std::string(arg) + " needs a value.";
        return false;
      }
      // An empty value, as from --port= or an empty shell variable, is refused because the tests
      // after the loop read an empty string as "option not given".
      if (out.empty()) {
        error = "Option " + std::string(arg) + " needs a value.";
        return false;
      }
      return true;
    };
    // Both limits are inclusive. ReadNumber checks the upper one and this lambda the lower one;
    // out is written only on success.
    const auto number = [&](uint64_t min, uint64_t max, uint64_t& out) {
      std::string text;
      if (!value(text)) return false;
      const auto n = ReadNumber(text, max);
      if (!n || *n < min) {
        error = Format("Option %s: \"%s\" is not a number from %llu to %llu.",
                       std::string(arg).c_str(), text.c_str(), static_cast<unsigned long long>(min),
                       static_cast<unsigned long long>(max));
        return false;
      }
      out = *n;
      return true;
    };
    // Sets isA to true for the first word and to false for the second. a and b must be given in
    // lower case, because the typed text is lowered before the comparison; the message still
    // quotes it as typed.
    const auto choice = [&](std::string_view a, std::string_view b, bool& isA) {
      std::string text;
      if (!value(text)) return false;
      std::string lower = text;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (lower != a && lower != b) {
        error = "Option " + std::string(arg) + ": \"" + text + "\" is neither " + std::string(a) +
                " nor " + std::string(b) + ".";
        return false;
      }
      isA = lower == a;
      return true;
    };

    // Scratch values for the branches below. n has 64 bits so that a number is checked against its
    // range before a cast narrows it: 0x100000000 is refused and does not become 0.
    uint64_t n = 0;
    bool flag = false;
    std::string text;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--port") {
      // port keeps the last one named and ports keeps them all. The tests below use port to see
      // whether any was given and ports to count and compare them.
      if (!value(options.port)) return false;
      options.ports.push_back(options.port);
    } else if (arg == "--all-ports") {
      options.allPorts = true;
    } else if (arg == "--ports") {
      if (!number(1, kMostGangPorts, n)) return false;
      options.simulatedPorts = static_cast<int>(n);
    } else if (arg == "--simulate") {
      options.simulate = true;
    } else if (arg == "--sim-arg") {
      if (!value(text)) return false;
      options.simArgs.push_back(text);
    } else if (arg == "--project") {
      if (!value(options.project)) return false;
    } else if (arg == "--family") {
      if (!choice("stm8", "stm32", flag)) return false;
      // The option now holds a value for either family, true for stm8 and false for stm32. Code
      // that asks whether --family was given must test that it holds one, not what it holds.
      options.familyStm8 = flag;
    } else if (arg == "--chip") {
      if (!value(options.chip)) return false;
    } else if (arg == "--file") {
      if (!value(options.objectFile)) return false;
    } else if (arg == "--eeprom") {
      if (!value(options.eepromFile)) return false;
    } else if (arg == "--otp") {
      if (!value(options.otpFile)) return false;
    } else if (arg == "--options") {
      if (!value(options.optionFile)) return false;
    } else if (arg == "--sn") {
      if (!number(0, 0xFFFFFFFF, n)) return false;
      // Kept as text with eight hexadecimal digits, however it was typed: --sn 26 becomes
      // 0x0000001A.
      options.serialNumber = Format("0x%08X", static_cast<unsigned>(n));
    } else if (arg == "--sn-step") {
      if (!number(0, 0xFFFF, n)) return false;
      // The step becomes decimal text, so --sn-step 0x10 is stored as 16.
      options.serialStep = Format("%u", static_cast<unsigned>(n));
    } else if (arg == "--sn-addr") {
      if (!number(0, 0xFFFFFFFF, n)) return false;
      options.serialAddress = Format("0x%08X", static_cast<unsigned>(n));
    } else if (arg == "--sn-order") {
      if (!choice("st", "lsb", flag)) return false;
      options.serialOrderSt = flag;
    } else if (arg == "--count-limit") {
      if (!number(0, 999999999, n)) return false;
      options.countLimit = static_cast<int>(n);
    } else if (arg == "--voltage") {
      if (!value(text)) return false;
      // The text is compared, not read as a number, so only these spellings count. Item 0 is 3.3 V
      // and item 1 is 5 V.
      if (text == "3.3" || text == "3.3V" || text == "3") {
        options.voltageItem = 0;
      } else if (text == "5" || text == "5.0" || text == "5V" || text == "5.0V") {
        options.voltageItem = 1;
      } else {
        error = "Option --voltage: \"" + text + "\" is neither 3.3 nor 5.";
        return false;
      }
    } else if (arg == "--eeprom-write") {
      if (!choice("on", "off", flag)) return false;
      options.eepromWrite = flag;
    } else if (arg == "--count") {
      if (!number(1, 1000000, n)) return false;
      options.count = static_cast<int>(n);
    } else if (arg == "--no-wait") {
      options.noWait = true;
    } else if (arg == "--save") {
      if (!value(options.saveFlash)) return false;
    } else if (arg == "--save-eeprom") {
      if (!value(options.saveEeprom)) return false;
    } else if (arg == "--compare") {
      options.compare = true;
    } else if (arg == "--interactive") {
      options.interactive = true;
    } else if (arg == "--allow-permanent-lock") {
      options.allowPermanentLock = true;
    } else if (arg == "--allow-outside") {
      options.allowOutside = true;
    } else if (arg == "--journal") {
      if (!value(options.journal)) return false;
    } else if (arg == "--record-chip-id") {
      options.recordChipId = true;
    } else if (arg == "--init") {
      options.init = true;
    } else if (arg == "--csv") {
      if (!value(options.csv)) return false;
    } else if (arg == "--by-hour") {
      options.byHour = true;
    } else if (arg == "--since") {
      if (!value(text)) return false;
      options.sinceMs = ParseUtcTime(text);
      if (!options.sinceMs) {
        error = "Option --since: \"" + text +
                "\" is not a time such as 2026-03-14T06:00 (UTC, seconds optional).";
        return false;
      }
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--lang") {
      if (!choice("zh", "en", flag)) return false;
      // flag is true for the first choice, which is zh here.
      options.language = flag ? Language::Chinese : Language::English;
    } else if (arg == "--base") {
      if (!number(0, 0xFFFFFFFF, n)) return false;
      options.base = static_cast<uint32_t>(n);
    } else if (arg == "--fill") {
      if (!number(0, 0xFF, n)) return false;
      options.fill = static_cast<uint8_t>(n);
    } else if (arg == "--range") {
      uint64_t last = 0;
      if (!number(0, 0xFFFFFFFF, n)) return false;
      // An inline value is refused because value() would hand out the same text again for the
      // second address. The first number() call has already moved i, so i + 1 is the place of
      // LAST.
      if (inlineValue || i + 1 >= args.size()) {
        error = "Option --range needs two addresses: --range FIRST LAST.";
        return false;
      }
      if (!number(0, 0xFFFFFFFF, last)) return false;
      // Equal addresses pass and select a single byte, as both ends belong to the range.
      if (n > last) {
        error = Format("Option --range: the first address 0x%llX lies above the last 0x%llX.",
                       static_cast<unsigned long long>(n), static_cast<unsigned long long>(last));
        return false;
      }
      options.range = std::make_pair(static_cast<uint32_t>(n), static_cast<uint32_t>(last));
    } else if (arg == "--srec-type") {
      if (!value(text)) return false;
      if (text != "19" && text != "28" && text != "37") {
        error = "Option --srec-type: \"" + text + "\" is none of 19, 28 and 37.";
        return false;
      }
      // stoi cannot throw here, since only the three texts tested above reach it.
      options.srecType = std::stoi(text);
    } else if (arg == "--format") {
      if (!value(text)) return false;
      if (text != "hex" && text != "srec" && text != "bin") {
        error = "Option --format: \"" + text + "\" is none of hex, srec and bin.";
        return false;
      }
      options.outputFormat = text;
    } else if (arg.starts_with("-")) {
      // This branch must stay behind all known options and ahead of the plain words. A file whose
      // name starts with a dash therefore has to be written as ./-name. The message quotes
      // args[i], the whole word as typed, because arg may have lost its inline value.
      error = "Unknown option \"" + std::string(args[i]) + "\".";
      return false;
    } else if (options.command.empty()) {
      // The first plain word is the command, so files have to follow it, though options may stand
      // between them.
      if (std::find(kCommands.begin(), kCommands.end(), arg) == kCommands.end()) {
        error = "Unknown command \"" + std::string(arg) + "\".";
        return false;
      }
      options.command = std::string(arg);
    } else if (options.files.size() < FilesOf(options.command)) {
      options.files.emplace_back(arg);
    } else {
      error = "Unexpected argument \"" + std::string(arg) + "\" after the command " +
              options.command + ".";
      return false;
    }
  }
  // Help and version need no command and skip the tests below. A mistake the loop found has
  // already returned false, even with --help on the same line.
  if (options.help || options.version) return true;
  if (options.command.empty()) {
    error = "No command given.";
    return false;
  }
  // Only too few files can be found here; one too many was refused in the loop.
  if (options.files.size() < FilesOf(options.command)) {
    error = options.command == "convert" ? "The command convert needs two files: convert IN OUT."
            : options.command == "journal"
                ? "The command journal needs a file or a server: journal FILE.db|URI."
                : "The command info needs a file: info FILE.";
    return false;
  }
  const bool converting = options.command == "convert";
  // An S-record type of 0 and an empty format mean that the option was not given.
  if (!converting &&
      (options.fill || options.range || options.srecType != 0 || !options.outputFormat.empty())) {
    error = "--fill, --range, --srec-type and --format belong to the convert command.";
    return false;
  }
  // info takes a base as well, because a binary file carries no addresses of its own.
  if (options.base && !converting && options.command != "info") {
    error = "--base belongs to the convert and info commands.";
    return false;
  }
  // Only a --format that names another output is caught here. Without --format the type passes, as
  // OUT's extension is not looked at in this function.
  if (options.srecType != 0 && !options.outputFormat.empty() && options.outputFormat != "srec") {
    error = "--srec-type goes with S-record output only.";
    return false;
  }
  if (options.allowOutside && !CommandProgramsObject(options.command)) {
    // The commands in this message are written out by hand and must follow CommandProgramsObject.
    error =
        "--allow-outside belongs to the commands that program an object file "
        "(auto, download, program, verify).";
    return false;
  }
  if (!options.journal.empty() && options.command != "auto") {
    error = "--journal belongs to the auto command (journal FILE.db|URI shows what one holds).";
    return false;
  }
  if (options.recordChipId && options.command != "auto") {
    error = "--record-chip-id belongs to the auto command.";
    return false;
  }
  if ((!options.csv.empty() || options.init || options.byHour) && options.command != "journal") {
    error = "--csv, --init and --by-hour belong to the journal command.";
    return false;
  }
  if (options.byHour && (!options.csv.empty() || options.init)) {
    error = "--by-hour goes with neither --csv nor --init.";
    return false;
  }
  // --by-hour has already been tied to the journal command above, so this test ties --since to it
  // as well.
  if (options.sinceMs && !options.byHour) {
    error = "--since goes with journal FILE --by-hour.";
    return false;
  }
  // This test and the next two leave at most one source of programmers: named ports, every listed
  // port, or simulated ones.
  if (!options.port.empty() && options.simulate) {
    error = "Give either --port or --simulate, not both.";
    return false;
  }
  if (options.allPorts && (!options.port.empty() || options.simulate)) {
    error = "--all-ports takes every port there is: it goes with neither --port nor --simulate.";
    return false;
  }
  if (options.simulatedPorts > 0 && !options.simulate) {
    error = "--ports N is the number of simulated programmers: it goes with --simulate.";
    return false;
  }
  // One --port passes with any command, because IsGangRun needs at least two of them.
  if (IsGangRun(options) && options.command != "auto") {
    error =
        "Several ports (--port more than once, --all-ports, --ports) belong to the auto "
        "command.";
    return false;
  }
  // Each port is compared with those before it, since one programmer cannot serve two runs at
  // once. SamePath also finds a device named once directly and once through a link. The message
  // names the later of the two.
  for (std::size_t i = 0; i < options.ports.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (SamePath(options.ports[i], options.ports[j])) {
        error = "The port " + options.ports[i] + " is named twice.";
        return false;
      }
    }
  }
  // Bounds only the ports named with --port: 32 pass and 33 do not. The number of --ports was
  // limited when it was read, and how many ports --all-ports finds is not known here.
  if (options.ports.size() > static_cast<std::size_t>(kMostGangPorts)) {
    error = Format("At most %d ports can be driven at once.", kMostGangPorts);
    return false;
  }
  if (IsGangRun(options) && options.interactive) {
    error = "--interactive asks about one chip at a time: it does not go with several ports.";
    return false;
  }
  // A count of 1 is the same as giving none, so --count 1 passes with any command.
  if ((options.count != 1 || options.noWait) && options.command != "auto") {
    error = "--count and --no-wait belong to the auto command.";
    return false;
  }
  if ((!options.saveFlash.empty() || !options.saveEeprom.empty()) && options.command != "read") {
    error = "--save and --save-eeprom belong to the read command.";
    return false;
  }
  if (options.compare && options.command != "read") {
    error = "--compare belongs to the read command.";
    return false;
  }
  if (options.compare && (!options.saveFlash.empty() || !options.saveEeprom.empty())) {
    error =
        "read --compare keeps what it reads apart from the job: --save and --save-eeprom "
        "do not go with it.";
    return false;
  }
  // Without --save-eeprom the second path is empty and SamePath returns false. The test works
  // before the files exist, so flash.bin and ./flash.bin are caught as well.
  if (!options.saveFlash.empty() && SamePath(options.saveFlash, options.saveEeprom)) {
    error = "--save and --save-eeprom name the same file " + options.saveEeprom +
            ": the EEPROM would replace the flash.";
    return false;
  }
  // familyStm8 is tested for holding a value, so --family stm32, which stores false, is refused
  // just like --family stm8.
  if (!options.project.empty() && (options.familyStm8 || !options.chip.empty())) {
    error = "The project file names the chip: --family and --chip cannot go with --project.";
    return false;
  }
  return true;
}

}  // namespace tarkon::cli

/*
 * Turns the simulator's command line into a SimOptions and supplies the help text. ParseSimOptions
 * walks the arguments once from left to right, and options that take a value also consume the
 * argument after them, mostly through one lambda around ParseNumber. The first bad argument ends
 * the walk with a message in error, and options then keeps whatever was set before it. Fields
 * whose option is absent keep the values the caller passed in, apart from the chunk gap, which is
 * settled after the walk.
 */
#include "sim/SimOptions.h"

#include <array>
#include <charconv>

namespace tarkon {
namespace {

// A decimal number, or hexadecimal with 0x.
bool ParseNumber(std::string_view text, uint64_t max, uint64_t& value) {
  // "0x1F" gives 31. A bare "0x" is too short for the prefix test, so it is read as decimal, stops
  // at the x and is refused.
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be used up, so "12a" fails although 12 was parsed. Signs fail too, because
  // from_chars takes no plus and allows a minus only for signed types. On failure value may
  // already have been overwritten, so callers must not use it.
  return ec == std::errc() && end == text.data() + text.size() && value <= max;
}

}  // namespace

// This text is not generated from the parser: an option added, renamed or given another default in
// ParseSimOptions has to be changed here as well, such as the gap of 2 ms with --chunk.
std::string SimUsage() {
  return "usage: tarkonst8-sim [options]\n"
         "Serves a simulated TARKONST8-PRG programmer on a pseudo-terminal; the first line of\n"
         "output is the terminal's path.\n"
         "  --no-reply            never answer\n"
         "  --delay-ms N          answer N ms late\n"
         "  --chunk N             send replies in pieces of N bytes\n"
         "  --chunk-gap-ms N      time between two pieces (default 2 with --chunk)\n"
         "  --noise N             N noise bytes ahead of every frame\n"
         "  --bad-check           replies with a wrong packet check\n"
         "  --damaged             replies with a bad escape sequence\n"
         "  --result CODE         answer every request with this result code\n"
         "  --result-on N         apply the reply faults to the Nth request only\n"
         "  --read-protected      the chip is read-protected\n"
         "  --write-protected     the chip is write-protected\n"
         "  --not-blank           the chip holds data\n"
         "  --weak-flash-bytes N  N flash bytes, spread evenly, read back inverted\n"
         "  --hangup-after N      drop the line after N requests\n"
         "  --log                 one line per request on stderr\n"
         "  --timeout-s N         stop after N seconds (default 600)\n"
         "  --exit-on-close       stop when the host closes the port\n"
         "  --pace                carry bytes at the line's rate (1,000,000 baud, 11 bits a\n"
         "                        byte, each way) and pass replies on in a USB adapter's\n"
         "                        62-byte packets; the line time is printed on exit\n"
         "  --latency-ms N        hold the partial packet that ends a reply N ms after its\n"
         "                        last byte, as a USB adapter's latency timer does\n"
         "  --uid HEX             the chip's unique ID (24 hexadecimal digits)\n"
         "  --dump-chips DIR      after every option-byte write, the chip's flash, EEPROM,\n"
         "                        OTP, option bytes and unique ID go to DIR/chip-N.flash,\n"
         "                        .eeprom, .otp, .options and .uid (N counts from 1)\n"
         "  --help                this text\n"
         "  --version             the program's version\n";
}

bool ParseSimOptions(std::span<const std::string_view> args, SimOptions& options,
                     std::string& error) {
  // Remembers that a gap was given, because its value cannot tell: an explicit 0 must not be
  // replaced by the default.
  bool gapGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Moves i on to the value, so the loop does not read it as an option of its own. The next
    // argument is taken whatever it looks like: "--delay-ms --log" fails with "--log" reported as
    // not a number. Each max passed in fits the field it is stored in, so the narrowing casts
    // below lose nothing.
    const auto number = [&](uint64_t max, uint64_t& value) {
      if (i + 1 >= args.size()) {
        error = "Option " + std::string(arg) + " needs a number.";
        return false;
      }
      if (!ParseNumber(args[++i], max, value)) {
        error = "Option " + std::string(arg) + ": \"" + std::string(args[i]) +
                "\" is not a number from 0 to " + std::to_string(max) + ".";
        return false;
      }
      return true;
    };
    uint64_t v = 0;
    Faults& f = options.faults;
    if (arg == "--no-reply") {
      f.noReply = true;
    } else if (arg == "--delay-ms") {
      if (!number(3'600'000, v)) return false;
      f.delayMs = static_cast<uint32_t>(v);
    } else if (arg == "--chunk") {
      // 0 is accepted and means unsplit replies; the default gap is then left alone too.
      if (!number(0xFFFF, v)) return false;
      f.chunkSize = static_cast<uint16_t>(v);
    } else if (arg == "--chunk-gap-ms") {
      if (!number(60'000, v)) return false;
      f.chunkGapMs = static_cast<uint32_t>(v);
      gapGiven = true;
    } else if (arg == "--noise") {
      if (!number(4096, v)) return false;
      f.noiseBytes = static_cast<uint16_t>(v);
    } else if (arg == "--bad-check") {
      f.badCheck = true;
    } else if (arg == "--damaged") {
      f.damagedFrame = true;
    } else if (arg == "--result") {
      if (!number(0xFF, v)) return false;
      // The field is optional, so "--result 0" still sets a code to answer with, unlike leaving
      // the option out.
      f.resultCode = static_cast<uint8_t>(v);
    } else if (arg == "--result-on") {
      if (!number(0xFFFFFFFF, v)) return false;
      // 0 applies the reply faults to every request, as when the option is absent.
      f.onlyRequest = static_cast<uint32_t>(v);
    } else if (arg == "--read-protected") {
      f.readProtected = true;
    } else if (arg == "--write-protected") {
      f.writeProtected = true;
    } else if (arg == "--not-blank") {
      f.notBlank = true;
    } else if (arg == "--weak-flash-bytes") {
      if (!number(0x200000, v)) return false;
      f.weakFlashBytes = static_cast<uint32_t>(v);
    } else if (arg == "--hangup-after") {
      if (!number(0xFFFFFFFF, v)) return false;
      f.hangUpAfter = static_cast<uint32_t>(v);
    } else if (arg == "--log") {
      options.log = true;
    } else if (arg == "--timeout-s") {
      if (!number(86'400, v)) return false;
      options.timeoutS = static_cast<uint32_t>(v);
    } else if (arg == "--exit-on-close") {
      options.exitOnClose = true;
    } else if (arg == "--pace") {
      options.pace = true;
    } else if (arg == "--latency-ms") {
      if (!number(10'000, v)) return false;
      options.latencyMs = static_cast<uint32_t>(v);
    } else if (arg == "--uid") {
      // 24 hexadecimal digits, the 12 bytes in the order the chip gives them.
      const std::string_view hex = i + 1 < args.size() ? args[i + 1] : std::string_view();
      std::array<uint8_t, 12> id{};
      bool ok = hex.size() == 2 * id.size();
      for (std::size_t b = 0; ok && b < id.size(); ++b) {
        const auto [end, ec] =
            std::from_chars(hex.data() + 2 * b, hex.data() + 2 * b + 2, id[b], 16);
        // Both digits of the pair must be used: "4G" parses as 4 but stops at the G, so it is
        // refused. Two hexadecimal digits cannot exceed 0xFF, so a byte never overflows.
        ok = ec == std::errc() && end == hex.data() + 2 * b + 2;
      }
      if (!ok) {
        error = "Option --uid needs the chip's unique ID as 24 hexadecimal digits.";
        return false;
      }
      // Set only once all 12 bytes have parsed, so a bad ID never reaches the faults. "0A1B..."
      // puts 0x0A in the first byte and 0x1B in the second.
      f.uniqueId = id;
      ++i;
    } else if (arg == "--dump-chips") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "Option --dump-chips needs a directory.";
        return false;
      }
      options.dumpChips = std::string(args[++i]);
    } else if (arg == "--help" || arg == "-h") {
      // Only sets a flag, and parsing goes on: a bad option after --help still makes the call
      // fail. Acting on the flag is left to the caller.
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      // Names are compared whole, so "--delay-ms=5" and stray words end up here as well.
      error = "Unknown option \"" + std::string(arg) + "\" (see --help).";
      return false;
    }
  }
  // Pieces sent in the same instant would reach the host as one read.
  if (options.faults.chunkSize > 0 && !gapGiven) options.faults.chunkGapMs = 2;
  return true;
}

}  // namespace tarkon

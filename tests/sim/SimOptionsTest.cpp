// The tarkonst8-sim command line.
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarkon {
namespace {

// Checks how the simulator's command line becomes a SimOptions. Both tests go through Parse, which
// passes a brace list of words on to ParseSimOptions as a vector. The first test expects values to
// land in the options or in their nested faults, and defaults to remain where nothing was given.
// The second expects a false return and an error that names the option at fault.
bool Parse(std::vector<std::string_view> args, SimOptions& options, std::string& error) {
  return ParseSimOptions(args, options, error);
}

TEST(SimOptions, EveryOptionReachesItsFault) {
  SimOptions o;
  std::string error;
  // ASSERT stops the test here on failure, since the checks below would otherwise read options
  // that were never fully parsed.
  ASSERT_TRUE(Parse({"--no-reply",
                     "--delay-ms",
                     "250",
                     "--chunk",
                     "1",
                     "--noise",
                     "0x10",
                     "--bad-check",
                     "--damaged",
                     "--result",
                     "44",
                     "--result-on",
                     "3",
                     "--read-protected",
                     "--write-protected",
                     "--not-blank",
                     "--hangup-after",
                     "7",
                     "--log",
                     "--timeout-s",
                     "1",
                     "--exit-on-close",
                     "--pace",
                     "--latency-ms",
                     "16"},
                    o, error))
      << error;
  const Faults& f = o.faults;
  EXPECT_TRUE(f.noReply);
  EXPECT_EQ(f.delayMs, 250U);
  EXPECT_EQ(f.chunkSize, 1);
  EXPECT_EQ(f.chunkGapMs, 2U) << "pieces are spaced unless a gap is given";
  // The argument was 0x10, so this also proves that numbers are accepted in hexadecimal.
  EXPECT_EQ(f.noiseBytes, 16);
  EXPECT_TRUE(f.badCheck);
  EXPECT_TRUE(f.damagedFrame);
  EXPECT_EQ(f.resultCode, uint8_t{44});
  EXPECT_EQ(f.onlyRequest, 3U);
  EXPECT_TRUE(f.readProtected);
  EXPECT_TRUE(f.writeProtected);
  EXPECT_TRUE(f.notBlank);
  EXPECT_EQ(f.hangUpAfter, 7U);
  EXPECT_TRUE(o.log);
  EXPECT_EQ(o.timeoutS, 1U);
  EXPECT_TRUE(o.exitOnClose);
  EXPECT_TRUE(o.pace);
  EXPECT_EQ(o.latencyMs, 16U);

  // Starts from a fresh object, because o already holds changed values and could not show the
  // defaults.
  SimOptions defaults;
  ASSERT_TRUE(Parse({"--chunk", "8", "--chunk-gap-ms", "0"}, defaults, error));
  EXPECT_EQ(defaults.faults.chunkGapMs, 0U);
  EXPECT_EQ(defaults.timeoutS, 600U);
  EXPECT_FALSE(defaults.faults.resultCode.has_value());
}

TEST(SimOptions, BadArgumentsAreNamed) {
  // 256 is one more than a byte result can hold, and --delay-ms stands without its value.
  const std::vector<std::vector<std::string_view>> bad = {
      {"--delay-ms"}, {"--result", "256"}, {"--chunk", "ten"}, {"--timeout-s", "-1"}, {"--fast"}};
  for (const auto& args : bad) {
    SimOptions o;
    std::string error;
    EXPECT_FALSE(Parse(args, o, error)) << args[0];
    EXPECT_NE(error.find(std::string(args[0])), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tarkon

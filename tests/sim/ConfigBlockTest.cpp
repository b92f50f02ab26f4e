// The configuration block of a download, built by hand from the documented layout, and the
// data blocks that follow it.
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "core/link/ResultCodes.h"
#include "sim/ConfigBlockDecoder.h"

namespace tarkon::simtest {
namespace {

// Checks how the simulator decodes and stores a download: a configuration block, then 4 KB data
// blocks. ConfigRecord lays out the plain 512-byte record, ConfigPayload doubles it and scrambles
// it under the request's argument, and ConfigRequest puts the result in a packet. Some tests hand
// the payload straight to DecodeConfigBlock. The others send packets through a Bench, whose
// simulator keeps the job between exchanges, so a configuration must be accepted before any data
// block is.
ConfigSpec Stm8Job() {
  ConfigSpec c;
  c.chip = {0xD9, 3, 8, 640};  // STM8S103F3 with its 640 bytes of EEPROM
  // 0x80 to 0xFF, no value twice, so a shifted or swapped option byte shows up in the comparison.
  for (int i = 0; i < 128; ++i) c.optionArea[i] = static_cast<uint8_t>(0x80 + i);
  c.texts[0] = TextField("STM8S103F3");
  c.texts[1] = TextField("a-name-longer-than-sixteen.hex");  // cut to 16 bytes, no NUL
  c.texts[2] = TextField("");                                // "?" and zeros
  c.texts[3] = TextField("2024-05-17 10:11");
  // Travels as 0xFFFFFFFF and must come back signed.
  c.countLimit = -1;
  return c;
}

TEST(SimConfigBlock, DecodesEveryField) {
  const ConfigSpec c = Stm8Job();
  const Bytes record = ConfigRecord(c);
  DecodedConfigBlock d;
  ASSERT_EQ(DecodeConfigBlock(ConfigPayload(c, record), c.argument, d), kResultSuccess);

  // Record holds the unscrambled 512 bytes, check and sum included.
  EXPECT_EQ(Bytes(d.Record.begin(), d.Record.end()), record);
  EXPECT_EQ(d.Marker, kConfigBlockMarker);
  EXPECT_EQ(d.SeriesCode, 0xD9);
  EXPECT_EQ(d.ChipIndex, 3);
  EXPECT_EQ(d.AutoDetect, 0x0F);
  // 8 KB * 1024 = 8192. The record carries the size in bytes, twice in KB, and the unit as well,
  // and each has its own field.
  EXPECT_EQ(d.FlashBytes, 8192U);
  EXPECT_EQ(d.FlashSizeKB, 8);
  EXPECT_EQ(d.FlashKBCopy, 8);
  EXPECT_EQ(d.KBUnit, 1024);
  EXPECT_EQ(d.EepSize, 640);
  EXPECT_EQ(d.EepStart, 0x4000);
  EXPECT_EQ(d.ProgramFlags, 0x7C);
  EXPECT_EQ(d.InterfaceByte, 0x1F);
  EXPECT_EQ(d.PowerResetMode, 0x32);
  EXPECT_EQ(d.VddSettleTime, 3);
  EXPECT_EQ(d.ResetSettleTime, 7);
  EXPECT_EQ(d.ChipInUnits, 16);
  EXPECT_EQ(d.ChipOutUnits, 20);
  // The six sums lie side by side from record byte 52; distinct values expose any two that trade
  // places.
  EXPECT_EQ(d.FlashCheck, 0x1111);
  EXPECT_EQ(d.FlashSum, 0x2222);
  EXPECT_EQ(d.EepCheck, 0x3333);
  EXPECT_EQ(d.EepSum, 0x4444);
  EXPECT_EQ(d.OptionCheck, 0x5555);
  EXPECT_EQ(d.OptionSum, 0x6666);
  EXPECT_EQ(d.SnEnabled, 0x0F);
  EXPECT_EQ(d.SnMode, 4);
  EXPECT_EQ(d.SnIncrement, 3);
  EXPECT_EQ(d.SnAddress, 0xFFF0U);
  EXPECT_EQ(d.SnValue, 0x12345678U);
  EXPECT_EQ(d.CountControl, 0x0F);
  EXPECT_EQ(d.CountLimit, -1);
  EXPECT_EQ(Bytes(d.OptionArea.begin(), d.OptionArea.end()), c.optionArea);
  EXPECT_EQ(d.ChipName, "STM8S103F3");
  EXPECT_EQ(d.FileName, "a-name-longer-th");
  EXPECT_EQ(d.Version, "?");
  EXPECT_EQ(d.Date, "2024-05-17 10:11");
  EXPECT_FALSE(d.HasOtp);
}

TEST(SimConfigBlock, Stm32F4CarriesItsOtpData) {
  ConfigSpec c;
  c.chip = {0x45, 5, 1024, 0};
  c.otp = Pattern(kOtpImageSize, 9);
  c.argument = 0x1234;  // another argument, another key
  DecodedConfigBlock d;
  const Bytes payload = ConfigPayload(c, ConfigRecord(c));
  // Two 512-byte copies plus the 528-byte OTP image: 1552 bytes.
  ASSERT_EQ(payload.size(), kConfigPayloadLengthOtp);
  ASSERT_EQ(DecodeConfigBlock(payload, c.argument, d), kResultSuccess);
  EXPECT_TRUE(d.HasOtp);
  EXPECT_EQ(Bytes(d.Otp.begin(), d.Otp.end()), c.otp);

  // Through the programmer, an F2/F4 block must carry the OTP data.
  Bench bench;
  EXPECT_EQ(bench.Exchange(ConfigRequest(c)).result, kResultSuccess);
  ASSERT_TRUE(bench.sim.Job().has_value());
  EXPECT_EQ(Bytes(bench.sim.Job()->Config.Otp.begin(), bench.sim.Job()->Config.Otp.end()), c.otp);
  // Leaves only the two copies, 1024 bytes. The series still calls for OTP data, so the answer is
  // kStatusDamaged, not the code for a rejected configuration.
  ConfigSpec withoutOtp = c;
  withoutOtp.otp.clear();
  EXPECT_EQ(bench.Exchange(ConfigRequest(withoutOtp)).result, kStatusDamaged);
}

TEST(SimConfigBlock, RejectsWhatDoesNotHold) {
  const ConfigSpec c = Stm8Job();
  const Bytes record = ConfigRecord(c);
  const Bytes good = ConfigPayload(c, record);

  // Scrambling is a plain XOR, so a bit flipped in the payload flips the same bit of the decoded
  // record. Byte 512 + 40 is byte 40 of the second copy.
  Bytes copiesDiffer = good;
  copiesDiffer[512 + 40] ^= 0x01;
  Bytes bothCopiesAlike = good;  // the same damage in both copies: the inner check catches it
  bothCopiesAlike[40] ^= 0x01;
  bothCopiesAlike[512 + 40] ^= 0x01;
  Bytes badSum = record;
  // Byte 511 is the sum's high byte, outside the ranges of both the check and the sum, so only the
  // stored sum is wrong.
  badSum[511] ^= 0x01;
  Bytes badCheck = record;
  badCheck[508] ^= 0x01;
  Bytes badMarker = record;
  badMarker[0] = 'X';
  // Recomputes check and sum over the changed marker, leaving the marker as the only thing wrong.
  Reseal(badMarker);
  ConfigSpec otherKey = c;
  // The payload was scrambled under argument 0. Unscrambling under 1 flips bit 0 of every even
  // byte, in both copies alike, so comparing the copies cannot reveal it.
  otherKey.argument = 1;

  struct Case {
    const char* name;
    Bytes packet;
    uint8_t code;
  };
  // Request computes the packet check after the damage, so each packet arrives intact and the
  // refusal comes from its contents.
  const Case cases[] = {
      {"copies differ", ConfigRequest(c, copiesDiffer), kResultConfigRejected},
      {"same damage in both copies", ConfigRequest(c, bothCopiesAlike), kResultConfigRejected},
      {"inner sum", ConfigRequest(c, ConfigPayload(c, badSum)), kResultConfigRejected},
      {"inner check", ConfigRequest(c, ConfigPayload(c, badCheck)), kResultConfigRejected},
      {"marker", ConfigRequest(c, ConfigPayload(c, badMarker)), kResultConfigRejected},
      {"scrambled with another key", ConfigRequest(otherKey, good), kResultConfigRejected},
      {"header names another chip",
       Request(kCmdConfigBlock, 0, c.chip.series, c.chip.chipIndex + 1, good), kResultWrongChip},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh bench per case, so a job found afterwards could only come from this packet.
    Bench bench;
    EXPECT_EQ(bench.Exchange(k.packet).result, k.code);
    EXPECT_FALSE(bench.sim.Job().has_value()) << "nothing is stored";
  }
}

TEST(SimConfigBlock, DownloadStoresConfigurationAndData) {
  ConfigSpec c = Stm8Job();
  // Room for four 4 KB blocks; the argument is the block's offset in KB, so 0, 4, 8 and 12 are
  // valid.
  c.chip.flashKB = 16;
  Bench bench;
  ASSERT_EQ(bench.Exchange(ConfigRequest(c)).result, kResultSuccess);
  const Bytes eeprom = Pattern(kDataBlockLength, 5);
  const Bytes flash0 = Pattern(kDataBlockLength, 6);
  const Bytes flash12 = Pattern(kDataBlockLength, 7);
  const auto block = [&](uint8_t code, uint16_t arg, const Bytes& data) {
    return bench.Exchange(Request(code, arg, c.chip.series, c.chip.chipIndex, data)).result;
  };
  EXPECT_EQ(block(kCmdDownloadEeprom, 0, eeprom), kResultSuccess);
  EXPECT_EQ(block(kCmdDownloadFlash, 0, flash0), kResultSuccess);
  EXPECT_EQ(block(kCmdDownloadFlash, 12, flash12), kResultSuccess);
  // 16 is just past the end, and 2 is not a multiple of 4.
  EXPECT_EQ(block(kCmdDownloadFlash, 16, flash0), kResultOutOfRange);
  EXPECT_EQ(block(kCmdDownloadFlash, 2, flash0), kResultOutOfRange);
  // The 640 bytes of EEPROM fit in block 0, so there is no block at 4.
  EXPECT_EQ(block(kCmdDownloadEeprom, 4, eeprom), kResultOutOfRange);
  EXPECT_EQ(bench.Exchange(Request(kCmdDownloadFlash, 0, 0xD6, c.chip.chipIndex, flash0)).result,
            kResultWrongChip);

  const DownloadedJob& job = *bench.sim.Job();
  EXPECT_EQ(job.Config.ChipName, "STM8S103F3");
  // The refused blocks are not counted.
  EXPECT_EQ(job.FlashBlocksReceived, 2U);
  EXPECT_EQ(job.EepromBlocksReceived, 1U);
  ASSERT_EQ(job.Flash.size(), 16U * 1024U);
  EXPECT_TRUE(std::equal(flash0.begin(), flash0.end(), job.Flash.begin()));
  EXPECT_TRUE(std::equal(flash12.begin(), flash12.end(), job.Flash.begin() + 12 * 1024));
  EXPECT_EQ(job.Flash[4 * 1024], 0x00) << "a block never sent stays erased";
  // Only the first 640 of the 4096 bytes sent belong to the chip's EEPROM.
  EXPECT_TRUE(std::equal(job.Eeprom.begin(), job.Eeprom.begin() + 640, eeprom.begin()));
}

TEST(SimConfigBlock, Stm32L1SendsItsEepromBehindTheFlash) {
  ConfigSpec c;
  // 32 KB of flash takes arguments 0 to 28; the 8192 bytes of EEPROM follow as two blocks, at 32
  // and 36.
  c.chip = {0x20, 10, 32, 8192};
  Bench bench;
  ASSERT_EQ(bench.Exchange(ConfigRequest(c)).result, kResultSuccess);
  const Bytes second = Pattern(kDataBlockLength, 3);
  const auto send = [&](uint16_t arg, const Bytes& data) {
    return bench.Exchange(Request(kCmdDownloadFlash, arg, 0x20, 10, data)).result;
  };
  EXPECT_EQ(send(28, Pattern(kDataBlockLength, 1)), kResultSuccess);  // last flash block
  EXPECT_EQ(send(32 + 0, Pattern(kDataBlockLength, 2)), kResultSuccess);
  EXPECT_EQ(send(32 + 4, second), kResultSuccess);
  // 40 would be a third EEPROM block, beyond the 8192 bytes.
  EXPECT_EQ(send(32 + 8, second), kResultOutOfRange);
  const DownloadedJob& job = *bench.sim.Job();
  EXPECT_EQ(job.EepromBlocksReceived, 2U);
  // Argument 36 lands at (36 - 32) * 1024 = 4096 in the EEPROM image.
  EXPECT_TRUE(std::equal(second.begin(), second.end(), job.Eeprom.begin() + 4096));
}

TEST(SimConfigBlock, DataBlocksNeedAConfigurationFirst) {
  Bench bench;
  EXPECT_EQ(bench.Exchange(Request(kCmdDownloadFlash, 0, 0xD6, 9, Bytes(4096, 0))).result,
            kResultCommandFailed);
}

TEST(SimConfigBlock, FlashSizeThatDoesNotAddUp) {
  ConfigSpec c = Stm8Job();
  Bytes record = ConfigRecord(c);
  // Byte 20 holds the flash size in bytes. 9000 contradicts the 8 KB still stored beside it, which
  // makes 8192; resealing keeps check and sum valid, so the mismatch gets its own code.
  Put32(record, 20, 9000);
  Reseal(record);
  Bench bench;
  EXPECT_EQ(bench.Exchange(ConfigRequest(c, ConfigPayload(c, record))).result,
            kResultFlashSizeMismatch);
}

}  // namespace
}  // namespace tarkon::simtest

// Every request kind against the simulated programmer, and every check it makes.
#include <gtest/gtest.h>

#include <algorithm>

#include "SimTestSupport.h"
#include "core/link/ResultCodes.h"

namespace tarkon::simtest {
namespace {

// Sends requests of each kind to a simulated programmer and checks the result code, the payload
// and the chip behind it. A test builds a packet with ChipRequest or, to break a rule, with
// Request; Bench::Exchange frames it, runs it and returns the decoded reply. The chip comes into
// being with the first request that describes it and keeps its contents between requests, so the
// order of exchanges matters within a test. Separate Bench objects keep cases from affecting each
// other.
constexpr ChipSpec kStm8{0xD6, 9, 32, 1024};  // STM8S105C6: 32 KB flash, 1 KB EEPROM
// The values are series code, chip index, flash size in KB and EEPROM size in bytes.
constexpr ChipSpec kStm32F1{0x07, 3, 64, 0};  // STM32F103C8
constexpr ChipSpec kStm32L1{0x20, 10, 128, 4096};
constexpr ChipSpec kStm32F4{0x45, 5, 1024, 0};  // STM32F407ZG

Bytes Program(uint16_t block, const Bytes& data, const ChipSpec& chip) {
  return ChipRequest(kCmdProgramFlash, block, chip, data);
}

TEST(SimRequests, ProgramThenReadBackEachArea) {
  struct Case {
    const char* name;
    ChipSpec chip;
    uint8_t programCode;
    uint8_t readCode;
    uint16_t block;
  };
  // Blocks are numbered in KB and hold 4 KB, so 28 and 60 are the last ones of their chips: 28 + 4
  // = 32 and 60 + 4 = 64.
  const Case cases[] = {
      {"STM8 flash", kStm8, kCmdProgramFlash, kCmdReadFlash, 28},
      {"STM8 EEPROM", kStm8, kCmdProgramEeprom, kCmdReadEeprom, 0},
      {"STM32F1 flash", kStm32F1, kCmdProgramFlash, kCmdReadFlash, 60},
      {"STM32L1 flash", kStm32L1, kCmdProgramFlash, kCmdReadFlash, 4},
      {"STM32L1 EEPROM", kStm32L1, kCmdProgramEeprom, kCmdReadEeprom, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench;
    const Bytes data = Pattern(kDataBlockLength, c.block);
    const Reply programmed = bench.Exchange(ChipRequest(c.programCode, c.block, c.chip, data));
    ASSERT_EQ(programmed.extract, kStatusOk);
    EXPECT_EQ(programmed.result, kResultSuccess);
    // Bytes 6 and 7 hold the length. It is 1 here because a programming reply carries nothing but
    // the result code, found at byte 8.
    EXPECT_EQ(Get16(programmed.packet, 6), 1);

    const Reply read = bench.Exchange(ChipRequest(c.readCode, c.block, c.chip));
    ASSERT_EQ(read.extract, kStatusOk);
    EXPECT_EQ(read.result, kResultSuccess);
    EXPECT_EQ(read.Payload(), data);
    // The reply echoes the request's header.
    EXPECT_EQ(read.packet[0], c.readCode);
    EXPECT_EQ(Get16(read.packet, 1), c.block);
    EXPECT_EQ(read.packet[4], c.chip.series);
  }
}

TEST(SimRequests, ProgramLandsAtTheBlockOffsetOfTheChip) {
  Bench bench;
  const Bytes data = Pattern(kDataBlockLength, 1);
  ASSERT_EQ(bench.Exchange(Program(8, data, kStm32F1)).result, kResultSuccess);
  // Fetched after the exchange, since the first request is what puts a chip in the socket.
  const SimulatedChip* chip = bench.sim.Chip();
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->FlashBytes(), 64U * 1024U);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), chip->Flash().begin() + 8 * 1024));
  // Block 8 starts at byte 8192; the byte just below it must be untouched.
  EXPECT_EQ(chip->Flash()[8 * 1024 - 1], 0xFF);  // STM32F1 erases to 0xFF
}

TEST(SimRequests, Stm32RefusesToRewriteFlashWithoutEraseStm8DoesNot) {
  const Bytes first = Pattern(kDataBlockLength, 1);
  const Bytes second = Pattern(kDataBlockLength, 2);
  {
    Bench bench;
    ASSERT_EQ(bench.Exchange(Program(0, first, kStm32F1)).result, kResultSuccess);
    EXPECT_EQ(bench.Exchange(Program(0, first, kStm32F1)).result, kResultSuccess)
        << "the same data again changes nothing";
    EXPECT_EQ(bench.Exchange(Program(0, second, kStm32F1)).result, kResultNotErased);
    EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadFlash, 0, kStm32F1)).Payload(), first)
        << "a refused block leaves the flash as it was";
    ASSERT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubErase, kStm32F1)).result, kResultSuccess);
    EXPECT_EQ(bench.Exchange(Program(0, second, kStm32F1)).result, kResultSuccess);
  }
  {
    Bench bench;
    ASSERT_EQ(bench.Exchange(Program(0, first, kStm8)).result, kResultSuccess);
    EXPECT_EQ(bench.Exchange(Program(0, second, kStm8)).result, kResultSuccess);
    // Reading back the second pattern whole shows that it replaced the first and was not merged
    // with it.
    EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadFlash, 0, kStm8)).Payload(), second);
  }
}

TEST(SimRequests, BlankCheckAndEraseFollowTheContents) {
  for (const ChipSpec& chip : {kStm8, kStm32F1, kStm32L1}) {
    SCOPED_TRACE(chip.series);
    Bench bench;
    const Bytes blank = ChipRequest(kCmdChip, kSubBlankCheck, chip);
    EXPECT_EQ(bench.Exchange(blank).result, kResultSuccess);
    // The fill value 0x42 differs from both erased values, 0xFF and 0x00, so the block counts as
    // not blank on each of the three chips.
    ASSERT_EQ(bench.Exchange(Program(4, Bytes(kDataBlockLength, 0x42), chip)).result, 0);
    EXPECT_EQ(bench.Exchange(blank).result, kResultNotBlank);
    EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubErase, chip)).result, kResultSuccess);
    EXPECT_EQ(bench.Exchange(blank).result, kResultSuccess);
    // Holds for the three chips of this loop: 0x07 has a high nibble of 0 and erases to 0xFF,
    // while 0xD6 and 0x20 do not and erase to 0x00.
    const uint8_t erased = (chip.series & 0xF0) == 0x00 ? 0xFF : 0x00;
    EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadFlash, 4, chip)).Payload(),
              Bytes(kDataBlockLength, erased));
  }
  Bench eeprom;  // EEPROM data alone makes a chip not blank too
  ASSERT_EQ(eeprom.Exchange(ChipRequest(kCmdProgramEeprom, 0, kStm8, Bytes(4096, 1))).result, 0);
  EXPECT_EQ(eeprom.Exchange(ChipRequest(kCmdChip, kSubBlankCheck, kStm8)).result, kResultNotBlank);
}

TEST(SimRequests, OptionBytesWriteReadAndReadProtection) {
  Bench bench;
  const Reply factory = bench.Exchange(ChipRequest(kCmdChip, kSubReadOptions, kStm32F1));
  ASSERT_EQ(factory.result, kResultSuccess);
  ASSERT_EQ(factory.Payload().size(), kOptionImageSize);
  EXPECT_EQ(factory.Payload()[0], 0xA5);
  EXPECT_EQ(factory.Payload()[1], 0x5A);

  Bytes options = factory.Payload();
  // An STM32F1 keeps an option byte together with its complement, so the two change as a pair:
  // 0x7E and 0x81 here, 0xA5 and 0x5A from the factory. Byte 0 stays 0xA5, which leaves the chip
  // open.
  options[2] = 0x7E;
  options[3] = 0x81;
  options[127] = 0x12;
  ASSERT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubWriteOptions, kStm32F1, options)).result,
            kResultSuccess);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubReadOptions, kStm32F1)).Payload(), options);
  EXPECT_FALSE(bench.sim.Chip()->ReadProtected());

  // Puts data in the flash while the chip is still open, so that the blank check at the end can
  // prove the unlocking erase removed it.
  ASSERT_EQ(bench.Exchange(Program(0, Pattern(kDataBlockLength, 3), kStm32F1)).result, 0);
  options[0] = 0x00;  // any level but 0xA5 locks an STM32F1
  options[1] = 0xFF;
  ASSERT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubWriteOptions, kStm32F1, options)).result,
            kResultSuccess);
  EXPECT_TRUE(bench.sim.Chip()->ReadProtected());
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadFlash, 0, kStm32F1)).result, kResultReadProtected);
  EXPECT_EQ(bench.Exchange(Program(4, Bytes(4096, 1), kStm32F1)).result, kResultReadProtected);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubBlankCheck, kStm32F1)).result,
            kResultReadProtected);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubReadOptions, kStm32F1)).Payload(), options)
      << "option bytes stay readable";

  // Erasing unlocks it and takes the data with it.
  ASSERT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubErase, kStm32F1)).result, kResultSuccess);
  EXPECT_FALSE(bench.sim.Chip()->ReadProtected());
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubBlankCheck, kStm32F1)).result, 0);
}

TEST(SimRequests, ReadProtectionLevelPerLine) {
  // The level sits at index byte of the option image; open is its value on a new chip and locked
  // is one that protects. The same value can mean opposite things: 0xAA locks an STM8S but opens
  // an STM32L1.
  struct Case {
    ChipSpec chip;
    std::size_t byte;
    uint8_t open;
    uint8_t locked;
  };
  const Case cases[] = {
      {kStm8, 0, 0x00, 0xAA},                 // STM8S: 0xAA protects
      {{0xE0, 3, 8, 0}, 0, 0x00, 0xAA},       // STM8L101 likewise
      {{0xE5, 12, 32, 1024}, 0, 0xAA, 0x00},  // other STM8L: 0xAA is the open level
      {kStm32F1, 0, 0xA5, 0x33},
      {{0x10, 0, 16, 0}, 0, 0xAA, 0x55},  // STM32F0
      {kStm32L1, 0, 0xAA, 0xCC},
      {kStm32F4, 1, 0xAA, 0x00},  // STM32F2/F4 keep the level in byte 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip.series);
    Bench bench;
    Bytes options = bench.Exchange(ChipRequest(kCmdChip, kSubReadOptions, c.chip)).Payload();
    ASSERT_EQ(options.size(), kOptionImageSize);
    EXPECT_EQ(options[c.byte], c.open) << "a new chip is open";
    // Just the level byte changes and the rest goes back as read. For the STM32F1 this leaves the
    // complement 0x5A beside 0x33, and byte 0 alone must be enough to lock.
    options[c.byte] = c.locked;
    ASSERT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubWriteOptions, c.chip, options)).result, 0);
    EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadFlash, 0, c.chip)).result, kResultReadProtected);
    // Writing the open level back unlocks with a mass erase, as the parts do.
    options[c.byte] = c.open;
    // Option bytes must stay writable on a locked chip, or this way back would be closed.
    ASSERT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubWriteOptions, c.chip, options)).result, 0);
    EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadFlash, 0, c.chip)).result, kResultSuccess);
  }
}

TEST(SimRequests, WriteProtectionRefusesProgrammingAndErase) {
  Bench bench;
  Faults faults;
  faults.writeProtected = true;
  bench.sim.SetFaults(faults);
  EXPECT_EQ(bench.Exchange(Program(0, Bytes(4096, 1), kStm32F1)).result, kResultWriteProtected);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubErase, kStm32F1)).result,
            kResultWriteProtected);
  // The blank check is refused along with programming and erase; of the requests tried here, the
  // block read alone passes.
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubBlankCheck, kStm32F1)).result,
            kResultWriteProtected);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadFlash, 0, kStm32F1)).result, kResultSuccess)
      << "reading is still allowed";
}

TEST(SimRequests, ProtectedAndNotBlankChipsFromFaults) {
  Bench bench;
  Faults faults;
  faults.readProtected = true;
  faults.notBlank = true;
  bench.sim.SetFaults(faults);
  // The chip is put in the socket by the first request and gets the conditions then.
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubBlankCheck, kStm8)).result,
            kResultReadProtected);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadEeprom, 0, kStm8)).result, kResultReadProtected);
  // With both conditions present, read protection is reported ahead of the contents. The erase is
  // accepted all the same and clears both. They stay cleared although the faults are still set,
  // because they are applied when the chip is put in, not on each request.
  ASSERT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubErase, kStm8)).result, kResultSuccess);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubBlankCheck, kStm8)).result, kResultSuccess);

  Bench notBlank;
  // notBlank is still set from above, so this new chip has the one condition left.
  faults.readProtected = false;
  notBlank.sim.SetFaults(faults);
  EXPECT_EQ(notBlank.Exchange(ChipRequest(kCmdChip, kSubBlankCheck, kStm32L1)).result,
            kResultNotBlank);
}

TEST(SimRequests, ChipIdIsTwelveBytesAndStable) {
  Bench bench;
  const Reply first = bench.Exchange(ChipRequest(kCmdChip, kSubReadChipId, kStm32F1));
  ASSERT_EQ(first.result, kResultSuccess);
  EXPECT_EQ(first.Payload().size(), kChipIdLength);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubReadChipId, kStm32F1)).Payload(),
            first.Payload());

  // The last byte equals the frame delimiter 0xC0, so the id reaches the host whole only if
  // framing escapes it.
  const std::array<uint8_t, kChipIdLength> id{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xC0};
  bench.sim.Chip()->SetUniqueId(id);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubReadChipId, kStm32F1)).Payload(),
            Bytes(id.begin(), id.end()));
}

TEST(SimRequests, OtpBitsOnlyClear) {
  Bench bench;
  // The high byte of the argument selects OTP and the low byte tells the two forms apart: 0 here,
  // kOtpWriteLow in the next one.
  const uint16_t programOtp = kOtpArgumentHigh << 8;
  const uint16_t writeOtp = (kOtpArgumentHigh << 8) | kOtpWriteLow;
  Bytes otp(kOtpImageSize, 0xFF);
  otp[0] = 0xF0;
  otp[527] = 0x0F;
  ASSERT_EQ(bench.Exchange(ChipRequest(kCmdProgramEeprom, writeOtp, kStm32F4, otp)).result,
            kResultSuccess);
  // An F2/F4 chip answers 0x9D with its OTP, at block 0 as well as at 0x000F.
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadEeprom, kOtpVerifyArgument, kStm32F4)).Payload(),
            otp);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadEeprom, 0, kStm32F4)).Payload(), otp);

  // Asking for 1s where 0s are burnt cannot succeed; the bits that can clear do.
  Bytes more(kOtpImageSize, 0xFF);
  // OTP bits go from 1 to 0 and not back, so the new content is old AND requested: 0xF0 & 0x3F =
  // 0x30. The low four bits were asked to be 1 but are burnt to 0, hence the failure code despite
  // the bits that did clear.
  more[0] = 0x3F;
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdProgramEeprom, programOtp, kStm32F4, more)).result,
            kResultOtpWriteFailed);
  const Bytes now =
      bench.Exchange(ChipRequest(kCmdReadEeprom, kOtpVerifyArgument, kStm32F4)).Payload();
  EXPECT_EQ(now[0], 0x30);
  EXPECT_EQ(now[527], 0x0F);
  // Clearing further bits is fine.
  Bytes less = now;
  // Starting from the current content asks for no 1 where a 0 is burnt, so this write can succeed.
  less[1] = 0x00;
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdProgramEeprom, programOtp, kStm32F4, less)).result,
            kResultSuccess);
}

TEST(SimRequests, EveryCheckAnswersWithItsCode) {
  const Bytes desc = Descriptor(kStm32F1);
  Bytes badCheck = ChipRequest(kCmdReadFlash, 0, kStm32F1);
  // One flipped bit in the last byte, which belongs to the check, leaves the rest of the packet
  // valid.
  badCheck.back() ^= 0x40;
  Bytes badMarker = ChipRequest(kCmdReadFlash, 0, kStm32F1);
  badMarker[3] = 0x0C;
  // The old two-byte check comes off and a new one is computed and appended, low byte first.
  // Without this the packet would fail on its check and the altered byte 3 would not be what is
  // tested. The computation has to precede the push_back calls, which change the size.
  badMarker.resize(badMarker.size() - 2);
  const uint16_t markerCheck = CalcPacketCheck(badMarker, 0, badMarker.size() - 1);
  badMarker.push_back(static_cast<uint8_t>(markerCheck));
  badMarker.push_back(static_cast<uint8_t>(markerCheck >> 8));
  Bytes ShortDescriptor(desc.begin(), desc.end() - 1);
  ChipSpec otherChip = kStm32F1;
  // The header of the matching case keeps index 3, so header and descriptor disagree.
  otherChip.chipIndex = 4;
  Bytes wrongSizeDescriptor = desc;
  // Offset 16 holds the flash size in bytes: 65 * 1024 = 66560 no longer matches the 64 KB the
  // descriptor also states.
  Put32(wrongSizeDescriptor, 16, 65 * 1024);

  struct Case {
    const char* name;
    Bytes packet;
    uint8_t code;
  };
  // A packet here should break the one rule its name gives and satisfy those checked before it, or
  // another code would answer first. The range cases sit at the edge: block 2 is no multiple of 4,
  // and block 64 is the first one past a 64 KB flash.
  const Case cases[] = {
      {"packet check", badCheck, kStatusBadCheck},
      {"byte 3 not 0x0B", badMarker, kStatusDamaged},
      {"read without descriptor length", Request(kCmdReadFlash, 0, 0x07, 3, ShortDescriptor),
       kStatusDamaged},
      {"program with a short block",
       Request(kCmdProgramFlash, 0, 0x07, 3, Bytes(kJobDescriptorLength + 100, 0)), kStatusDamaged},
      {"config block of the wrong length", Request(kCmdConfigBlock, 0, 0x07, 3, Bytes(1000, 0)),
       kStatusDamaged},
      {"unknown command", Request(0x77, 0, 0x07, 3, desc), kResultUnknownCommand},
      {"unknown sub-command", Request(kCmdChip, 0x0034, 0x07, 3, desc), kResultUnknownCommand},
      {"unknown OTP argument", Request(kCmdProgramEeprom, 0x5001, 0x07, 3, Bytes(592, 0)),
       kResultUnknownCommand},
      {"series differs from the header", Request(kCmdReadFlash, 0, 0x05, 3, desc),
       kResultWrongChip},
      {"chip index differs from the header",
       Request(kCmdReadFlash, 0, 0x07, 3, Descriptor(otherChip)), kResultWrongChip},
      {"flash bytes and KB disagree", Request(kCmdReadFlash, 0, 0x07, 3, wrongSizeDescriptor),
       kResultFlashSizeMismatch},
      {"misaligned block", ChipRequest(kCmdReadFlash, 2, kStm32F1), kResultOutOfRange},
      {"block past the flash", ChipRequest(kCmdReadFlash, 64, kStm32F1), kResultOutOfRange},
      {"program past the flash", Program(64, Bytes(4096, 0), kStm32F1), kResultOutOfRange},
      {"EEPROM past the EEPROM", ChipRequest(kCmdReadEeprom, 4, kStm8), kResultOutOfRange},
      {"EEPROM on a chip without", ChipRequest(kCmdReadEeprom, 0, kStm32F1), kResultOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench;
    const Reply reply = bench.Exchange(c.packet);
    ASSERT_EQ(reply.extract, kStatusOk);
    ASSERT_EQ(Get16(reply.packet, 6), 1);
    EXPECT_EQ(reply.packet[8], c.code);
    // The host's own check must come to the same code as the raw byte 8, so a refusal reaches its
    // caller unchanged.
    EXPECT_EQ(CheckReply(reply.packet, static_cast<uint16_t>(reply.packet.size())), c.code);
  }
}

TEST(SimRequests, DamagedRequestFrameIsAnsweredWithDamaged) {
  Bench bench;
  Bytes frame = Frame(ChipRequest(kCmdReadFlash, 0, kStm32F1));
  // 0xDB opens an escape sequence and 0x41 is not a valid second byte, so the frame cannot be
  // decoded though its delimiters are intact. Receive is called directly because Exchange would
  // frame the packet itself.
  frame.insert(frame.begin() + 5, {0xDB, 0x41});
  bench.sim.Receive(frame, bench.now);
  const Reply reply = bench.Collect();
  ASSERT_EQ(reply.extract, kStatusOk);
  EXPECT_EQ(reply.result, kStatusDamaged);
}

TEST(SimRequests, ChipFollowsTheDescriptor) {
  Bench bench;
  ASSERT_EQ(bench.Exchange(Program(0, Bytes(4096, 0x11), kStm8)).result, 0);
  EXPECT_EQ(bench.sim.Chip()->EepromBytes(), 1024U) << "EEPROM size from the descriptor";
  // Another request without EEPROM data keeps the chip and its EEPROM size.
  ChipSpec noEep = kStm8;
  // An EEPROM size of 0 means the request states none, so it is no sign of a different chip. The
  // 0x11 data read next proves the chip was kept.
  noEep.eepSize = 0;
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadFlash, 0, noEep)).Payload(), Bytes(4096, 0x11));
  EXPECT_EQ(bench.sim.Chip()->EepromBytes(), 1024U);

  // Another series or flash size is another chip, fresh from the factory.
  ASSERT_EQ(bench.Exchange(ChipRequest(kCmdReadFlash, 0, kStm32L1)).result, kResultSuccess);
  EXPECT_EQ(bench.sim.Chip()->SeriesCode(), 0x20);
  EXPECT_EQ(bench.sim.Chip()->FlashBytes(), 128U * 1024U);
  EXPECT_EQ(bench.sim.Chip()->EepromBytes(), 4096U);
  ChipSpec l1NoEep = kStm32L1;
  l1NoEep.flashKB = 384;
  l1NoEep.eepSize = 0;
  // The new flash size brings a new chip, so the 4096 bytes of EEPROM from before do not carry
  // over. Block 380 is its last: 380 + 4 = 384.
  ASSERT_EQ(bench.Exchange(ChipRequest(kCmdReadFlash, 380, l1NoEep)).result, kResultSuccess);
  EXPECT_EQ(bench.sim.Chip()->EepromBytes(), 12288U) << "default for a 384 KB STM32L1";
  // Block 8 ends at 8 * 1024 + 4096 = 12288, exactly the default size, so it is the last EEPROM
  // block in range.
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdReadEeprom, 8, l1NoEep)).result, kResultSuccess);
}

}  // namespace
}  // namespace tarkon::simtest

// The bytes of the requests the engine writes: headers, job descriptors, which image rows a
// data block carries, escaping, and the configuration block taken apart again here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/link/Frame.h"
#include "core/link/Protocol.h"
#include "support/FakeLink.h"
#include "support/RecordingPresenter.h"

namespace tarkon {
namespace {

using testing::FakeLink;
using testing::RecordingPresenter;
using Bytes = std::vector<uint8_t>;

// Reads a 16-bit field, low byte first: 0x40, 0x10 gives 0x1040, or 4160. Both bytes must exist,
// since nothing here checks the index.
uint16_t U16(const Bytes& b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Copies n bytes from offset at. A template, so that packets and the job's image buffers can be
// compared alike. The range must lie inside the buffer, which is why the tests check a packet's
// size before slicing it.
template <typename Buffer>
Bytes Slice(const Buffer& b, std::size_t at, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
               b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

struct RequestLayout : ::testing::Test {
  FakeLink link;
  RecordingPresenter presenter;
  Engine engine{link, presenter, presenter};
  JobState& job = engine.job();

  void SetUp() override {
    engine.FormShow();
    job.DeviceConnected = 1;  // as if the programmer had answered
  }

  void Choose(bool stm8, const char* name) {
    engine.SelectFamily(stm8);
    ASSERT_TRUE(engine.ChooseChip(name)) << name;
  }

  // Every image byte different from its neighbours and from the same place a megabyte on.
  void FillImage() {
    // Neighbours differ by 31, or slightly more where a shifted term steps up. A megabyte on, the
    // first two terms are unchanged modulo 256 and the last adds 5 * 16 = 80, so a block taken
    // from the wrong megabyte cannot match.
    for (std::size_t i = 0; i < job.MainImage.size(); ++i) {
      job.MainImage[i] = static_cast<uint8_t>(i * 31 + (i >> 8) + 5 * (i >> 16));
    }
    job.ObjectLoaded = 1;
  }

  // The last packet with frame delimiters and escapes removed, so offsets in it are those of the
  // layout and not of the line.
  Bytes Packet() const { return link.LastPacket(); }
};

TEST_F(RequestLayout, EraseCarriesTheHeaderAndTheJobDescriptor) {
  Choose(true, "STM8AudioH66");  // series 0xC5, third chip of its list
  ASSERT_EQ(job.SeriesCode, 0xC5);
  ASSERT_EQ(job.ChipIndex, 2);
  engine.SpdBtnEraseClick();
  const Bytes p = Packet();
  // 8 bytes of header, 64 of descriptor and 2 of check.
  ASSERT_EQ(p.size(), 74u);
  // The header ends with the chip's series code, its index and the payload length, low byte first:
  // 0x40, 0x00 is the 64 bytes of the descriptor.
  EXPECT_EQ(Slice(p, 0, 8), (Bytes{0x93, 0x03, 0x00, 0x0B, 0xC5, 0x02, 0x40, 0x00}));
  // The descriptor.
  EXPECT_EQ(Slice(p, 8, 3), (Bytes{0, 0, 0}));
  EXPECT_EQ(p[11], 0x0B);
  EXPECT_EQ(p[12], 0xC5);
  EXPECT_EQ(p[13], 2);
  EXPECT_EQ(Slice(p, 14, 10), Bytes(10, 0));
  // Flash size in bytes as a 32-bit value, put together from two 16-bit halves. The same size in
  // KB follows at 28.
  EXPECT_EQ(U16(p, 24) | (U16(p, 26) << 16), job.FlashSizeKB * 1024U);
  EXPECT_EQ(p[27], 0);
  EXPECT_EQ(U16(p, 28), job.FlashSizeKB);
  EXPECT_EQ(U16(p, 30), job.FlashKBCopy);
  EXPECT_EQ(U16(p, 32), 1024);
  EXPECT_EQ(p[37], 1);
  EXPECT_EQ(p[40], job.ProgramFlags);
  EXPECT_EQ(p[42], job.PowerResetMode);
  EXPECT_EQ(p[50], 3);  // 30 ms
  EXPECT_EQ(p[51], 3);
  EXPECT_EQ(U16(p, 64), job.OptionCheck);
  EXPECT_EQ(U16(p, 66), job.OptionSum);
  EXPECT_EQ(Slice(p, 68, 4), Bytes(4, 0));
  // The check covers header and payload, up to the byte just before the check itself.
  EXPECT_EQ(U16(p, 72), CalcPacketCheck(p, 0, 71));
}

TEST_F(RequestLayout, AStm8ProgramBlockComesFromItsKilobyteAboveTheFlashStart) {
  Choose(true, "STM8S208RB");
  ASSERT_EQ(job.ChipFlashStart, 0x8000u);
  FillImage();
  job.OperationPhase = 0;
  // The index counts kilobytes although a block carries four of them: 8 * 1024 above the flash
  // start 0x8000 is 0xA000, the image offset expected below.
  job.BlockIndex = 8;
  engine.SendProgramStep();
  const Bytes p = Packet();
  // 8 + 64 + 4096 + 2. The length field holds 4160 because descriptor and data both count as
  // payload.
  ASSERT_EQ(p.size(), 4170u);
  EXPECT_EQ(Slice(p, 0, 3), (Bytes{0x95, 0x08, 0x00}));
  EXPECT_EQ(U16(p, 6), 4160);
  EXPECT_EQ(p[11], 0x0B);  // the descriptor comes first
  EXPECT_EQ(Slice(p, 72, 4096), Slice(job.MainImage, 0xA000, 4096));
  EXPECT_EQ(U16(p, 4168), CalcPacketCheck(p, 0, 4167));
  EXPECT_EQ(job.ReplyTimeout, 1000);
}

TEST_F(RequestLayout, AStm32DownloadBlockCarriesImageRowsWithoutADescriptor) {
  Choose(false, "STM32F103CB");
  FillImage();
  job.OperationPhase = 2;
  // STM32 flash sits at offset 0 of the image, so index 4 means 4 * 1024 = 0x1000.
  job.BlockIndex = 4;
  engine.SendDownloadStep();
  const Bytes p = Packet();
  ASSERT_EQ(p.size(), 4106u);
  EXPECT_EQ(Slice(p, 0, 8),
            (Bytes{0x55, 0x04, 0x00, 0x0B, job.SeriesCode, job.ChipIndex, 0x00, 0x10}));
  EXPECT_EQ(Slice(p, 8, 4096), Slice(job.MainImage, 0x1000, 4096));  // rows 0x100 to 0x1FF
  EXPECT_EQ(U16(p, 4104), CalcPacketCheck(p, 0, 4103));
  EXPECT_EQ(job.ReplyTimeout, 300);
}

TEST_F(RequestLayout, Stm32L1EepromDownloadBlocksCountOnBehindTheFlash) {
  Choose(false, "STM32L151RC");  // 256 KB
  FillImage();
  job.BlockCount = 64;
  for (const uint16_t argument : {uint16_t{64}, uint16_t{68}}) {
    SCOPED_TRACE(argument);
    engine.SendDownloadEepBlock(argument);
    const Bytes p = Packet();
    ASSERT_EQ(p.size(), 4106u);
    EXPECT_EQ(p[0], 0x55);
    EXPECT_EQ(U16(p, 1), argument);
    // Arguments from BlockCount upwards address the EEPROM. One step is 64 rows of 16 bytes, or 1
    // KB: 64 gives row 0x8000 and image offset 0x80000, the distance from 0x08000000 to
    // 0x08080000, and 68 gives row 0x8100.
    const std::size_t row = 0x8000 + 64U * (argument - 64U);
    EXPECT_EQ(Slice(p, 8, 4096), Slice(job.MainImage, row * 16, 4096));
  }
}

TEST_F(RequestLayout, DelimiterBytesInTheDescriptorAreEscaped) {
  // Chosen for its series code, which equals the frame delimiter 0xC0 and appears in both the
  // header and the descriptor.
  Choose(true, "STM8AF6166");
  ASSERT_EQ(job.SeriesCode, 0xC0);
  engine.SpdBtnEraseClick();
  const Bytes& frame = link.frames.back();
  ASSERT_GE(frame.size(), 2u + 74u + 5u);
  EXPECT_EQ(frame.front(), 0xC0);
  EXPECT_EQ(Slice(frame, frame.size() - 6, 6), (Bytes{0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Drops the opening delimiter and the six closing bytes. What is left must hold no bare 0xC0, or
  // a receiver would see the frame end early.
  const auto inner = Slice(frame, 1, frame.size() - 7);
  EXPECT_EQ(std::count(inner.begin(), inner.end(), uint8_t{0xC0}), 0);
  const Bytes p = Packet();
  ASSERT_EQ(p.size(), 74u);
  EXPECT_EQ(p[4], 0xC0);
  EXPECT_EQ(p[12], 0xC0);
  // Each escaped byte takes two bytes on the line.
  const auto escaped =
      std::count(p.begin(), p.end(), uint8_t{0xC0}) + std::count(p.begin(), p.end(), uint8_t{0xDB});
  EXPECT_EQ(inner.size(), p.size() + static_cast<std::size_t>(escaped));
  // None of the four header bytes before the series code needs escaping, so it still starts at
  // index 4. There 0xC0 has become 0xDB, 0xDC, as in SLIP.
  EXPECT_EQ(Slice(inner, 4, 2), (Bytes{0xDB, 0xDC}));
}

// ---- The configuration block ----

struct ConfigBlock {
  Bytes packet;
  // Stays empty when the packet has the wrong size, so tests assert 512 bytes before they read
  // fields.
  Bytes record;  // the first copy, unscrambled
};

class ConfigBlockLayout : public RequestLayout {
 protected:
  // Starts a download and takes its first request apart, checking what every block must hold.
  ConfigBlock Download() {
    engine.SpdBtnDownLoadClick();
    ConfigBlock block;
    block.packet = Packet();
    const Bytes& p = block.packet;
    const bool otp = IsStm32F2F4(job);
    // Two copies of a 512-byte record, followed for the F2/F4 line by 528 bytes of OTP data: 2 *
    // 512 + 528 = 1552.
    const std::size_t n = otp ? 1552 : 1024;
    EXPECT_EQ(p.size(), n + 10);
    // ASSERT cannot be used in a function that returns a value, so the early return keeps the
    // slices below from reading past a short packet.
    if (p.size() != n + 10) return block;
    EXPECT_EQ(Slice(p, 0, 8), (Bytes{0x53, 0, 0, 0x0B, job.SeriesCode, job.ChipIndex,
                                     static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)}));
    EXPECT_EQ(U16(p, 8 + n), CalcPacketCheck(p, 0, static_cast<uint32_t>(7 + n)));

    const uint8_t keyA = kScrambleM1 | 0x80;
    const uint8_t keyB = kScrambleM2 | 0x80;
    Bytes payload = Slice(p, 8, n);
    // XOR is its own inverse, so applying the two alternating keys again restores the bytes. The
    // loop runs over the whole payload, OTP data included.
    for (std::size_t k = 0; k < n; ++k) payload[k] ^= (k % 2 == 0) ? keyA : keyB;
    block.record = Slice(payload, 0, 512);
    EXPECT_EQ(Slice(payload, 512, 512), block.record);  // both copies alike
    const Bytes& r = block.record;
    EXPECT_EQ(U16(r, 508), CalcPacketCheck(r, 0, 507));
    uint16_t sum = 0;
    // The sum wraps at 16 bits and takes in the check at 508, so the check has to be written
    // before the sum.
    for (std::size_t i = 0; i < 510; ++i) sum = static_cast<uint16_t>(sum + r[i]);
    EXPECT_EQ(U16(r, 510), sum);
    // The marker, the chip, and the pseudo-random bytes in their ranges.
    EXPECT_TRUE(std::equal(kConfigBlockMarker.begin(), kConfigBlockMarker.end(), r.begin(),
                           [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; }));
    EXPECT_EQ(Slice(r, 4, 4), (Bytes{0, 0, 0, 0x0B}));
    EXPECT_EQ(r[8], job.SeriesCode);
    EXPECT_EQ(r[9], job.ChipIndex);
    // Pseudo-random fields have no fixed value to compare, so their upper limits are tested
    // instead: the all-ones value must not occur.
    EXPECT_LE(r[10], 254);
    EXPECT_LE(U16(r, 14), 65534);
    EXPECT_TRUE(std::all_of(r.begin() + 304, r.begin() + 508, [](uint8_t b) { return b <= 254; }));
    if (otp) {
      EXPECT_EQ(Slice(payload, 1024, 528), Slice(job.OtpImage, 0, 528));
    }
    return block;
  }
};

TEST_F(ConfigBlockLayout, EepromFieldsAreZeroWhenEepromWritingIsOff) {
  Choose(true, "STM8S103F3");
  FillImage();
  engine.controls().EnWrtEep = false;
  // Set in both EEPROM tests, so the checkbox is what makes the difference between them.
  job.ExtraAreaFlag = 1;
  const Bytes r = Download().record;
  ASSERT_EQ(r.size(), 512u);
  EXPECT_EQ(Slice(r, 30, 2), (Bytes{0, 0}));
  EXPECT_EQ(Slice(r, 34, 2), (Bytes{0, 0}));
  EXPECT_EQ(r[37], job.InterfaceCode);
}

TEST_F(ConfigBlockLayout, EepromSizeAndStartWhenEepromWritingIsOn) {
  Choose(true, "STM8S103F3");  // 640 bytes of EEPROM at 0x4000
  FillImage();
  engine.controls().EnWrtEep = true;
  job.ExtraAreaFlag = 1;
  const Bytes r = Download().record;
  ASSERT_EQ(r.size(), 512u);
  // 640 is 0x0280, stored low byte first. The start address 0x4000 follows the same order at 34.
  EXPECT_EQ(Slice(r, 30, 2), (Bytes{0x80, 0x02}));
  EXPECT_EQ(Slice(r, 34, 2), (Bytes{0x00, 0x40}));
  // With EEPROM writing on, 16 is added to the interface code that the test above finds unchanged
  // in this byte.
  EXPECT_EQ(r[37], static_cast<uint8_t>(16 + job.InterfaceCode));
}

TEST_F(ConfigBlockLayout, SizesTimesLimitsAndTexts) {
  Choose(false, "STM32F103CB");  // 128 KB
  FillImage();
  Controls& controls = engine.controls();
  controls.ProductEdit = "twenty_characters.hx";
  controls.VerEdit = "";
  controls.DateEdit = "2024-05-17";
  const Bytes r = Download().record;
  ASSERT_EQ(r.size(), 512u);
  // 128 KB is 0x00020000 bytes, low byte first. The next field holds the same size in KB, 0x0080.
  EXPECT_EQ(Slice(r, 20, 4), (Bytes{0x00, 0x00, 0x02, 0x00}));
  EXPECT_EQ(Slice(r, 24, 2), (Bytes{0x80, 0x00}));
  // The division drops the remainder: 500 / 30 gives 16, or 0x10.
  EXPECT_EQ(Slice(r, 48, 2), (Bytes{0x10, 0x00}));  // 500 ms in units of 30 ms
  EXPECT_EQ(Slice(r, 86, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(r[68], 0);  // serial numbers off
  EXPECT_EQ(Slice(r, 72, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  const Bytes name(controls.MCUNameEdit.begin(), controls.MCUNameEdit.end());
  EXPECT_EQ(Slice(r, 240, name.size()), name);
  // Text fields are 16 bytes wide and padded with zeros.
  EXPECT_EQ(Slice(r, 240 + name.size(), 16 - name.size()), Bytes(16 - name.size(), 0));
  const std::string cut = "twenty_character";
  // A longer text is cut at 16 bytes and leaves no room for a terminating zero, so a reader must
  // go by the field width.
  EXPECT_EQ(Slice(r, 256, 16), Bytes(cut.begin(), cut.end()));
  Bytes version(16, 0);
  // An empty version text is stored as a single question mark.
  version[0] = '?';
  EXPECT_EQ(Slice(r, 272, 16), version);
  EXPECT_EQ(Slice(r, 288, 10), Bytes({'2', '0', '2', '4', '-', '0', '5', '-', '1', '7'}));
  EXPECT_EQ(Slice(r, 112, 128), Slice(job.OptionImage, 0, 128));
}

TEST_F(ConfigBlockLayout, Stm32F4BlocksCarryTheOtpData) {
  Choose(false, "STM32F407VG");
  FillImage();
  for (std::size_t i = 0; i < job.OtpImage.size(); ++i) {
    job.OtpImage[i] = static_cast<uint8_t>(i * 3 + 1);
  }
  const ConfigBlock block = Download();
  ASSERT_EQ(block.packet.size(), 1562u);
  const Bytes& r = block.record;
  ASSERT_EQ(r.size(), 512u);
  // On this line the 128 bytes from 112 to 239 are not a plain copy of the option image: 4 chosen
  // option bytes, then the last 28 of the 528 OTP bytes, then 96 zeros.
  EXPECT_EQ(Slice(r, 112, 4), (Bytes{job.OptionImage[0], job.OptionImage[1], job.OptionImage[8],
                                     job.OptionImage[9]}));
  EXPECT_EQ(Slice(r, 116, 28), Slice(job.OtpImage, 500, 28));
  EXPECT_EQ(Slice(r, 144, 96), Bytes(96, 0));
}

}  // namespace
}  // namespace tarkon

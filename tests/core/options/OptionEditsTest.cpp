// The handlers that are not table rows: typed WRP fields, sector boxes, bit panels, spin edits,
// key filters and the level-2 check.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/options/OptionEdits.h"
#include "core/options/OptionImage.h"
#include "core/options/PermanentLock.h"
#include "core/options/Stm32F1BitPanels.h"

namespace tarkon {
namespace {

// Jobs live on the heap: a JobState holds megabytes of images.
std::unique_ptr<JobState> Stm32Job(uint8_t series, uint16_t flashKB = 128) {
  auto owner = std::make_unique<JobState>();
  JobState& job = *owner;
  job.IsStm32 = 1;
  job.SeriesCode = series;
  job.FlashSizeKB = flashKB;
  // The series code must be in place before this call because the default image depends on it:
  // series 0x20 has its 0xAA read protection byte at index 0, series 0x40 at index 1.
  Stm32OptionDefaults(job);
  return owner;
}

// Each call stands for one keystroke and passes the whole text of the field, so the byte is
// replaced and never shifted on from its earlier value. The complement sits two bytes after the
// value: "80" gives 0x80 in byte 13 and 0x7F in byte 15.
TEST(Stm32L1WrpField, TypedCharacterByCharacter) {
  const auto jobOwner = Stm32Job(0x20);
  JobState& job = *jobOwner;
  auto& image = job.OptionImage;
  // Empty text counts as zero, so a field that is cleared while typing still leaves a matching
  // pair, 0x00 and 0xFF.
  SetStm32L1WrpField(image, 1, 3, "");
  EXPECT_EQ(image[13], 0x00);
  EXPECT_EQ(image[15], 0xFF);
  // A single digit fills the low nibble: "8" is 0x08, not 0x80.
  SetStm32L1WrpField(image, 1, 3, "8");
  EXPECT_EQ(image[13], 0x08);
  EXPECT_EQ(image[15], 0xF7);
  SetStm32L1WrpField(image, 1, 3, "80");
  EXPECT_EQ(image[13], 0x80);
  EXPECT_EQ(image[15], 0x7F);
  EXPECT_EQ(Stm32L1WrpCaption(image, 1), "WRP1 - 80 00 00 00 ");
  // The other bytes of the word and the RDP/USER words are untouched.
  EXPECT_EQ(image[8], 0x00);
  EXPECT_EQ(image[10], 0xFF);
  EXPECT_EQ(image[0], 0xAA);
  EXPECT_EQ(image[4], 0x78);
}

// The table follows one pattern: the value byte is 8 * word plus 0, 1, 4 or 5 for parts 0 to 3,
// and the complement is two further on. Word 2 part 3 is therefore 16 + 5 = 21, with its
// complement at 23.
TEST(Stm32L1WrpField, NamesBytesAndComplements) {
  struct Field {
    int word, part;
    const char* name;
    std::size_t byte, complement;
  };
  const Field fields[] = {
      {1, 0, "EditWRP1L", 8, 10},  {1, 1, "EditWRP1M", 9, 11},  {1, 2, "EditWRP1H", 12, 14},
      {1, 3, "EditWRP1U", 13, 15}, {2, 0, "EditWRP2L", 16, 18}, {2, 1, "EditWRP2M", 17, 19},
      {2, 2, "EditWRP2H", 20, 22}, {2, 3, "EditWRP2U", 21, 23}, {3, 0, "EditWRP3L", 24, 26},
      {3, 1, "EditWRP3M", 25, 27}, {3, 2, "EditWRP3H", 28, 30}, {3, 3, "EditWRP3U", 29, 31},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(field.name);
    const auto jobOwner = Stm32Job(0x20);
    JobState& job = *jobOwner;
    const auto before = job.OptionImage;
    // 0xC3 and 0x3C both differ from the default 0x00 and 0xFF, so a missed write to either byte
    // shows up.
    SetStm32L1WrpField(job.OptionImage, field.word, field.part, "C3");
    EXPECT_EQ(Stm32L1WrpFieldName(field.word, field.part), field.name);
    auto want = before;
    want[field.byte] = 0xC3;
    want[field.complement] = 0x3C;
    // Comparing the whole image also catches a write to any byte outside the pair.
    EXPECT_EQ(job.OptionImage, want);
  }
  // No such field: nothing changes.
  const auto jobOwner = Stm32Job(0x20);
  JobState& job = *jobOwner;
  const auto before = job.OptionImage;
  // By the pattern above, word 4 part 0 would land on byte 32, just past the last WRP pair, so the
  // word and the part must both be range checked.
  SetStm32L1WrpField(job.OptionImage, 4, 0, "FF");
  SetStm32L1WrpField(job.OptionImage, 1, 4, "FF");
  EXPECT_EQ(job.OptionImage, before);
  EXPECT_EQ(Stm32L1WrpFieldName(0, 0), "");
}

TEST(Stm32L1WrpField, CaptionOrdersBytesFromBit31Down) {
  const auto jobOwner = Stm32Job(0x20);
  JobState& job = *jobOwner;
  // Each part gets different digits, so the caption shows which part stands where: part 3 comes
  // first and part 0 last.
  SetStm32L1WrpField(job.OptionImage, 3, 0, "01");
  SetStm32L1WrpField(job.OptionImage, 3, 1, "23");
  SetStm32L1WrpField(job.OptionImage, 3, 2, "45");
  SetStm32L1WrpField(job.OptionImage, 3, 3, "67");
  EXPECT_EQ(Stm32L1WrpCaption(job.OptionImage, 3), "WRP3 - 67 45 23 01 ");
}

TEST(Stm32L1WrpField, WordsEnabledByFlashSize) {
  struct Case {
    uint16_t flashKB;
    bool wrp2, wrp3;
  };
  // 128 KB still has only the first word; 256 KB adds the second and 384 KB the third. Word 1 is
  // enabled at every size tried here.
  for (const Case c : {Case{64, false, false}, Case{128, false, false}, Case{256, true, false},
                       Case{384, true, true}}) {
    SCOPED_TRACE(c.flashKB);
    const auto jobOwner = Stm32Job(0x20, c.flashKB);
    const JobState& job = *jobOwner;
    EXPECT_TRUE(Stm32L1WrpWordEnabled(job, 1));
    EXPECT_EQ(Stm32L1WrpWordEnabled(job, 2), c.wrp2);
    EXPECT_EQ(Stm32L1WrpWordEnabled(job, 3), c.wrp3);
  }
}

// The bits are active low: a ticked sector is a 0 bit. Sector 0 turns 0xFFFF into 0xFFFE, and
// sector 11 then clears bit 11, giving 0xF7FE. The second call builds on the first, so the setter
// has to read the current value from the image.
TEST(Stm32F2SectorBoxes, TickingSectorsClearsNwrpBitsAndMirrors) {
  const auto jobOwner = Stm32Job(0x40);
  JobState& job = *jobOwner;
  auto& image = job.OptionImage;
  EXPECT_EQ(SetStm32F2SectorProtected(image, 0, true), " nWRPi = 0xFFFE ");
  EXPECT_EQ(SetStm32F2SectorProtected(image, 11, true), " nWRPi = 0xF7FE ");
  // The 16-bit value is stored low byte first in bytes 8 and 9, and the same two bytes are
  // repeated at 2 and 3. Both places must change together.
  EXPECT_EQ(image[8], 0xFE);
  EXPECT_EQ(image[9], 0xF7);
  EXPECT_EQ(image[2], 0xFE);
  EXPECT_EQ(image[3], 0xF7);
  // The caption has no space at its end, while the text returned by the setter has one; the two
  // strings are not interchangeable in an exact comparison.
  EXPECT_EQ(Stm32F2WrpCaption(image), " nWRPi = 0xF7FE");
  EXPECT_TRUE(Stm32F2SectorProtected(image, 0));
  EXPECT_TRUE(Stm32F2SectorProtected(image, 11));
  EXPECT_FALSE(Stm32F2SectorProtected(image, 7));
  EXPECT_EQ(image[1], 0xAA);  // read protection untouched

  // Unticking sets only bit 0 again. Sector 11 stays protected, so the value is 0xF7FF and not
  // 0xFFFF.
  EXPECT_EQ(SetStm32F2SectorProtected(image, 0, false), " nWRPi = 0xF7FF ");
  EXPECT_EQ(image[8], 0xFF);
  EXPECT_EQ(image[2], 0xFF);
}

TEST(Stm32F2SectorBoxes, SectorsOutsideTheTwelveChangeNothing) {
  const auto jobOwner = Stm32Job(0x40);
  JobState& job = *jobOwner;
  const auto before = job.OptionImage;
  // Bit 12 exists in the 16-bit value and a shift by -1 is undefined in C++, so the sector number
  // has to be rejected before a mask is made from it.
  SetStm32F2SectorProtected(job.OptionImage, 12, true);
  SetStm32F2SectorProtected(job.OptionImage, -1, true);
  EXPECT_EQ(job.OptionImage, before);
  EXPECT_FALSE(Stm32F2SectorProtected(job.OptionImage, 12));
}

// Group g owns byte 4 + 2 * g, and its complement is the next byte. All 48 combinations start from
// a new default image, so no result depends on an earlier one.
TEST(Stm32F1BitPanels, ClearingEachBitOfEachGroup) {
  // Clearing bit k of 0xFF, with the complement.
  const uint8_t cleared[8] = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F};
  const uint8_t complement[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
  const std::size_t bytes[6] = {4, 6, 8, 10, 12, 14};
  const char* panels[6] = {"PnlD0B", "PnlD1B", "PnlP0B", "PnlP1B", "PnlP2B", "PnlP3B"};
  for (int group = 0; group < 6; ++group) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE(std::string(panels[group]) + std::to_string(bit));
      const auto jobOwner = Stm32Job(0x00);
      JobState& job = *jobOwner;
      const auto before = job.OptionImage;
      // The function takes a mask with one bit set, not a bit number: bit 3 is passed as 0x08.
      const auto mask = static_cast<uint8_t>(1 << bit);
      ASSERT_TRUE(ApplyStm32F1BitPanel(job.OptionImage, group, mask, false));
      auto want = before;
      want[bytes[group]] = cleared[bit];
      want[bytes[group] + 1] = complement[bit];
      EXPECT_EQ(job.OptionImage, want);
      EXPECT_EQ(Stm32F1BitPanelName(group, bit), std::string(panels[group]) + std::to_string(bit));
      // Setting the bit again must bring back the complete default image, which also proves that
      // the complement is recalculated in both directions.
      ASSERT_TRUE(ApplyStm32F1BitPanel(job.OptionImage, group, mask, true));
      EXPECT_EQ(job.OptionImage, before);
    }
  }
  EXPECT_EQ(Stm32F1BitPanelText(3, false), "Bit3=0");
  EXPECT_EQ(Stm32F1BitPanelText(7, true), "Bit7=1");
}

TEST(Stm32F1BitPanels, NoPanelPressedChangesNothing) {
  const auto jobOwner = Stm32Job(0x00);
  JobState& job = *jobOwner;
  const auto before = job.OptionImage;
  EXPECT_FALSE(ApplyStm32F1BitPanel(job.OptionImage, 0, 0x00, false));  // start-up state
  // Two bits at once do not name a single panel, so the call is refused just as the empty mask is.
  EXPECT_FALSE(ApplyStm32F1BitPanel(job.OptionImage, 0, 0x03, false));
  // Groups run from 0 to 5; group 6 would be byte 16, beyond the last pair.
  EXPECT_FALSE(ApplyStm32F1BitPanel(job.OptionImage, 6, 0x01, false));
  EXPECT_EQ(job.OptionImage, before);
}

TEST(Stm8SpinEdits, UbcThresholdAndDataSize) {
  OptionImageBuffer image{};
  SetStm8SUbc(image, 2);
  EXPECT_EQ(image[1], 0x02);
  EXPECT_EQ(image[2], 0xFD);
  // 255 is the largest value the byte can hold, and it leaves a complement of 0x00.
  SetStm8SUbc(image, 255);
  EXPECT_EQ(image[1], 0xFF);
  EXPECT_EQ(image[2], 0x00);

  // The buffer starts as zeros, so a complement written by mistake would appear as a nonzero byte
  // in the checks below.
  OptionImageBuffer l{};
  l[10] = 0x01;
  // The threshold is stored one bit up and bit 0 is kept: (5 << 1) | 0x01 = 0x0B.
  SetStm8LBorThreshold(l, 5);
  EXPECT_EQ(l[10], 0x0B);
  l[10] = 0xF1;  // upper bits from a file stay
  // Bits 1 to 3 of 0xF1 are already clear, so writing threshold 0 must leave the byte exactly as
  // it was.
  SetStm8LBorThreshold(l, 0);
  EXPECT_EQ(l[10], 0xF1);
  SetStm8LUbc(l, 7);
  SetStm8LDataSize(l, 32);
  EXPECT_EQ(l[2], 0x07);
  EXPECT_EQ(l[3], 0x20);
  EXPECT_EQ(l[1], 0x00);  // no complement on the STM8L
  EXPECT_EQ(l[4], 0x00);
}

// The rejected keys sit right beside the accepted ranges: '/' and ':' around the digits, '@' and
// 'G' around the capitals, '`' and 'g' around the small letters. Small hex letters come back as
// capitals, and an empty optional means the key is dropped.
TEST(HexKeyFilter, AdmitsDigitsHexLettersAndControlKeys) {
  struct Key {
    char typed;
    std::optional<char> result;
  };
  const Key keys[] = {
      {'0', '0'},
      {'9', '9'},
      {'A', 'A'},
      {'F', 'F'},
      {'a', 'A'},
      {'f', 'F'},
      {'\b', '\b'},
      {'\x1f', '\x1f'},
      {' ', std::nullopt},
      {'/', std::nullopt},
      {':', std::nullopt},
      {'@', std::nullopt},
      {'G', std::nullopt},
      {'`', std::nullopt},
      {'g', std::nullopt},
      {'x', std::nullopt},
      {'\x7f', std::nullopt},
      {static_cast<char>(0xE4), std::nullopt},
  };
  for (const Key& key : keys) {
    // The cast keeps the printed code positive. Where char is signed, 0xE4 is a negative number,
    // which a plain "below 0x20" test would take for a control key.
    SCOPED_TRACE(int{static_cast<unsigned char>(key.typed)});
    EXPECT_EQ(FilterHexKey(key.typed), key.result);
  }
}

// Three things must coincide before a job locks: the STM32 flag, a line that has level 2, and 0xCC
// in that line's own read protection byte. The address in the reason includes the byte index, so
// byte 1 on series 0x40 is reported as 0x1FFFC001.
TEST(PermanentReadProtection, OnlyLevel2OnLinesThatHaveIt) {
  struct Case {
    uint8_t isStm32, series;
    std::size_t byte;
    uint8_t value;
    bool locks;
    const char* address;
  };
  const Case cases[] = {
      {1, 0x10, 0, 0xCC, true, "0x1FFFF800"},  // STM32F0
      {1, 0x20, 0, 0xCC, true, "0x1FF80000"},  // STM32L1
      {1, 0x40, 1, 0xCC, true, "0x1FFFC001"},  // STM32F2
      {1, 0x49, 1, 0xCC, true, "0x1FFFC001"},  // STM32F4
      {1, 0x10, 0, 0x00, false, ""},           // level 1
      {1, 0x40, 0, 0xCC, false, ""},           // user byte, not RDP
      {1, 0x40, 1, 0xAA, false, ""},           // level 0
      {1, 0x00, 0, 0xCC, false, ""},           // STM32F1: only on/off
      {1, 0x30, 0, 0xCC, false, ""},           // STM32W
      {0, 0xD0, 0, 0xCC, false, ""},           // STM8S
      {0, 0x10, 0, 0xCC, false, ""},           // an STM8 job keeps its bytes whatever the code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.series});
    auto owner = std::make_unique<JobState>();
    JobState& job = *owner;
    job.IsStm32 = c.isStm32;
    job.SeriesCode = c.series;
    // With every other byte at 0xFF, the byte under test is the only one that can hold 0xCC.
    job.OptionImage.fill(0xFF);
    job.OptionImage[c.byte] = c.value;
    EXPECT_EQ(SetsPermanentReadProtection(job), c.locks);
    // The reason text and the yes/no answer must agree: the text is empty exactly when the job
    // does not lock.
    const std::string reason = PermanentReadProtectionReason(job);
    if (c.locks) {
      EXPECT_NE(reason.find(c.address), std::string::npos) << reason;
      EXPECT_NE(reason.find("level 2"), std::string::npos) << reason;
    } else {
      EXPECT_EQ(reason, "");
    }
  }
}

}  // namespace
}  // namespace tarkon

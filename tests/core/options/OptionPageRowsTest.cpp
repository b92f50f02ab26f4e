// Every row of every option page applied to its line's default image. The expected bytes are
// written out by hand from the page descriptions, not derived from the tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/options/OptionImage.h"
#include "core/options/OptionPageTable.h"

namespace tarkon {
namespace {

// One choice of one control, found by series, control name and item together. The values are
// complete bytes after the row was applied to the default image, not masks, so they include the
// bits that the row leaves alone.
struct Expected {
  uint8_t series;
  const char* control;
  int item;
  int byte;
  uint8_t value;
  int follower;  // -1: the row has no partner byte
  uint8_t followerValue;
};

// clang-format off
const std::vector<Expected> kStm8S = {
  {0xD0, "RadioBtnRop", 0, 0, 0x00, -1, 0}, {0xD0, "RadioBtnRop", 1, 0, 0xAA, -1, 0},
  {0xD0, "PopMenuARF7", 0, 3, 0x00, 4, 0xFF}, {0xD0, "PopMenuARF7", 1, 3, 0x80, 4, 0x7F},
  {0xD0, "PopMenuAFR6", 0, 3, 0x00, 4, 0xFF}, {0xD0, "PopMenuAFR6", 1, 3, 0x40, 4, 0xBF},
  {0xD0, "PopMenuAFR5", 0, 3, 0x00, 4, 0xFF}, {0xD0, "PopMenuAFR5", 1, 3, 0x20, 4, 0xDF},
  {0xD0, "PopMenuAFR4", 0, 3, 0x00, 4, 0xFF}, {0xD0, "PopMenuAFR4", 1, 3, 0x10, 4, 0xEF},
  {0xD0, "PopMenuAFR3", 0, 3, 0x00, 4, 0xFF}, {0xD0, "PopMenuAFR3", 1, 3, 0x08, 4, 0xF7},
  {0xD0, "PopMenuAFR2", 0, 3, 0x00, 4, 0xFF}, {0xD0, "PopMenuAFR2", 1, 3, 0x04, 4, 0xFB},
  {0xD0, "PopMenuAFR1", 0, 3, 0x00, 4, 0xFF}, {0xD0, "PopMenuAFR1", 1, 3, 0x02, 4, 0xFD},
  {0xD0, "PopMenuAFR0", 0, 3, 0x00, 4, 0xFF}, {0xD0, "PopMenuAFR0", 1, 3, 0x01, 4, 0xFE},
  {0xD0, "PopMenuLSIEN", 0, 5, 0x00, 6, 0xFF}, {0xD0, "PopMenuLSIEN", 1, 5, 0x08, 6, 0xF7},
  {0xD0, "PopupMenuTRIM", 0, 5, 0x00, 6, 0xFF}, {0xD0, "PopupMenuTRIM", 1, 5, 0x10, 6, 0xEF},
  {0xD0, "PopMenuIWDG", 0, 5, 0x00, 6, 0xFF}, {0xD0, "PopMenuIWDG", 1, 5, 0x04, 6, 0xFB},
  {0xD0, "PopMenuWWDGS", 0, 5, 0x00, 6, 0xFF}, {0xD0, "PopMenuWWDGS", 1, 5, 0x02, 6, 0xFD},
  {0xD0, "PopMenuWWDGH", 0, 5, 0x00, 6, 0xFF}, {0xD0, "PopMenuWWDGH", 1, 5, 0x01, 6, 0xFE},
  {0xD0, "PopMenuCLK", 0, 7, 0x00, 8, 0xFF}, {0xD0, "PopMenuCLK", 1, 7, 0x08, 8, 0xF7},
  {0xD0, "PopMenuAWU", 0, 7, 0x00, 8, 0xFF}, {0xD0, "PopMenuAWU", 1, 7, 0x04, 8, 0xFB},
  {0xD0, "ComboBoxPRSE", 0, 7, 0x00, 8, 0xFF}, {0xD0, "ComboBoxPRSE", 1, 7, 0x01, 8, 0xFE},
  {0xD0, "ComboBoxPRSE", 2, 7, 0x02, 8, 0xFD}, {0xD0, "ComboBoxPRSE", 3, 7, 0x03, 8, 0xFC},
  {0xD0, "ComboBoxHSE", 0, 9, 0xE1, 10, 0x1E}, {0xD0, "ComboBoxHSE", 1, 9, 0xD2, 10, 0x2D},
  {0xD0, "ComboBoxHSE", 2, 9, 0xB4, 10, 0x4B}, {0xD0, "ComboBoxHSE", 3, 9, 0x00, 10, 0xFF},
  {0xD0, "CheckBoxTMU", 0, 11, 0x00, 12, 0xFF}, {0xD0, "CheckBoxTMU", 1, 11, 0x05, 12, 0xFA},
  {0xD0, "PopMenuWait", 0, 13, 0x00, 14, 0xFF}, {0xD0, "PopMenuWait", 1, 13, 0x01, 14, 0xFE},
  {0xD0, "CheckBoxBootLd", 0, 126, 0x00, 127, 0xFF}, {0xD0, "CheckBoxBootLd", 1, 126, 0x55, 127, 0xAA},
};

// This layout keeps no complements, so each follower is -1. The two lists in byte 9 share it:
// HSE8L_Comb uses bits 0 and 1, LSE8L_Comb bits 2 and 3, so item 2 of the latter is 2 << 2 = 0x08.
const std::vector<Expected> kStm8L = {
  // STM8L101: 0xAA enables read-out protection.
  {0xE0, "STm8L_ROP", 0, 0, 0x00, -1, 0}, {0xE0, "STm8L_ROP", 1, 0, 0xAA, -1, 0},
  {0xE0, "Pop8L_WDT", 0, 8, 0x00, -1, 0}, {0xE0, "Pop8L_WDT", 1, 8, 0x01, -1, 0},
  {0xE0, "Pop8L_WdtHalt", 0, 8, 0x00, -1, 0}, {0xE0, "Pop8L_WdtHalt", 1, 8, 0x02, -1, 0},
  // The other STM8L lines: 0xAA disables it.
  {0xE5, "STm8L_ROP", 0, 0, 0xAA, -1, 0}, {0xE5, "STm8L_ROP", 1, 0, 0x00, -1, 0},
  {0xE5, "Pop8L_WDT", 0, 8, 0x00, -1, 0}, {0xE5, "Pop8L_WDT", 1, 8, 0x01, -1, 0},
  {0xE5, "Pop8L_WdtHalt", 0, 8, 0x00, -1, 0}, {0xE5, "Pop8L_WdtHalt", 1, 8, 0x02, -1, 0},
  {0xE5, "PopWDG8L_HW", 0, 8, 0x00, -1, 0}, {0xE5, "PopWDG8L_HW", 1, 8, 0x04, -1, 0},
  {0xE5, "PopWDG8L_HALT", 0, 8, 0x00, -1, 0}, {0xE5, "PopWDG8L_HALT", 1, 8, 0x08, -1, 0},
  {0xE5, "HSE8L_Comb", 0, 9, 0x00, -1, 0}, {0xE5, "HSE8L_Comb", 1, 9, 0x01, -1, 0},
  {0xE5, "HSE8L_Comb", 2, 9, 0x02, -1, 0}, {0xE5, "HSE8L_Comb", 3, 9, 0x03, -1, 0},
  {0xE5, "LSE8L_Comb", 0, 9, 0x00, -1, 0}, {0xE5, "LSE8L_Comb", 1, 9, 0x04, -1, 0},
  {0xE5, "LSE8L_Comb", 2, 9, 0x08, -1, 0}, {0xE5, "LSE8L_Comb", 3, 9, 0x0C, -1, 0},
  {0xE5, "Pop8L_BOR", 0, 10, 0x00, -1, 0}, {0xE5, "Pop8L_BOR", 1, 10, 0x01, -1, 0},
  {0xE5, "RadioGpBL1", 0, 11, 0x00, -1, 0}, {0xE5, "RadioGpBL1", 1, 11, 0x55, -1, 0},
  {0xE5, "RadioGpBL2", 0, 12, 0x00, -1, 0}, {0xE5, "RadioGpBL2", 1, 12, 0xAA, -1, 0},
};

// The option byte at index 2 is 0xFF by default, so item 0 of a panel clears one bit and item 1
// gives the default back. PanelSTM32STD clears bit 2: 0xFF becomes 0xFB, and the complement in the
// next byte becomes 0x04.
const std::vector<Expected> kStm32F1 = {
  {0x00, "Panel1xROP", 0, 0, 0xA5, 1, 0x5A}, {0x00, "Panel1xROP", 1, 0, 0x00, 1, 0xFF},
  {0x00, "PanelSTM32STD", 0, 2, 0xFB, 3, 0x04}, {0x00, "PanelSTM32STD", 1, 2, 0xFF, 3, 0x00},
  {0x00, "PanelSTM32STP", 0, 2, 0xFD, 3, 0x02}, {0x00, "PanelSTM32STP", 1, 2, 0xFF, 3, 0x00},
  {0x00, "PanelSTM32SW", 0, 2, 0xFE, 3, 0x01}, {0x00, "PanelSTM32SW", 1, 2, 0xFF, 3, 0x00},
  {0x10, "ComBoxM0ROP", 0, 0, 0xAA, 1, 0x55}, {0x10, "ComBoxM0ROP", 1, 0, 0xCC, 1, 0x33},
  {0x10, "ComBoxM0ROP", 2, 0, 0x00, 1, 0xFF},
  {0x10, "PanelSTM32STD", 0, 2, 0xFB, 3, 0x04}, {0x10, "PanelSTM32STD", 1, 2, 0xFF, 3, 0x00},
  {0x10, "PanelSTM32STP", 0, 2, 0xFD, 3, 0x02}, {0x10, "PanelSTM32STP", 1, 2, 0xFF, 3, 0x00},
  {0x10, "PanelSTM32SW", 0, 2, 0xFE, 3, 0x01}, {0x10, "PanelSTM32SW", 1, 2, 0xFF, 3, 0x00},
  {0x10, "PanelStnBoot", 0, 2, 0xEF, 3, 0x10}, {0x10, "PanelStnBoot", 1, 2, 0xFF, 3, 0x00},
  {0x10, "PanelStVddMon", 0, 2, 0xDF, 3, 0x20}, {0x10, "PanelStVddMon", 1, 2, 0xFF, 3, 0x00},
  {0x10, "PanelStRAMPChk", 0, 2, 0xBF, 3, 0x40}, {0x10, "PanelStRAMPChk", 1, 2, 0xFF, 3, 0x00},
  // STM32W: no read-protection control.
  {0x30, "PanelSTM32STD", 0, 2, 0xFB, 3, 0x04}, {0x30, "PanelSTM32STD", 1, 2, 0xFF, 3, 0x00},
  {0x30, "PanelSTM32STP", 0, 2, 0xFD, 3, 0x02}, {0x30, "PanelSTM32STP", 1, 2, 0xFF, 3, 0x00},
  {0x30, "PanelSTM32SW", 0, 2, 0xFE, 3, 0x01}, {0x30, "PanelSTM32SW", 1, 2, 0xFF, 3, 0x00},
};

// Read protection is byte 1 here and the user bits are byte 0, with no complement for either.
// ComF2xBoxBOR writes its item into bits 2 and 3 of 0xFF: item 1 is 0xF3 | (1 << 2) = 0xF7.
const std::vector<Expected> kStm32F2 = {
  {0x40, "ComF2xBoxROP", 0, 1, 0xAA, -1, 0}, {0x40, "ComF2xBoxROP", 1, 1, 0xCC, -1, 0},
  {0x40, "ComF2xBoxROP", 2, 1, 0x00, -1, 0},
  {0x40, "ComF2xBoxSTDBY", 0, 0, 0x7F, -1, 0}, {0x40, "ComF2xBoxSTDBY", 1, 0, 0xFF, -1, 0},
  {0x40, "ComF2xBoxSTOP", 0, 0, 0xBF, -1, 0}, {0x40, "ComF2xBoxSTOP", 1, 0, 0xFF, -1, 0},
  {0x40, "ComF2xBoxWDG", 0, 0, 0xDF, -1, 0}, {0x40, "ComF2xBoxWDG", 1, 0, 0xFF, -1, 0},
  {0x40, "ComF2xBoxBOR", 0, 0, 0xF3, -1, 0}, {0x40, "ComF2xBoxBOR", 1, 0, 0xF7, -1, 0},
  {0x40, "ComF2xBoxBOR", 2, 0, 0xFB, -1, 0}, {0x40, "ComF2xBoxBOR", 3, 0, 0xFF, -1, 0},
};

// Complements lie two bytes after their value in this layout, so byte 4 pairs with 6. The default
// of byte 4 is 0x78. ComBoxLxBOR replaces only the low nibble with 7 + item, so item 3 gives 0x7A;
// the other lists change one bit of the high nibble, as ComBoxLxIWDG item 0 clears bit 4 and gives
// 0x68.
const std::vector<Expected> kStm32L1 = {
  {0x20, "ComBoxLxROP", 0, 0, 0xAA, 2, 0x55}, {0x20, "ComBoxLxROP", 1, 0, 0xCC, 2, 0x33},
  {0x20, "ComBoxLxROP", 2, 0, 0x00, 2, 0xFF},
  {0x20, "ComBoxLxBOR", 0, 4, 0x77, 6, 0x88}, {0x20, "ComBoxLxBOR", 1, 4, 0x78, 6, 0x87},
  {0x20, "ComBoxLxBOR", 2, 4, 0x79, 6, 0x86}, {0x20, "ComBoxLxBOR", 3, 4, 0x7A, 6, 0x85},
  {0x20, "ComBoxLxBOR", 4, 4, 0x7B, 6, 0x84}, {0x20, "ComBoxLxBOR", 5, 4, 0x7C, 6, 0x83},
  {0x20, "ComBoxLxBOR", 6, 4, 0x7D, 6, 0x82}, {0x20, "ComBoxLxBOR", 7, 4, 0x7E, 6, 0x81},
  {0x20, "ComBoxLxBOR", 8, 4, 0x7F, 6, 0x80},
  {0x20, "ComBoxLxIWDG", 0, 4, 0x68, 6, 0x97}, {0x20, "ComBoxLxIWDG", 1, 4, 0x78, 6, 0x87},
  {0x20, "ComBoxLxnRST", 0, 4, 0x58, 6, 0xA7}, {0x20, "ComBoxLxnRST", 1, 4, 0x78, 6, 0x87},
  {0x20, "ComBoxLxSTDB", 0, 4, 0x38, 6, 0xC7}, {0x20, "ComBoxLxSTDB", 1, 4, 0x78, 6, 0x87},
  {0x20, "ComBoxLxBFB", 0, 4, 0x78, 6, 0x87}, {0x20, "ComBoxLxBFB", 1, 4, 0xF8, 6, 0x07},
};
// clang-format on

// Jobs live on the heap: a JobState holds megabytes of images.
std::unique_ptr<JobState> DefaultJob(uint8_t series) {
  auto owner = std::make_unique<JobState>();
  JobState& job = *owner;
  job.SeriesCode = series;
  // The series codes used in these tests split at 0x80: STM32 lines are below it, STM8 lines
  // above. The result picks which of the two default routines fills the image.
  job.IsStm32 = series < 0x80 ? 1 : 0;
  if (job.IsStm32) {
    Stm32OptionDefaults(job);
  } else {
    Stm8OptionDefaults(job);
  }
  return owner;
}

// One page with the table to test, the hand-written results and the lines to run it for. The table
// is given as a function, so it is fetched when the test runs and not when the parameter list is
// built.
struct PageCase {
  const char* name;
  const OptionPageTable& (*table)();
  const std::vector<Expected>* expected;
  std::vector<uint8_t> series;
};

// The fixture holds no state of its own; it only carries the page parameter into the test.
class OptionPageRows : public ::testing::TestWithParam<PageCase> {};

// The check works in both directions. Each row shown for a line must have an expected entry, and
// each expected entry must have been met by a row. A row added to a table therefore fails here
// until its result is written above, and so does an entry whose row was removed.
TEST_P(OptionPageRows, EveryRowGivesItsByteAndFollowerAndNothingElse) {
  const PageCase& page = GetParam();
  const OptionPageTable& table = page.table();
  // Holds the addresses of the entries that were matched. An entry matched twice still counts
  // once, so a repeated row cannot hide a missing one in the final count.
  std::set<const Expected*> used;
  for (uint8_t series : page.series) {
    const auto baseOwner = DefaultJob(series);
    const JobState& base = *baseOwner;
    for (const OptionRow& row : table.rows) {
      // Rows that belong to other lines are skipped, as the page would not offer them. An expected
      // entry written for such a row stays unused and makes the final count fail.
      if (!OptionRowIsShown(row.shown, base)) continue;
      SCOPED_TRACE(std::string(row.control) + " item " + std::to_string(row.item) + " series " +
                   std::to_string(series));
      const Expected* expected = nullptr;
      for (const Expected& e : *page.expected) {
        // The search goes on after a match, so the last of two equal entries wins. The earlier one
        // then stays unused and the final count reveals the duplicate.
        if (e.series == series && row.control == e.control && row.item == e.item) expected = &e;
      }
      // This has to be an assertion that ends the test, because the entry is dereferenced below.
      ASSERT_NE(expected, nullptr) << "row without an expected value";
      used.insert(expected);

      // Each row starts from a new copy of the default image, so the order of the rows in the
      // table does not affect the results.
      OptionImageBuffer image = base.OptionImage;
      ApplyOptionRow(image, row);
      OptionImageBuffer want = base.OptionImage;
      want[static_cast<std::size_t>(expected->byte)] = expected->value;
      // The test for -1 must come before the cast: as an unsigned index, -1 would be a huge number
      // far outside the buffer.
      if (expected->follower >= 0) {
        want[static_cast<std::size_t>(expected->follower)] = expected->followerValue;
      }
      // The whole buffer is compared, so a row that changes a byte other than its own and its
      // follower fails too.
      EXPECT_EQ(image, want);
      // The refresh recognises the choice it just made.
      auto after = std::make_unique<JobState>(base);
      // The copied job keeps the series of the base, which the lookup needs to consider the same
      // rows. With 0x7A in byte 4 of series 0x20, ComBoxLxBOR must answer item 3 again.
      after->OptionImage = image;
      EXPECT_EQ(OptionControlItem(table, *after, row.control), row.item);
    }
  }
  // Every expected choice exists in the table for its line.
  EXPECT_EQ(used.size(), page.expected->size());
}

// Pages shared by several lines list a series for each variant of their rows, for example 0xE0 and
// 0xE5 for the STM8L. The function at the end turns the page name into the test name, so names
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, OptionPageRows,
    ::testing::Values(PageCase{"Stm8S", &Stm8SOptionPageTable, &kStm8S, {0xD0}},
                      PageCase{"Stm8L", &Stm8LOptionPageTable, &kStm8L, {0xE0, 0xE5}},
                      PageCase{"Stm32F1", &Stm32F1OptionPageTable, &kStm32F1, {0x00, 0x10, 0x30}},
                      PageCase{"Stm32F2", &Stm32F2OptionPageTable, &kStm32F2, {0x40}},
                      PageCase{"Stm32L1", &Stm32L1OptionPageTable, &kStm32L1, {0x20}}),
    [](const ::testing::TestParamInfo<PageCase>& param) { return std::string(param.param.name); });

TEST(OptionPageRows, BitRowsKeepTheOtherBitsOfTheirByte) {
  // "&1: Port D4=BEEP" on AFR 0x0F, then "&0: Port D3=TIM2_CC2".
  const auto jobOwner = DefaultJob(0xD0);
  JobState& job = *jobOwner;
  // Only the value byte is prepared, not its complement in byte 4. The first row applied must
  // calculate the complement from the whole new byte, not flip one bit of the old one.
  job.OptionImage[3] = 0x0F;
  const OptionPageTable& table = Stm8SOptionPageTable();
  // Setting bit 7 of 0x0F gives 0x8F, whose complement is 0x70.
  ApplyOptionRow(job.OptionImage, *FindOptionRow(table, job, "PopMenuARF7", 1));
  EXPECT_EQ(job.OptionImage[3], 0x8F);
  EXPECT_EQ(job.OptionImage[4], 0x70);
  // Clearing bit 0 leaves the bit 7 set before: 0x8F becomes 0x8E, and the complement 0x71.
  ApplyOptionRow(job.OptionImage, *FindOptionRow(table, job, "PopMenuAFR0", 0));
  EXPECT_EQ(job.OptionImage[3], 0x8E);
  EXPECT_EQ(job.OptionImage[4], 0x71);
}

TEST(OptionPageRows, Stm8LListsChangeTheirOwnBitsOfByte9) {
  const auto jobOwner = DefaultJob(0xE5);
  JobState& job = *jobOwner;
  job.OptionImage[9] = 0x01;
  const OptionPageTable& table = Stm8LOptionPageTable();
  // Item 2 puts 0x08 into bits 2 and 3 and keeps the 0x01 of the other list, which makes 0x09.
  ApplyOptionRow(job.OptionImage, *FindOptionRow(table, job, "LSE8L_Comb", 2));
  EXPECT_EQ(job.OptionImage[9], 0x09);
  // Item 3 fills bits 0 and 1, while the 0x08 just written stays: 0x08 | 0x03 = 0x0B.
  ApplyOptionRow(job.OptionImage, *FindOptionRow(table, job, "HSE8L_Comb", 3));
  EXPECT_EQ(job.OptionImage[9], 0x0B);
}

// The lookup takes the job as well as the name, so a row that exists in the table still gives a
// null pointer when the job's line does not have it. Callers must be ready for that before they
// use the result.
TEST(OptionPageRows, RowsOfOtherLinesAreNotFound) {
  // The STM8L101 has no window watchdog or bootloader rows; the STM32W no read protection.
  EXPECT_EQ(FindOptionRow(Stm8LOptionPageTable(), *DefaultJob(0xE0), "PopWDG8L_HW", 1), nullptr);
  EXPECT_EQ(FindOptionRow(Stm8LOptionPageTable(), *DefaultJob(0xE0), "RadioGpBL1", 1), nullptr);
  EXPECT_EQ(FindOptionRow(Stm32F1OptionPageTable(), *DefaultJob(0x30), "Panel1xROP", 0), nullptr);
  EXPECT_EQ(FindOptionRow(Stm32F1OptionPageTable(), *DefaultJob(0x30), "ComBoxM0ROP", 0), nullptr);
  EXPECT_EQ(FindOptionRow(Stm32F1OptionPageTable(), *DefaultJob(0x00), "PanelStnBoot", 0), nullptr);
  // The same name in the same table is found for series 0x10, which shows that the null results
  // above come from the line and not from a misspelt control.
  EXPECT_NE(FindOptionRow(Stm32F1OptionPageTable(), *DefaultJob(0x10), "PanelStnBoot", 0), nullptr);
}

TEST(OptionPageRows, LargeStm8APartsNameOtherAfrFunctions) {
  const auto jobOwner = DefaultJob(0xC0);
  JobState& job = *jobOwner;
  const OptionPageTable& table = Stm8SOptionPageTable();
  // Both rows are looked up once, before the chip index is changed. The caption is worked out from
  // the job at the time of each call, so the same row can give different texts.
  const OptionRow& afr0 = *FindOptionRow(table, job, "PopMenuAFR0", 1);
  const OptionRow& afr1 = *FindOptionRow(table, job, "PopMenuAFR1", 0);
  // 99 and 100 lie on either side of the change: the first still gives the ordinary captions, the
  // second the other set.
  job.ChipIndex = 99;
  EXPECT_EQ(OptionItemCaption(afr0, job), "&1: Port D3=ADC_ETR");
  EXPECT_EQ(OptionItemCaption(afr1, job), "&0: Port A3=TIM2_CC3, Port D2=TIM3_CC1");
  job.ChipIndex = 100;
  EXPECT_EQ(OptionItemCaption(afr0, job), "&1: I2C Function on Ports J4/J5");
  EXPECT_EQ(OptionItemCaption(afr1, job), "&0: Port D4=TIM2_CC1");
  // The byte they write is the same.
  ApplyOptionRow(job.OptionImage, afr0);
  // Only the caption depends on the chip index; the row still sets bit 0 and its complement.
  EXPECT_EQ(job.OptionImage[3], 0x01);
  EXPECT_EQ(job.OptionImage[4], 0xFE);
  // STM8S parts have no such positions.
  const auto stm8sOwner = DefaultJob(0xD0);
  JobState& stm8s = *stm8sOwner;
  // 120 is above the limit used for series 0xC0, yet the ordinary caption is expected, because the
  // index alone does not decide: the series counts too.
  stm8s.ChipIndex = 120;
  EXPECT_EQ(OptionItemCaption(afr0, stm8s), "&1: Port D3=ADC_ETR");
}

}  // namespace
}  // namespace tarkon

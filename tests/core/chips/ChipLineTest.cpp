/*
 * Pins how a one-byte series code is classified, and what follows from the class: option page,
 * extra memory and erased byte value. The main test walks the catalogue of both families, refines
 * each series code by the chip's position, looks the result up in a table of expected rows and
 * compares the row with what the classification functions return. It also collects the codes it
 * met, so that the table and the catalogue are checked against each other in both directions. The
 * remaining tests use hand-picked codes to cover the family flag, the STM8 page groups and the
 * range edges, including codes with no row in the table. The tests share nothing but that constant
 * table, so they can run in any order.
 */
#include "core/chips/ChipLine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/chips/Catalogue.h"

namespace tarkon {
namespace {

// The rows of kDocumented fill this aggregate by position, so a change in field order must be
// carried through the whole table.
struct LineRow {
  ChipLine line;
  OptionPage page;
  ExtraMemory extra;
  uint8_t erased;
};

// Every series code the catalogue gives (after the STM8S and STM8L refinement), with the line,
// the option page, the extra memory and the erased value the chip-line tables document.
const std::map<uint8_t, LineRow> kDocumented = {
    {0xC0, {ChipLine::Stm8A, OptionPage::Stm8S, ExtraMemory::Stm8Eeprom, 0x00}},
    {0xC5, {ChipLine::Stm8A, OptionPage::Stm8S, ExtraMemory::Stm8Eeprom, 0x00}},
    {0xCA, {ChipLine::Stm8A, OptionPage::Stm8S, ExtraMemory::Stm8Eeprom, 0x00}},
    {0xD0, {ChipLine::Stm8S, OptionPage::Stm8S, ExtraMemory::Stm8Eeprom, 0x00}},
    {0xD3, {ChipLine::Stm8S, OptionPage::Stm8S, ExtraMemory::Stm8Eeprom, 0x00}},
    {0xD6, {ChipLine::Stm8S, OptionPage::Stm8S, ExtraMemory::Stm8Eeprom, 0x00}},
    {0xD9, {ChipLine::Stm8S, OptionPage::Stm8S, ExtraMemory::Stm8Eeprom, 0x00}},
    {0xE0, {ChipLine::Stm8L101, OptionPage::Stm8L, ExtraMemory::Stm8Eeprom, 0x00}},
    {0xE5, {ChipLine::Stm8L, OptionPage::Stm8L, ExtraMemory::Stm8Eeprom, 0x00}},
    {0x00, {ChipLine::Stm32F1, OptionPage::Stm32F1, ExtraMemory::None, 0xFF}},
    {0x03, {ChipLine::Stm32F1, OptionPage::Stm32F1, ExtraMemory::None, 0xFF}},
    {0x05, {ChipLine::Stm32F1, OptionPage::Stm32F1, ExtraMemory::None, 0xFF}},
    {0x07, {ChipLine::Stm32F1, OptionPage::Stm32F1, ExtraMemory::None, 0xFF}},
    {0x09, {ChipLine::Stm32F1, OptionPage::Stm32F1, ExtraMemory::None, 0xFF}},
    {0x0B, {ChipLine::Stm32F1, OptionPage::Stm32F1, ExtraMemory::None, 0xFF}},
    {0x10, {ChipLine::Stm32F0, OptionPage::Stm32F1, ExtraMemory::None, 0xFF}},
    {0x20, {ChipLine::Stm32L1, OptionPage::Stm32L1, ExtraMemory::Stm32L1Eeprom, 0x00}},
    {0x30, {ChipLine::Stm32W, OptionPage::Stm32F1, ExtraMemory::None, 0xFF}},
    {0x40, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x41, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x42, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x43, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x44, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x45, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x46, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x47, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x49, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x4A, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x4B, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
    {0x4C, {ChipLine::Stm32F2F4, OptionPage::Stm32F2, ExtraMemory::Stm32F2F4Otp, 0xFF}},
};

TEST(ChipLine, EveryCatalogueChipIsClassifiedAsDocumented) {
  // A set, because many chips share one code and the final count must be of distinct codes.
  std::set<uint8_t> seen;
  for (uint8_t family : {kFamilyStm8, kFamilyStm32}) {
    for (const ChipSeries& series : CatalogueSeries(family)) {
      for (std::size_t position = 0; position < series.chips.size(); ++position) {
        // One series can split into several codes depending on where the chip stands in its list,
        // and the table is keyed by the refined code, so the series code alone is not enough for
        // the lookup.
        const uint8_t code = RefineSeriesCode(series.code, static_cast<uint8_t>(position));
        const auto documented = kDocumented.find(code);
        // Must be an ASSERT: the row is dereferenced just below, and the end iterator has none.
        // The code is printed through int because a uint8_t would be streamed as a character.
        ASSERT_NE(documented, kDocumented.end())
            << series.chips[position] << " has the undocumented code " << int{code};
        const LineRow& row = documented->second;
        const ChipLine line = LineOf(family == kFamilyStm32, code);
        SCOPED_TRACE(std::string(series.chips[position]));
        EXPECT_EQ(line, row.line);
        // The programmer's view, which has only the code, agrees with the family's.
        EXPECT_EQ(LineOfCode(code), row.line);
        EXPECT_EQ(IsStm8Line(line), family == kFamilyStm8);
        EXPECT_EQ(OptionPageOf(line), row.page);
        EXPECT_EQ(ExtraMemoryOf(line), row.extra);
        EXPECT_EQ(ErasedByteOf(line), row.erased);
        // Runs for STM8 codes too, where the answer has to be false although the function is not
        // told the family.
        EXPECT_EQ(IsStm32L1(code), row.line == ChipLine::Stm32L1);
        if (family == kFamilyStm8) {
          // STM8A has no layout of its own and falls through to the STM8S one: 0xC0 is on line
          // Stm8A and expects Stm8Layout::Stm8S.
          const Stm8Layout layout = row.line == ChipLine::Stm8L101 ? Stm8Layout::Stm8L101
                                    : row.line == ChipLine::Stm8L  ? Stm8Layout::Stm8L
                                                                   : Stm8Layout::Stm8S;
          EXPECT_EQ(Stm8LayoutOf(code), layout);
        }
        // Reached after the lookup has succeeded, so the set can hold nothing but keys of the
        // table. That is why comparing the two sizes at the end is enough to prove the two sets
        // equal.
        seen.insert(code);
      }
    }
  }
  // Every documented code is reached by some chip, so the table holds no stale entry.
  EXPECT_EQ(seen.size(), kDocumented.size());
}

TEST(ChipLine, JobLineFollowsTheFamilyFlag) {
  JobState job;
  job.SeriesCode = 0x40;
  job.IsStm32 = 1;
  EXPECT_EQ(LineOf(job), ChipLine::Stm32F2F4);
  EXPECT_TRUE(IsStm32F2F4(job));
  // An STM32 code left behind after a switch to the STM8 family is not an STM32 chip.
  job.IsStm32 = 0;
  // The STM8 family is split by thresholds, and 0x40 lies below the first one, 0xD0, so it lands
  // on the lowest line, Stm8A.
  EXPECT_EQ(LineOf(job), ChipLine::Stm8A);
  EXPECT_FALSE(IsStm32F2F4(job));
}

TEST(ChipLine, LinesOnTheStm8SPage) {
  for (ChipLine line : {ChipLine::Stm8A, ChipLine::Stm8S}) EXPECT_TRUE(HasStm8SPage(line));
  // The two STM8L lines are listed here because being an STM8 is not enough to have this page.
  for (ChipLine line : {ChipLine::Stm8L101, ChipLine::Stm8L, ChipLine::Stm32F1, ChipLine::Stm32W}) {
    EXPECT_FALSE(HasStm8SPage(line)) << static_cast<int>(line);
  }
}

// Page groups go by exact code and cut across the lines: the one line Stm8S splits into High,
// Medium and Low, while 0xC5 is on line Stm8A and still Unlisted. 0xC3 and 0xCC belong to a group
// although kDocumented has no row for them.
TEST(ChipLine, Stm8PageGroups) {
  const std::pair<uint8_t, Stm8PageGroup> cases[] = {
      {0xC0, Stm8PageGroup::Stm8A},       {0xC3, Stm8PageGroup::Stm8A},
      {0xCA, Stm8PageGroup::Stm8A},       {0xCC, Stm8PageGroup::Stm8A},
      {0xD0, Stm8PageGroup::Stm8SHigh},   {0xD3, Stm8PageGroup::Stm8SHigh},
      {0xD6, Stm8PageGroup::Stm8SMedium}, {0xD9, Stm8PageGroup::Stm8SLow},
      {0xC5, Stm8PageGroup::Unlisted},    {0xE0, Stm8PageGroup::Unlisted},
      {0xE5, Stm8PageGroup::Unlisted},
  };
  for (const auto& [code, group] : cases) EXPECT_EQ(Stm8PageGroupOf(code), group) << int{code};
}

TEST(ChipLine, BoundariesOutsideTheCatalogue) {
  // The option pages have always split the STM8 family at 0xD0, 0xE0 and 0xE5, and the STM32
  // family at 0x10, 0x20 and 0x30, with every other code from 0x21 up on the F2/F4 page.
  const std::pair<uint8_t, ChipLine> stm8[] = {
      {0xCF, ChipLine::Stm8A},    {0xD0, ChipLine::Stm8S},    {0xDF, ChipLine::Stm8S},
      {0xE0, ChipLine::Stm8L101}, {0xE4, ChipLine::Stm8L101}, {0xE5, ChipLine::Stm8L},
  };
  // The pairs 0xCF/0xD0, 0xDF/0xE0 and 0xE4/0xE5 sit on either side of a threshold, so moving one
  // by a single code fails here.
  for (const auto& [code, line] : stm8) EXPECT_EQ(Stm8LineOf(code), line) << int{code};
  const std::pair<uint8_t, ChipLine> stm32[] = {
      {0x0F, ChipLine::Stm32F1},   {0x1F, ChipLine::Stm32F0},   {0x21, ChipLine::Stm32F2F4},
      {0x31, ChipLine::Stm32F2F4}, {0x50, ChipLine::Stm32F2F4},
  };
  // 0x0F and 0x1F are the tops of two ranges, but 0x20 and 0x30 are single codes: their neighbours
  // 0x21 and 0x31 already count as F2/F4.
  for (const auto& [code, line] : stm32) EXPECT_EQ(Stm32LineOf(code), line) << int{code};
  // Defaults and complement rules exist only for the listed STM8 codes.
  for (uint8_t code : {0xD1, 0xDF, 0xE1, 0xF0}) {
    // Layouts match exact codes where lines match ranges: 0xDF is on line Stm8S above and has no
    // layout here.
    EXPECT_EQ(Stm8LayoutOf(code), Stm8Layout::None) << int{code};
  }
}

}  // namespace
}  // namespace tarkon

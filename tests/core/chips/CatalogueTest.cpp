/*
 * Pins the chip catalogue to fixed tables of expected values. A chip is addressed by family,
 * series position and chip position, and other lookups take these positions as input: the EEPROM
 * size is read by chip position, and the STM8S and STM8L programming codes depend on it.
 * Reordering a list therefore changes results without any name being wrong, which is why counts,
 * positions and boundary chips are checked as well as names. Flash sizes are different: they are
 * decoded from the letters of the name alone.
 */
#include "core/chips/Catalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace tarkon {
namespace {

// What one series must look like; family and position form the key, and the remaining fields are
// compared with the catalogue's entry.
struct SeriesRow {
  uint8_t family;
  uint8_t position;
  const char* name;
  uint8_t code;
  std::size_t chips;
  EepRule eepRule;
};

// Names, codes and chip counts as the catalogue documents them; a dropped, duplicated or
// misplaced entry changes a count or a position.
constexpr SeriesRow kSeriesRows[] = {
    {0, 0, "STM8AF5xxx", 0xC0, 17, EepRule::PerChip},
    {0, 1, "STM8AF6xxx", 0xC0, 19, EepRule::PerChip},
    {0, 2, "STM8AHxxx", 0xCA, 15, EepRule::None},
    {0, 3, "STM8Sxxxx", 0xD0, 37, EepRule::PerChip},
    {0, 4, "STM8Lxxxx", 0xE5, 37, EepRule::PerChip},
    {0, 5, "STM8AudioHxx", 0xC5, 3, EepRule::None},
    {0, 6, "STM8ALxxx", 0xC0, 12, EepRule::PerChip},
    {1, 0, "STM32F0xxx", 0x10, 22, EepRule::None},
    {1, 1, "STM32F100xx", 0x00, 19, EepRule::None},
    {1, 2, "STM32F101xx", 0x03, 29, EepRule::None},
    {1, 3, "STM32F102xx", 0x05, 8, EepRule::None},
    {1, 4, "STM32F103xx", 0x07, 29, EepRule::None},
    {1, 5, "STM32F105xx", 0x09, 6, EepRule::None},
    {1, 6, "STM32F107xx", 0x0B, 4, EepRule::None},
    {1, 7, "STM32F205xx", 0x40, 14, EepRule::None},
    {1, 8, "STM32F207xx", 0x41, 12, EepRule::None},
    {1, 9, "STM32F215xx", 0x42, 6, EepRule::None},
    {1, 10, "STM32F217xx", 0x43, 6, EepRule::None},
    {1, 11, "STM32F405xx", 0x44, 5, EepRule::None},
    {1, 12, "STM32F407xx", 0x45, 6, EepRule::None},
    {1, 13, "STM32F415xx", 0x46, 4, EepRule::None},
    {1, 14, "STM32F417xx", 0x47, 6, EepRule::None},
    {1, 15, "STM32F427xx", 0x49, 6, EepRule::None},
    {1, 16, "STM32Lxxxx", 0x20, 39, EepRule::ByFlash},
    {1, 17, "STM32Wxxxx", 0x30, 5, EepRule::None},
    {1, 18, "STM32F429xx", 0x4A, 10, EepRule::None},
    {1, 19, "STM32F437xx", 0x4B, 6, EepRule::None},
    {1, 20, "STM32F439xx", 0x4C, 10, EepRule::None},
};

TEST(Catalogue, SeriesKeepTheirPositionsCodesAndChipCounts) {
  EXPECT_EQ(CatalogueSeries(kFamilyStm8).size(), 7u);
  EXPECT_EQ(CatalogueSeries(kFamilyStm32).size(), 21u);
  // Only families 0 and 1 exist; an unknown one yields an empty list.
  EXPECT_TRUE(CatalogueSeries(2).empty());
  for (const auto& row : kSeriesRows) {
    SCOPED_TRACE(row.name);
    const ChipSeries* series = CatalogueSeriesAt(row.family, row.position);
    // Must be an ASSERT: the lines below dereference the pointer.
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->name, row.name);
    EXPECT_EQ(series->code, row.code);
    EXPECT_EQ(series->chips.size(), row.chips);
    EXPECT_EQ(series->eepRule, row.eepRule);
    // With a size per chip, the two lists run in parallel and must have equal length, or a chip
    // position would pick the wrong size or none.
    if (row.eepRule == EepRule::PerChip) {
      EXPECT_EQ(series->eepSizes.size(), row.chips);
    } else {
      EXPECT_TRUE(series->eepSizes.empty());
    }
  }
  // Positions count from 0, so 7 and 21 are the first ones past the end of each family.
  EXPECT_EQ(CatalogueSeriesAt(kFamilyStm8, 7), nullptr);
  EXPECT_EQ(CatalogueSeriesAt(kFamilyStm32, 21), nullptr);
}

// Every chip belongs under its series' name, fits the programmer's 12 characters, and appears
// once in its family even when letter case is ignored (FindChip relies on that).
TEST(Catalogue, ChipNamesFitTheirSeriesAndAreUniquePerFamily) {
  for (uint8_t family : {kFamilyStm8, kFamilyStm32}) {
    std::set<std::string> seen;
    for (const auto& series : CatalogueSeries(family)) {
      // Drops the trailing x placeholders: STM8AF5xxx becomes STM8AF5, and STM8AudioHxx becomes
      // STM8AudioH.
      const std::string_view prefix = series.name.substr(0, series.name.find_last_not_of('x') + 1);
      for (std::string_view chip : series.chips) {
        SCOPED_TRACE(std::string(chip));
        EXPECT_TRUE(chip.starts_with(prefix)) << series.name;
        EXPECT_LE(chip.size(), 12u);
        std::string folded(chip);
        for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // insert reports false in second when the folded name is already there, so a duplicate
        // fails here. The set is created anew for each family.
        EXPECT_TRUE(seen.insert(folded).second);
      }
    }
  }
}

// The chips at the group boundaries of the STM8S and STM8L lists: a shifted list moves chips
// into the wrong code group.
TEST(Catalogue, GroupBoundaryChipsSitAtTheirPositions) {
  // Positions 0 to 6, 7 to 14, 15 to 27 and 28 onwards are the four STM8S groups that
  // RefineSeriesCode tells apart. The chips on both sides of each border are pinned here, so an
  // entry inserted or removed before a border shows up.
  const auto stm8s = CatalogueSeriesAt(kFamilyStm8, 3)->chips;
  EXPECT_EQ(stm8s[6], "STM8S903K3");
  EXPECT_EQ(stm8s[7], "STM8S005C6");
  EXPECT_EQ(stm8s[14], "STM8S105S6");
  EXPECT_EQ(stm8s[15], "STM8S007C8");
  EXPECT_EQ(stm8s[27], "STM8S207S8");
  EXPECT_EQ(stm8s[28], "STM8S207SB");
  // For STM8L the group with its own code is positions 3 to 8; the chips before and after it share
  // the other code.
  const auto stm8l = CatalogueSeriesAt(kFamilyStm8, 4)->chips;
  EXPECT_EQ(stm8l[2], "STM8L052R8");
  EXPECT_EQ(stm8l[3], "STM8L101F1");
  EXPECT_EQ(stm8l[8], "STM8L101K3");
  EXPECT_EQ(stm8l[9], "STM8L151C2");
}

// A chip name and the flash size in KB expected from it; the name need not be a real chip.
struct DecodeCase {
  const char* name;
  uint16_t kb;
};

// Positions count from 1. In STM8S105C6 the tenth character is 6, giving 32 KB; in STM8AF6146 the
// ninth is 4, giving 16 KB. A character that is no size letter falls back to a value that depends
// on the branch: 8 for STM8S, 4 for STM8L and STM8AL, 2 for the other STM8A names. The same letter
// can differ between branches: B means 128 in STM8S208RB but only gets the fallback 4 in
// STM8L152CB.
TEST(Catalogue, DecodeStm8FlashKB) {
  const DecodeCase cases[] = {
      // STM8S, position 10.
      {"STM8S003F3", 8},
      {"STM8S103F2", 4},
      {"STM8S105C4", 16},
      {"STM8S105C6", 32},
      {"STM8S207C8", 64},
      {"STM8S208RB", 128},
      {"STM8SPLNB1", 8},  // 1 is no size letter
      {"STM8S105C", 8},   // too short: the rule's other value
      {"STM8S", 8},
      // STM8L, position 10.
      {"STM8L101F1", 4},
      {"STM8L101F2", 4},
      {"STM8L101F3", 8},
      {"STM8L151C4", 16},
      {"STM8L152C8", 64},
      {"STM8L152CB", 4},
      {"STM8L1", 4},
      // STM8A but not AL, position 9.
      {"STM8AF6146", 16},
      {"STM8AF5168", 32},
      {"STM8AF6178", 48},
      {"STM8AF5189", 64},
      {"STM8AF5198", 96},
      {"STM8AF52AA", 128},
      {"STM8AF61B8", 256},
      {"STM8AF61C8", 384},
      {"STM8AF61D8", 512},
      {"STM8AF61E8", 768},
      {"STM8AF61F8", 1024},
      {"STM8AF6126", 8},
      {"STM8AF6136", 12},
      {"STM8AF6116", 4},
      {"STM8AF6156", 2},  // 5 is no size letter
      {"STM8AF61", 2},
      {"STM8A", 2},  // position 6 missing counts as "not L"
      // STM8AL, position 9.
      {"STM8AL3136", 8},
      {"STM8AL3L46", 16},
      {"STM8AL3L68", 32},
      {"STM8AL3116", 2},
      {"STM8AL31A8", 4},  // A is a size letter only for STM8A
      {"STM8AL31", 4},
      // Fifth character not A, S or L.
      {"STM8X105C6", 0},
      {"stm8s105c6", 0},
      {"STM8", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeStm8FlashKB(c.name), c.kb) << c.name;
  }
}

// The size letter is the eleventh character: 8 in STM32F103C8 gives 64 KB. Unknown, lower-case or
// missing letters give 1024, the same value as G.
TEST(Catalogue, DecodeStm32FlashKB) {
  const DecodeCase cases[] = {
      {"STM32F030F4", 16},   {"STM32F030C6", 32},   {"STM32F103C8", 64},
      {"STM32F103CB", 128},  {"STM32W108CZ", 192},  {"STM32F103RC", 256},
      {"STM32F103RD", 384},  {"STM32F103RE", 512},  {"STM32F103RF", 768},
      {"STM32F103ZG", 1024}, {"STM32F427II", 2048}, {"STM32F103rb", 1024},
      {"STM32F103R1", 1024}, {"STM32F103R", 1024},  {"", 1024},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeStm32FlashKB(c.name), c.kb) << c.name;
  }
}

TEST(Catalogue, CatalogueEepSize) {
  struct Case {
    uint8_t family, series, chip;
    uint16_t flashKB, eep;
  };
  // Rows with a size per chip are looked up by position, so a position past the list or no
  // selection gives 0. The STM32L rows go by flash size instead: up to 128 KB gives 4096 bytes, up
  // to 256 gives 8192, more gives 12288. They need no chip, so kNoSelection still yields a size
  // there.
  const Case cases[] = {
      {0, 0, 0, 32, 1024},    // STM8AF5168
      {0, 0, 16, 128, 2048},  // STM8AF52AA
      {0, 1, 0, 16, 512},     // STM8AF6146
      {0, 1, 5, 8, 640},      // STM8AF6226
      {0, 2, 3, 32, 0},       // STM8AH: no list
      {0, 3, 0, 8, 128},      // STM8S003F3
      {0, 3, 17, 64, 1536},   // STM8S207C8
      {0, 3, 35, 32, 1536},   // STM8S208S6
      {0, 3, 36, 8, 640},     // STM8SPLNB1
      {0, 4, 5, 8, 0},        // STM8L101F3
      {0, 4, 13, 64, 2048},   // STM8L151C8
      {0, 4, 36, 64, 2048},   // STM8L162R8
      {0, 5, 0, 128, 0},      // STM8AudioH: no list
      {0, 6, 2, 8, 256},      // STM8AL3136
      {0, 6, 11, 32, 1024},   // STM8AL3L68
      {0, 3, 37, 8, 0},       // past the list
      {0, 3, kNoSelection, 8, 0},
      {0, 7, 0, 8, 0},       // no such series
      {1, 16, 0, 32, 4096},  // STM32L1 by flash size
      {1, 16, 0, 128, 4096},
      {1, 16, 0, 129, 8192},
      {1, 16, 0, 256, 8192},
      {1, 16, 0, 257, 12288},
      {1, 16, kNoSelection, 384, 12288},
      {1, 4, 2, 64, 0},     // STM32F103
      {1, 18, 0, 1024, 0},  // STM32F429
      {2, 0, 0, 64, 0},
  };
  for (const auto& c : cases) {
    // The casts make the message show numbers; a uint8_t would be streamed as a character.
    EXPECT_EQ(CatalogueEepSize(c.family, c.series, c.chip, c.flashKB), c.eep)
        << int(c.family) << "/" << int(c.series) << "/" << int(c.chip) << " " << c.flashKB;
  }
}

// Only the codes 0xD0 and 0xE5 are split by chip position: 0xD0 at position 7 becomes 0xD6, and
// 0xE5 at position 3 becomes 0xE0. With no chip selected, or with one of the other codes listed,
// the code comes back unchanged.
TEST(Catalogue, RefineSeriesCodeSplitsStm8SAndStm8LByPosition) {
  struct Case {
    uint8_t code, chip, refined;
  };
  const Case cases[] = {
      {0xD0, 0, 0xD9},  {0xD0, 6, 0xD9},  {0xD0, 7, 0xD6},
      {0xD0, 14, 0xD6}, {0xD0, 15, 0xD3}, {0xD0, 27, 0xD3},
      {0xD0, 28, 0xD0}, {0xD0, 36, 0xD0}, {0xD0, kNoSelection, 0xD0},
      {0xE5, 0, 0xE5},  {0xE5, 2, 0xE5},  {0xE5, 3, 0xE0},
      {0xE5, 8, 0xE0},  {0xE5, 9, 0xE5},  {0xE5, kNoSelection, 0xE5},
      {0xC0, 3, 0xC0},  {0xC5, 0, 0xC5},  {0xCA, 10, 0xCA},
      {0x20, 5, 0x20},  {0x49, 1, 0x49},  {0x00, 0, 0x00},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefineSeriesCode(c.code, c.chip), c.refined)
        << std::hex << int(c.code) << " at " << std::dec << int(c.chip);
  }
}

TEST(Catalogue, FindChipLooksInOneFamilyIgnoringCase) {
  auto found = FindChip(kFamilyStm8, "STM8S105C6");
  // Stops the test before an empty result is dereferenced.
  ASSERT_TRUE(found);
  EXPECT_EQ(found->series, 3);
  EXPECT_EQ(found->chip, 10);

  found = FindChip(kFamilyStm8, "stm8audioh66");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->series, 5);
  EXPECT_EQ(found->chip, 2);

  // The last chip of the last series, so the search has to run through the whole family.
  found = FindChip(kFamilyStm32, "STM32F439ZI");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->series, 20);
  EXPECT_EQ(found->chip, 9);

  // A chip of the other family is not found, and the name must match in full: one character less
  // or more is refused.
  EXPECT_FALSE(FindChip(kFamilyStm32, "STM8S105C6"));
  EXPECT_FALSE(FindChip(kFamilyStm8, "STM8S105C"));
  EXPECT_FALSE(FindChip(kFamilyStm8, "STM8S105C66"));
  EXPECT_FALSE(FindChip(kFamilyStm8, ""));
  EXPECT_FALSE(FindChip(2, "STM8S105C6"));
}

}  // namespace
}  // namespace tarkon

#include <gtest/gtest.h>

#include <string_view>

#include "core/options/OptionImage.h"

namespace tarkon {
namespace {

TEST(ParseHexByte, Cases) {
  struct Case {
    std::string_view text;
    uint8_t value;
  };
  const Case cases[] = {
      {"C7", 0xC7}, {"FF", 0xFF}, {"00", 0x00},  {"09", 0x09}, {"A0", 0xA0},
      {"7", 0x07},  {"F", 0x0F},  {"", 0x00},    {"X5", 0x05},  // a leading non-digit counts as 0
      {"5X", 0x05},                // a non-digit second character leaves the first alone
      {"XY", 0x00}, {"c7", 0x07},  // lower case is no digit
      {"Fc", 0x0F}, {"G1", 0x01}, {"C7E", 0xC7},  // only two characters are looked at
      {" 1", 0x01},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHexByte(c.text), c.value) << '"' << c.text << '"';
}

TEST(OptionFileBase, ByFamilyAndSeries) {
  struct Case {
    bool stm8Family;
    uint8_t series;
    uint32_t base;
  };
  const Case cases[] = {
      {true, 0xC0, 0x4800},      {true, 0xE5, 0x4800},      {true, 0x20, 0x4800},
      {false, 0x00, 0x1FFFF800}, {false, 0x10, 0x1FFFF800}, {false, 0x1F, 0x1FFFF800},
      {false, 0x20, 0x1FF80000}, {false, 0x30, 0x08040800}, {false, 0x40, 0x1FFFC000},
      {false, 0x49, 0x1FFFC000},
  };
  for (const auto& c : cases) {
    JobState job;
    job.SeriesCode = c.series;
    EXPECT_EQ(OptionFileBase(job, c.stm8Family), c.base) << int{c.series};
  }
}

}  // namespace
}  // namespace tarkon

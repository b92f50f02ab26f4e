/*
 * Checks the 32-bit and 64-bit integer parsers with tables of accepted and rejected texts. Decimal
 * and hexadecimal follow different range rules, so the rows crowd around the limits of both types.
 */
#include "core/base/Numbers.h"

#include <gtest/gtest.h>

namespace tarkon {
namespace {

// Hexadecimal, written with 0x or $, may fill all 32 bits and is then read as a signed pattern:
// 0xFFFFFFFF gives -1. Leading blanks are skipped.
TEST(ParseInteger, AcceptedForms) {
  struct Case {
    const char* text;
    int32_t value;
  };
  for (const Case& c :
       {Case{"0", 0}, Case{"42", 42}, Case{"  17", 17}, Case{"-5", -5}, Case{"0x2A", 42},
        Case{"0X2a", 42}, Case{"$FF", 255}, Case{"0x0000FFF0", 0xFFF0}, Case{"0xFFFFFFFF", -1},
        Case{"2147483647", 2147483647}, Case{"-2147483648", INT32_MIN}}) {
    const auto parsed = ParseInteger(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.value) << c.text;
  }
}

// Decimal must fit the signed type, so 2147483648 is refused. A blank after the number is refused
// too, as is a prefix without digits.
TEST(ParseInteger, RejectedForms) {
  for (const char* text : {"", " ", "0x", "$", "abc", "12a", "4 ", "2147483648", "0x100000000",
                           "1.5", "--1", "0xG1"}) {
    EXPECT_FALSE(ParseInteger(text).has_value()) << text;
  }
}

TEST(ParseInteger64, AcceptedForms) {
  struct Case {
    const char* text;
    int64_t value;
  };
  for (const Case& c :
       {Case{"4294967295", 4294967295LL}, Case{"0x00000000FFFFFFFF", 0xFFFFFFFFLL},
        Case{"9223372036854775807", INT64_MAX}, Case{"-9223372036854775808", INT64_MIN},
        Case{"0x7FFFFFFFFFFFFFFF", INT64_MAX}, Case{"0x8000000000000000", INT64_MIN},
        // The smallest value negated stays itself, as the type wraps.
        Case{"-0x8000000000000000", INT64_MIN}, Case{"-$8000000000000000", INT64_MIN},
        Case{"-0xFFFFFFFFFFFFFFFF", 1}, Case{"-0x1", -1}}) {
    // For -0xFFFFFFFFFFFFFFFF the digits read as -1 first, and the sign then turns that into 1.
    const auto parsed = ParseInteger64(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.value) << c.text;
  }
  // The 32-bit parse wraps the same way.
  EXPECT_EQ(ParseInteger("-0x80000000"), INT32_MIN);
}

TEST(ParseInteger64, RejectedForms) {
  // The long hexadecimal row needs 65 bits, one more than the type has.
  for (const char* text :
       {"x1", "9223372036854775808", "-9223372036854775809", "0x10000000000000000", "-"}) {
    EXPECT_FALSE(ParseInteger64(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace tarkon

/*
 * Checks the message built from a result code: its text, with a prefix naming the chip or the
 * programmer in a full line.
 */
#include "core/link/ResultCodes.h"

#include <gtest/gtest.h>

namespace tarkon {
namespace {

TEST(ResultCodes, LinesCarryThePrefixOfTheTarget) {
  EXPECT_EQ(ResultLine(16, Operation::Erase), ">芯片 ：芯片已被写保护！");
  EXPECT_EQ(ResultLine(37, Operation::Download), ">编程器 ：不认识的命令！");
  EXPECT_EQ(ResultLine(6, Operation::ReadMemory), ">芯片 ：操作成功！");
  EXPECT_EQ(ResultText(81), "Flash的大小与芯片不匹配");
}

TEST(ResultCodes, UnknownCodesGetTheGenericTextWithALeadingZero) {
  // 0x99 is 153 in decimal, printed behind a fixed 0.
  EXPECT_EQ(ResultLine(0x99, Operation::Program), ">芯片 ：操作失败！错误代码: 0153！");
  EXPECT_EQ(ResultText(32), "操作失败！错误代码: 032！");
  EXPECT_EQ(ResultText(200), "操作失败！错误代码: 0200！");
}

}  // namespace
}  // namespace tarkon

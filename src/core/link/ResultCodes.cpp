/*
 * Turns a one-byte result code into text for the user. A linear search through a fixed table finds
 * the Chinese text, which then goes through Translate for the chosen language; a code that is not
 * listed gets a generic failure text carrying its number. ResultLine puts a prefix chosen by the
 * operation in front of that text.
 */
#include "core/link/ResultCodes.h"

#include <array>
#include <utility>

#include "core/base/Format.h"

namespace tarkon {
namespace {

// Codes 0 and 6 share the success text, matching IsSuccessResult. The array size is written out,
// so a new entry needs the count raised as well.
constexpr std::array<std::pair<uint8_t, const char*>, 23> kTexts{{
    {0, "操作成功！"},
    {4, "芯片未擦除！"},
    {6, "操作成功！"},
    {11, "芯片没有响应！"},
    {16, "芯片已被写保护！"},
    {19, "芯片已被读保护！"},
    {35, "数据包校验错误！"},
    {37, "不认识的命令！"},
    {42, "数据包错误！"},
    {44, "Flash Memory错误！"},
    {45, "写EEP/OTP数据错误！"},
    {49, "数据校验错误！"},
    {52, "芯片校验和不正确！"},
    {54, "芯片类型不正确！"},
    {56, "芯片厂家型号不正确！"},
    {64, "命令执行超时！"},
    {69, "命令执行错误！"},
    {71, "写序列好数据错误！"},
    {79, "写Option Byte出错！"},
    {81, "Flash的大小与芯片不匹配"},
    {85, "地址空间超出芯片范围！"},
    {96, "初始化编程接口错误！"},
    {224, "串口通讯错误！"},
}};

}  // namespace

std::string ResultText(uint8_t code, Language language) {
  for (const auto& [known, text] : kTexts) {
    if (known == code) return Translate(language, text);
  }
  // Code 21 (kResultNotBlank) has no entry above, so it comes out with "021". The widening to
  // unsigned matches what %u expects.
  return Format(Translate(language, "操作失败！错误代码: 0%u！"), unsigned{code});
}

std::string ResultLine(uint8_t code, Operation operation, Language language) {
  return Translate(language, operation == Operation::Download ? ">编程器 ：" : ">芯片 ：") +
         ResultText(code, language);
}

}  // namespace tarkon

// The English texts, one line a text, keyed by the exact Chinese text (or format) the code
// uses. An English text keeps its key's printf conversions, in the same order: the same values
// fill both. The table is sorted when compiled; a key given twice does not compile.
#include <algorithm>
#include <array>
#include <cctype>

#include "core/base/Language.h"

namespace tarkon {
namespace {

// Entries may stand in any order, since Sorted arranges them below, and to_array takes the size
// from the list. A lookup compares the key to its last byte: "未找到设备！" and "未找到设备!" differ only in
// the exclamation mark and so have an entry each, and the two spaces that end the key of the
// serial number line count too. Where an entry is a piece with a space at its edge, such as " 字节",
// the English text brings its own spacing. If a key changes here, the text passed to Translate
// must change with it, or the lookup falls back to Chinese.
constexpr std::array kUnsorted = std::to_array<CatalogueEntry>({
    // Commands and their first log lines.
    {"请选择并确认芯片型号！", "Please select and confirm the chip."},
    {"请先选择芯片型号！", "Please select the chip first."},
    {"请加载目标文件！", "Please load an object file."},
    {"请连接好设备！", "Please connect the programmer."},
    {">芯片查空......", ">Blank checking the chip..."},
    {">开始编程 ......", ">Programming..."},
    {">下载数据......", ">Downloading data..."},
    {">执行芯片擦除......", ">Erasing the chip..."},
    {">开始芯片编程 ......", ">Programming the chip..."},
    {">开始Flash数据校验......", ">Verifying flash data..."},
    {">读Option Byte ......", ">Reading option bytes..."},
    {">写Option Byte ......", ">Writing option bytes..."},
    {">编程OTP Memory......", ">Programming OTP memory..."},
    {">校验OTP Memory......", ">Verifying OTP memory..."},
    {">读取芯片Main Flash......", ">Reading the chip's main flash..."},
    {">读取芯片......", ">Reading the chip..."},
    {">与芯片比较......", ">Comparing with the chip..."},

    // Ports, connection and the programmer's settings.
    {"无可用的串口", "No serial port available"},
    {"请选择通讯口......", "Select a serial port..."},
    {">没有设备............", ">No programmer."},
    {">查找设备............", ">Looking for the programmer..."},
    {"查找设备............", "Looking for the programmer..."},
    {"未找到设备！", "No programmer found."},
    {"未找到设备!", "No programmer found."},
    {">找到设备：%s!", ">Found programmer: %s."},
    {">编程器状态信息不完整！", ">The programmer's status is incomplete."},
    {">编程器有设定序列号：0x%08X  ", ">The programmer holds serial number 0x%08X."},
    {">编程器没有设定序列号！", ">The programmer holds no serial number."},
    {">编程器设定最大烧写次数:%d,已烧写%d,剩余%d.",
     ">The programmer's count limit is %d: %d programmed, %d left."},
    {">编程器没有设定最大烧写次数！", ">The programmer has no count limit."},
    {"请选择目标MCU的型号...", "Select the target MCU..."},

    // Steps and results on the chip.
    {">芯片 ：擦除芯片操作成功！", ">Chip: Erase succeeded."},
    {">芯片 ：开始芯片编程...", ">Chip: Programming..."},
    {">芯片 ：芯片为空！", ">Chip: The chip is blank."},
    {">芯片 ：芯片不为空！", ">Chip: The chip is not blank."},
    {">芯片 ：芯片擦除......", ">Chip: Erasing..."},
    {">芯片 ：芯片已保护，擦除芯片...", ">Chip: The chip is protected; erasing it..."},
    {">芯片 ：写OTP Memory！", ">Chip: Writing OTP memory."},
    {">芯片 ：写EEP Data！", ">Chip: Writing EEPROM data."},
    {">芯片 ：编程操作成功！", ">Chip: Programming succeeded."},
    {">芯片 ：开始Flash数据校验......", ">Chip: Verifying flash data..."},
    {">芯片 ：Flash数据校验成功！", ">Chip: Flash data verified."},
    {">芯片 ：芯片数据与文件相同！", ">Chip: The chip's data are the same as the file's."},
    {">芯片 ：芯片数据与文件有 %zu 个字节不同。",
     ">Chip: %zu bytes of the chip differ from the file."},
    {">芯片 ：开始EEP数据校验......", ">Chip: Verifying EEPROM data..."},
    {">芯片 ：EEP数据校验成功！", ">Chip: EEPROM data verified."},
    {">芯片 ：Main Flash读取成功！", ">Chip: Main flash read."},
    {">芯片 ：读取EEP数据成功！", ">Chip: EEPROM data read."},
    {">芯片 ：读取OTP数据成功！", ">Chip: OTP data read."},
    {">芯片 ：写Option Byte......", ">Chip: Writing option bytes..."},
    {">芯片 ：写Option Byte操作成功！", ">Chip: Option bytes written."},
    {">芯片 ：写OTP数据操作成功！", ">Chip: OTP data written."},
    {">芯片 ：UID=%s", ">Chip: UID=%s"},
    {">芯片 ：操作超时！", ">Chip: Operation timed out."},
    {">编程器1 ：操作超时！", ">Programmer: Operation timed out."},
    {">下载操作成功！", ">Download succeeded."},
    {"联机计数器：%d", "Online counter: %d"},

    // Result codes, behind the prefix of who reports them.
    {">芯片 ：", ">Chip: "},
    {">编程器 ：", ">Programmer: "},
    {"操作成功！", "Operation succeeded."},
    {"芯片未擦除！", "The chip is not erased."},
    {"芯片没有响应！", "The chip does not respond."},
    {"芯片已被写保护！", "The chip is write-protected."},
    {"芯片已被读保护！", "The chip is read-protected."},
    {"数据包校验错误！", "Packet check error."},
    {"不认识的命令！", "Unknown command."},
    {"数据包错误！", "Packet error."},
    {"Flash Memory错误！", "Flash memory error."},
    {"写EEP/OTP数据错误！", "Writing EEPROM/OTP data failed."},
    {"数据校验错误！", "Data verification error."},
    {"芯片校验和不正确！", "Wrong chip checksum."},
    {"芯片类型不正确！", "Wrong chip type."},
    {"芯片厂家型号不正确！", "Wrong chip maker or model."},
    {"命令执行超时！", "The command timed out."},
    {"命令执行错误！", "The command failed."},
    {"写序列好数据错误！", "Writing the serial number failed."},
    {"写Option Byte出错！", "Writing the option bytes failed."},
    {"Flash的大小与芯片不匹配", "The flash size does not match the chip."},
    {"地址空间超出芯片范围！", "The address space exceeds the chip."},
    {"初始化编程接口错误！", "Initialising the programming interface failed."},
    {"串口通讯错误！", "Serial communication error."},
    {"操作失败！错误代码: 0%u！", "Operation failed: error code %u."},

    // Ranges and checksums of the loaded data.
    {">目标Flash首地址 = 0x%04X.", ">Target flash start address = 0x%04X."},
    {">目标Flash尾地址 = 0x%04X.", ">Target flash end address = 0x%04X."},
    {">目标EEP Data首地址 = 0x%04X.", ">Target EEPROM data start address = 0x%04X."},
    {">目标EEP Data尾地址 = 0x%04X.", ">Target EEPROM data end address = 0x%04X."},
    {">目标文件首地址 = 0x%04X.", ">Object file start address = 0x%04X."},
    {">目标文件尾地址 = 0x%04X.", ">Object file end address = 0x%04X."},
    {">主 Flash CheckSum  = 0x%04X", ">Main flash checksum = 0x%04X"},
    {">主 Flash CheckSum  = 0x%08X", ">Main flash checksum = 0x%08X"},
    {"文件校验和：", "File checksum:"},
    {"芯片校验和：", "Chip checksum:"},
    {"文件校验和：0x%04X", "File checksum: 0x%04X"},
    {"芯片校验和：0x%04X", "Chip checksum: 0x%04X"},
    {"芯片校验和：0x0000", "Chip checksum: 0x0000"},

    // Data files.
    {"读取文件失败：", "Reading the file failed: "},
    {">文件警告：", ">File warning: "},
    {"读取文件失败：无效的文件格式!", "Reading the file failed: the file format is not valid."},
    {"保存文件失败：", "Saving the file failed: "},
    {"保存文件失败：%s: 地址范围 0x%X 至 0x%X 为空，未写入文件！",
     "Saving the file failed: %s: the address range 0x%X to 0x%X is empty; nothing was written."},
    {"保存文件失败：%s: 没有数据可保存！", "Saving the file failed: %s: there is no data to save."},
    {"保存文件失败：%s: 此芯片没有EEPROM！",
     "Saving the file failed: %s: this chip has no EEPROM."},
    {">此芯片没有EEPROM，未加载EEP数据文件！",
     ">This chip has no EEPROM: the EEPROM data file was not loaded."},
    {"目标文件", "object file"},
    {"EEP数据文件", "EEPROM data file"},
    {"OTP数据文件", "OTP data file"},
    {"Option Byte文件", "option-byte file"},
    {">警告：%s中有 %llu 字节数据超出存储映像范围，未载入！",
     ">Warning: the %s holds %llu data bytes outside the memory image; they were not loaded."},
    {">警告：目标文件中有 %llu 字节数据不在芯片的Flash和EEPROM地址范围内，不会被编程！",
     ">Warning: %llu data bytes of the object file lie outside the chip's flash and EEPROM; "
     "they will not be programmed."},
    {">警告：EEP数据文件的数据范围 0x%llX 至 0x%llX 超出芯片的EEPROM范围 0x%X 至 0x%X！",
     ">Warning: the EEPROM data file's range 0x%llX to 0x%llX exceeds the chip's EEPROM range "
     "0x%X to 0x%X."},
    {"允许写EEP数据。", "Write EEPROM data."},
    {"允许写OTP数据。", "Write OTP data."},

    // Project files.
    {"未选择芯片型号！", "No chip is selected."},
    {"未加载目标文件！", "No object file is loaded."},
    {"工程文件保存失败：", "Saving the project file failed: "},
    {"工程文件读取失败：", "Reading the project file failed: "},
    {"工程文件\" %s\" 已保存！", "Project file \"%s\" saved."},
    {"目标数据文件未找到，重定位文件? Y/N!", "The object file was not found. Locate it?"},
    {"工程文件第 %zu 行过长（超过 %zu 个字符），不是工程文件的行！",
     "Project file line %zu is too long (over %zu characters): it is no project file line."},
    {"工程文件第 %zu 行缺失（应为%.*s），文件不完整！",
     "Project file line %zu is missing (expected: %.*s): the file is incomplete."},
    {"工程文件第 %zu 行不是有效的整数：\"%s\"",
     "Project file line %zu is not a valid integer: \"%s\""},
    {"工程文件第 %zu 行：%s", "Project file line %zu: %s"},
    {"工程文件第 %zu 行：%s %d%s 超出%s芯片的范围（%d 至 %d%s）！",
     "Project file line %zu: %s %d%s is outside the range of %s chips (%d to %d%s)."},
    {"工程文件第 %zu 行：系列代码 %d 不是%s芯片的系列代码！",
     "Project file line %zu: %d is no series code of %s chips."},
    {"工程文件第 %zu 行：芯片序号 %d 在系列代码 0x%02X 的%s芯片中不存在！",
     "Project file line %zu: chip index %d does not exist in series code 0x%02X of the %s chips."},
    {"\"STM8xx\" 或 \"STM32xx\"", "\"STM8xx\" or \"STM32xx\""},
    {"\"S/N is Enabled!\" 或 \"S/N is Disabled!\"", "\"S/N is Enabled!\" or \"S/N is Disabled!\""},
    {"\"Number Control is Enabled!\" 或 \"Number Control is Diabled!\"",
     "\"Number Control is Enabled!\" or \"Number Control is Diabled!\""},
    {"\"EnPrg EEP=Ture\" 或 \"EnPrg EEP=False\"", "\"EnPrg EEP=Ture\" or \"EnPrg EEP=False\""},
    {"\"Prog I/F =3V\" 或 \"Prog I/F =5V\"", "\"Prog I/F =3V\" or \"Prog I/F =5V\""},
    {"芯片型号", "the chip model"},
    {"EEPROM大小", "EEPROM size"},
    {"Flash大小（KB）", "the flash size in KB"},
    {"Flash大小", "Flash size"},
    {"系列代码", "the series code"},
    {"芯片序号", "the chip index"},
    {"目标文件路径", "the object file's path"},
    {"最大烧写数量", "the count limit"},
    {"序列号存储模式", "the serial number's byte order"},
    {"序列号初值", "the first serial number"},
    {"序列号增量", "the serial number increment"},
    {"序列号地址", "the serial number's address"},
    {" 字节", " bytes"},

    // Serial-number settings.
    {"序列号初值%s", "Serial number: %s"},
    {"序列号增量%s", "Serial number increment: %s"},
    {"序列号地址%s", "Serial number address: %s"},
    {"序列号增量 %s 为 0：每个芯片都会得到相同的序列号！",
     "The serial number increment %s is 0: every chip would get the same serial number."},
    {"芯片的Flash范围 0x%08X 至 0x%08X", "the chip's flash range 0x%08X to 0x%08X"},
    {"或EEPROM范围 0x%08X 至 0x%08X", " or its EEPROM range 0x%08X to 0x%08X"},
    {"序列号地址 0x%08llX 至 0x%08llX 不全在%s内，序列号不能完整写入芯片！",
     "The serial number's addresses 0x%08llX to 0x%08llX do not all lie in %s: the serial "
     "number cannot be written to the chip whole."},

    // An operation owns the job: refusals, stops, the line's resynchronisation, level 2.
    {"操作进行中：结束前不能更改任务、芯片或连接。",
     "An operation is running: the job, the chip and the link cannot be changed until it ends."},
    {">操作已停止！", ">Operation stopped."},
    {"选项字节设置了读保护级别2（0xCC）：写入后芯片 %s 将被永久锁定，"
     "再也不能擦除、编程或调试。确定写入吗？",
     "The option bytes set read protection level 2 (0xCC): once they are written the chip %s "
     "is locked for good and can never be erased, programmed or debugged again. Write them?"},
    {">已取消：没有向编程器发送任何数据。", ">Cancelled: nothing was sent to the programmer."},
    {">编程器 ：丢弃了上一操作迟到的应答（%zu 帧，%zu 字节）。",
     ">Programmer: discarded the late reply of the last operation (%zu frames, %zu bytes)."},
    {">编程器 ：编程器无应答，连接已断开！",
     ">Programmer: the programmer does not answer; the connection is closed."},
    {">编程器 ：编程器连接已断开！", ">Programmer: the connection to the programmer was lost."},

    // The simulated programmer.
    {"无法打开串口 %.*s：模拟编程器拒绝了连接。",
     "Cannot open serial port %.*s: the simulated programmer refused the connection."},
    {"无法打开串口 %.*s：模拟编程器已断开。",
     "Cannot open serial port %.*s: the simulated programmer has hung up."},
});

// The array comes in by value because kUnsorted is constant: the sort works on the copy and hands
// it back. The parameter's size is read from kUnsorted, so a new entry needs no change here.
constexpr auto Sorted(std::array<CatalogueEntry, kUnsorted.size()> entries) {
  // string_view compares unsigned bytes and then length, not by any Chinese collation. A key that
  // opens with a space or ">" therefore comes before one that opens with a Chinese character, and
  // "芯片校验和：" comes before "芯片校验和：0x%04X", which begins with it. The search in Translate relies on
  // this same order, so the two comparisons must change together.
  std::sort(entries.begin(), entries.end(),
            [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.chinese < b.chinese; });
  return entries;
}

// Built by the compiler, so there is no start-up work, and a static initialiser elsewhere can
// already call Translate. The table lives as long as the program, which is what lets Translate and
// EnglishCatalogue hand out pointers and views into it.
constexpr auto kTable = Sorted(kUnsorted);

// Relies on kTable being sorted: equal keys then stand side by side, so one pass over neighbours
// finds a duplicate wherever the two entries were listed.
constexpr bool KeysUnique() {
  // Starts at 1 because each entry is compared with the one before it; a table of one entry would
  // pass without a comparison.
  for (std::size_t i = 1; i < kTable.size(); ++i) {
    if (kTable[i - 1].chinese == kTable[i].chinese) return false;
  }
  return true;
}
// With two entries for one key the search would reach only the first of them, and std::sort does
// not promise which of two equal keys comes first. The check turns that into a compile error
// instead of an English text that depends on the library.
static_assert(KeysUnique(), "a Chinese text is given twice");

}  // namespace

// The result is either the caller's own pointer or a literal from the table, and nothing is
// allocated. In the first case it lasts only as long as the caller's text does. Formats must be
// passed before their values are filled in: "联机计数器：%d" is found, while "联机计数器：5" is no key and
// comes back in Chinese.
const char* Translate(Language language, const char* chinese) {
  // The null test has to come before the string_view below, which may not be built from a null
  // pointer. Null comes back as null in either language, and Chinese needs no search because the
  // key is the text.
  if (language == Language::Chinese || chinese == nullptr) return chinese;
  const std::string_view key(chinese);
  // A binary search for the first entry whose key is not less than the wanted one. lower_bound
  // calls the comparison with the table entry first and the key second, which is why the lambda's
  // two parameters have different types and why no CatalogueEntry has to be made for the key.
  const auto found = std::lower_bound(
      kTable.begin(), kTable.end(), key,
      [](const CatalogueEntry& entry, std::string_view k) { return entry.chinese < k; });
  // The search gives a position even when the key is missing: "请选择" alone would land on a longer
  // key that begins with it, so the keys must be compared for equality. The test for the end comes
  // first because a key greater than the whole table yields end(), which must not be dereferenced.
  if (found == kTable.end() || found->chinese != key) return chinese;
  return found->english;
}

// The whole name has to match: an empty name, "eng", "zh-CN" or "en " with a trailing space gives
// nothing. The caller can thus tell an unknown name from a choice of Chinese.
std::optional<Language> ParseLanguage(std::string_view name) {
  // Only the characters of name are lowered, so the expected text must itself be written in lower
  // case or it would not match.
  const auto is = [&](std::string_view expected) {
    // Passing both ends makes equal compare the lengths as well, so "e" and "english" both fail
    // against "en" and neither text is read past its end. The cast to unsigned char is needed
    // because tolower is undefined for negative values other than EOF, and a byte of a non-ASCII
    // character can be negative where char is signed.
    return std::equal(
        name.begin(), name.end(), expected.begin(), expected.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  };
  // "ZH" is lowered to "zh" one character at a time and matches here; "EN" fails at its first
  // character and goes on to the next test.
  if (is("zh")) return Language::Chinese;
  if (is("en")) return Language::English;
  return std::nullopt;
}

// A view of the compiled table, not a copy: it stays valid for the whole run, and its entries come
// in the byte order of their keys, not in the order they are listed above.
std::span<const CatalogueEntry> EnglishCatalogue() {
  return kTable;
}

}  // namespace tarkon

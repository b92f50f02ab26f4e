// Saving the job to a project file and replaying it: the exact text, the order in which a load
// applies the lines, relocation of a moved object file, and files that end early or hold no
// number where one is due.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/Format.h"
#include "core/engine/ProjectFile.h"
#include "core/image/files/FilesBench.h"

namespace tarkon {
namespace {

namespace fs = std::filesystem;
using filetools::SlurpText;
using scratch::PseudoRandomBytes;

std::string Join(const std::vector<std::string>& lines, const char* ending) {
  std::string text;
  for (const auto& line : lines) text += line + ending;
  return text;
}

class ProjectFile : public testing::FilesBench {
 protected:
  // An STM8S105C6 job with a 4 KB object file.
  fs::path Stm8Job() {
    Choose(true, "STM8S105C6");
    const fs::path object = dir.Write("prog.bin", PseudoRandomBytes(0x1000, 21));
    EXPECT_TRUE(LoadObjectFile(engine, object));
    return object;
  }

  // The lines of an STM8S105C6 project; the object file and option bytes are the caller's.
  std::vector<std::string> Stm8Lines(const std::string& object,
                                     const std::vector<std::string>& options) {
    std::vector<std::string> lines = {";TarkonSTx Project File V1!",
                                      "STM8xx",
                                      "STM8S105C6",
                                      "0",
                                      "1024",
                                      "32",
                                      "0",
                                      "214",
                                      Format("%u", stm8s105Index),
                                      "ROM=32",
                                      "EEP=1024",
                                      "EnPrg EEP=Ture",
                                      "Prog I/F =3V",
                                      "S/N is Enabled!",
                                      "0",
                                      "0x12345678",
                                      "0x05",
                                      "0x0000FFF0",
                                      "Number Control is Enabled!",
                                      "500",
                                      object,
                                      "Option Setting:"};
    lines.insert(lines.end(), options.begin(), options.end());
    lines.push_back("End of File!");
    return lines;
  }

  // 25 option bytes, then bytes 126 and 127, none of which obeys a complement rule.
  static std::vector<std::string> Stm8Options() {
    std::vector<std::string> options;
    for (int i = 0; i < 25; ++i) options.push_back(Format("%d", (i * 37 + 5) & 0xFF));
    options.push_back("85");
    options.push_back("17");
    return options;
  }

  fs::path WriteProject(const std::vector<std::string>& lines, const char* ending = "\r\n") {
    return dir.Write("job.prj", Join(lines, ending));
  }

  void SetUp() override {
    FilesBench::SetUp();
    Choose(true, "STM8S105C6");
    stm8s105Index = job().ChipIndex;
    engine.SelectFamily(false);
  }

  unsigned stm8s105Index = 0;
};

TEST_F(ProjectFile, Stm8ProjectWithoutSerialNumberOrLimitIs45Lines) {
  const fs::path object = Stm8Job();
  controls().EnWrtEep = false;
  ASSERT_TRUE(SaveProjectFile(engine, dir / "a.prj"));

  std::vector<std::string> lines = {";TarkonSTx Project File V1!",
                                    "STM8xx",
                                    "STM8S105C6",
                                    "0",
                                    "1024",
                                    "32",
                                    "0",
                                    "214",
                                    Format("%u", stm8s105Index),
                                    "ROM=32",
                                    "EEP=1024",
                                    "EnPrg EEP=False",
                                    "Prog I/F =5V",
                                    "S/N is Disabled!",
                                    "Number Control is Diabled!",
                                    object.string(),
                                    "Option Setting:"};
  // STM8S defaults: complements 0xFF at 2, 4, ..., 14 and 127, MAX_ATT 0xC7 at 24.
  for (int i = 0; i < 25; ++i) {
    lines.push_back(i == 24 ? "199" : (i >= 2 && i <= 14 && i % 2 == 0) ? "255" : "0");
  }
  lines.push_back("0");
  lines.push_back("255");
  lines.push_back("End of File!");
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(SlurpText(dir / "a.prj"), Join(lines, "\r\n"));
  EXPECT_EQ(presenter.information.back(), "工程文件\" " + (dir / "a.prj").string() + "\" 已保存！");
}

TEST_F(ProjectFile, Stm32ProjectWithSerialNumberAndLimitIs55Lines) {
  Choose(false, "STM32F103C8");
  const fs::path object = dir.Write("f1.bin", PseudoRandomBytes(0x800, 22));
  ASSERT_TRUE(LoadObjectFile(engine, object));
  controls().CheckBoxSN = true;
  controls().SNOrderChk = false;
  controls().SNEdit = "4660";  // decimal text is kept as shown
  controls().GainEdit = "0x02";
  controls().AddrEdit = "0x0800FFF0";
  controls().CheckBoxCtrl = true;
  controls().SpinEditNum = 1000;
  ASSERT_TRUE(SaveProjectFile(engine, dir / "b.prj"));

  std::vector<std::string> lines = {";TarkonSTx Project File V1!",
                                    "STM32xx",
                                    "STM32F103C8",
                                    "0",
                                    "0",
                                    "64",
                                    "0",
                                    "7",
                                    Format("%u", job().ChipIndex),
                                    "ROM=64",
                                    "EEP=0",
                                    "EnPrg EEP=False",
                                    "Prog I/F =3V",
                                    "S/N is Enabled!",
                                    "0",
                                    "4660",
                                    "0x02",
                                    "0x0800FFF0",
                                    "Number Control is Enabled!",
                                    "1000",
                                    object.string(),
                                    "Option Setting:"};
  // STM32F1 defaults: A5 5A, then FF 00 pairs, then 0xFF.
  for (int i = 0; i < 32; ++i) {
    const char* value = i == 0 ? "165" : i == 1 ? "90" : (i < 16 && i % 2 == 1) ? "0" : "255";
    lines.push_back(value);
  }
  lines.push_back("End of File!");
  ASSERT_EQ(lines.size(), 55u);
  EXPECT_EQ(SlurpText(dir / "b.prj"), Join(lines, "\r\n"));
}

TEST_F(ProjectFile, SaveRefusalsAndReplacement) {
  // The family switch of SetUp left no chip.
  EXPECT_FALSE(SaveProjectFile(engine, dir / "a.prj"));
  EXPECT_EQ(presenter.information.back(), "未选择芯片型号！");
  Choose(true, "STM8S105C6");
  EXPECT_FALSE(SaveProjectFile(engine, dir / "a.prj"));
  EXPECT_EQ(presenter.information.back(), "未加载目标文件！");
  EXPECT_FALSE(fs::exists(dir / "a.prj"));

  // The menu command asks for no file name while refusing.
  SavetoProjectFile1Click(engine, Chooser(dir / "a.prj"));
  EXPECT_EQ(dialogs, 0);

  // A longer file is replaced whole, and no temporary file is left behind.
  Stm8Job();
  dir.Write("a.prj", std::string(10000, 'x'));
  SavetoProjectFile1Click(engine, Chooser(dir / "a.prj"));
  EXPECT_EQ(dialogs, 1);
  const std::string text = SlurpText(dir / "a.prj");
  EXPECT_TRUE(text.starts_with(";TarkonSTx Project File V1!\r\n"));
  EXPECT_TRUE(text.ends_with("End of File!\r\n"));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);  // prog.bin and a.prj

  // A directory that does not exist: a message, no file.
  presenter.information.clear();
  EXPECT_FALSE(SaveProjectFile(engine, dir / "missing" / "a.prj"));
  ASSERT_EQ(presenter.information.size(), 1u);
  EXPECT_TRUE(
      presenter.information[0].starts_with("工程文件保存失败：a.prj: cannot write the file"));
}

TEST_F(ProjectFile, SaveAndLoadRoundTrip) {
  const fs::path object = Stm8Job();
  const std::vector<uint8_t> image(job().MainImage.begin() + 0x8000,
                                   job().MainImage.begin() + 0x9000);
  controls().EnWrtEep = true;
  engine.SelectRadioGpVolt(0);
  controls().CheckBoxSN = true;
  controls().SNOrderChk = false;
  controls().SNEdit = "0x00000100";
  controls().GainEdit = "0x03";
  controls().AddrEdit = "0x0000FFF0";
  controls().CheckBoxCtrl = true;
  controls().SpinEditNum = 250;
  job().OptionImage[1] = 0x12;
  job().OptionImage[2] = 0x34;  // no complement: kept as it is
  job().OptionImage[126] = 0x55;
  job().OptionImage[127] = 0x66;
  const auto options = job().OptionImage;
  ASSERT_TRUE(SaveProjectFile(engine, dir / "round.prj"));

  // Another job in the other family.
  Choose(false, "STM32F103C8");
  controls().CheckBoxSN = false;
  controls().SNOrderChk = true;
  controls().SNEdit = "0x0";
  controls().CheckBoxCtrl = false;
  controls().SpinEditNum = 0;

  const auto mark = LogMark();
  SpdBtnLdPrjClick(engine, Chooser(dir / "round.prj"));
  EXPECT_EQ(presenter.LogFrom(mark)[0], "> ------------- Load Project File ------------- ");
  EXPECT_TRUE(LoggedSince(mark, "> Load Object File:" + object.string()));
  EXPECT_TRUE(controls().RadioButtonSTM8x);
  EXPECT_EQ(job().IsStm32, 0);
  EXPECT_EQ(controls().MCUNameEdit, "STM8S105C6");
  EXPECT_EQ(job().ChipSelected, 1);
  EXPECT_EQ(job().SeriesCode, 0xD6);
  EXPECT_EQ(job().FlashSizeKB, 32);
  EXPECT_EQ(job().EepSize, 1024);
  EXPECT_EQ(job().ChipFlashEnd, 0xFFFFu);
  EXPECT_TRUE(controls().EnWrtEep);
  EXPECT_TRUE(controls().EnWrtEepVisible);
  EXPECT_EQ(controls().RadioGpVolt, 0);
  EXPECT_EQ(job().InterfaceCode, 0);
  EXPECT_TRUE(controls().CheckBoxSN);
  EXPECT_EQ(job().SnEnabled, 0x0F);
  EXPECT_FALSE(controls().SNOrderChk);
  EXPECT_EQ(job().ProgramFlags & 0x20, 0);
  EXPECT_EQ(controls().SNEdit, "0x00000100");
  EXPECT_EQ(controls().GainEdit, "0x03");
  EXPECT_EQ(controls().AddrEdit, "0x0000FFF0");
  EXPECT_TRUE(controls().CheckBoxCtrl);
  EXPECT_EQ(controls().SpinEditNum, 250);
  EXPECT_EQ(job().CountControl, 0x0F);
  EXPECT_EQ(job().ObjectLoaded, 1);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), job().MainImage.begin() + 0x8000));
  EXPECT_TRUE(job().OptionImage == options);
  EXPECT_EQ(presenter.optionPages.back(), OptionPage::Stm8S);
}

TEST_F(ProjectFile, LoadAppliesTheLinesInOrder) {
  const fs::path object = dir.Write("prog.bin", PseudoRandomBytes(0x100, 23));
  const auto options = Stm8Options();
  job().OptionImage.fill(0x33);
  const fs::path project = WriteProject(Stm8Lines(object.string(), options));
  ASSERT_TRUE(LoadProjectFile(engine, project));

  // The chip change gave the series defaults; the file then set bytes 0 to 24, 126 and 127
  // without any complement rule.
  for (std::size_t i = 0; i < 25; ++i) {
    EXPECT_EQ(job().OptionImage[i], (i * 37 + 5) & 0xFF) << i;
  }
  for (std::size_t i = 25; i < 126; ++i) EXPECT_EQ(job().OptionImage[i], 0x00) << i;
  EXPECT_EQ(job().OptionImage[126], 85);
  EXPECT_EQ(job().OptionImage[127], 17);
  // The option page shows the file's TMU bytes, so the next sums keep them.
  EXPECT_EQ(controls().EditKey[0], Format("%02X", job().OptionImage[16]));

  // "Prog I/F =3V" after the family switch had selected 5.0V.
  EXPECT_EQ(controls().RadioGpVolt, 0);
  EXPECT_EQ(job().InterfaceCode, 0);
  EXPECT_EQ(job().ObjectLoaded, 1);
  // The EEPROM switch is the file's, not recomputed from the object data.
  EXPECT_TRUE(controls().EnWrtEep);
  EXPECT_TRUE(presenter.yesNoQuestions.empty());
}

TEST_F(ProjectFile, LineVariants) {
  const fs::path object = dir.Write("prog.bin", PseudoRandomBytes(0x100, 24));
  auto lines = Stm8Lines(object.string(), Stm8Options());

  // A lower-case family text selects STM32.
  auto lower = lines;
  lower[1] = "stm8xx";
  lower[2] = "STM32F103C8";
  lower[4] = "0";
  lower[5] = "64";
  lower[7] = "7";
  lower[10] = "EEP=0";
  lower[17] = "0x0800FFF0";  // a serial-number address in this chip's flash
  lower.erase(lower.begin() + 22, lower.end() - 1);
  for (int i = 0; i < 32; ++i) lower.insert(lower.end() - 1, "170");
  ASSERT_TRUE(LoadProjectFile(engine, WriteProject(lower)));
  EXPECT_FALSE(controls().RadioButtonSTM8x);
  EXPECT_EQ(job().IsStm32, 1);
  EXPECT_EQ(job().ChipFlashEnd, 0x0800FFFFu);
  EXPECT_FALSE(controls().EnWrtEepVisible);  // "EEP=0"
  EXPECT_FALSE(presenter.visible["EnWrtEep"]);
  EXPECT_EQ(job().OptionImage[31], 170);
  EXPECT_EQ(job().OptionImage[32], 0xFF);

  // Numbers in hexadecimal and with leading spaces; line 17 other than "Option Setting:" keeps
  // the series defaults; a count limit beyond the spin edit's range is cut to it.
  auto other = lines;
  other[4] = " 0x400";
  other[19] = "2000000000";
  other[21] = "Option Settings:";
  job().OptionImage.fill(0x33);
  ASSERT_TRUE(LoadProjectFile(engine, WriteProject(other)));
  EXPECT_EQ(job().EepSize, 0x400);
  EXPECT_EQ(controls().SpinEditNum, 999999999);
  EXPECT_EQ(job().OptionImage[24], 0xC7);
  EXPECT_EQ(job().OptionImage[1], 0x00);
  EXPECT_EQ(job().OptionImage[2], 0xFF);
}

TEST_F(ProjectFile, LfOnlyFilesLoadAlike) {
  const fs::path object = dir.Write("prog.bin", PseudoRandomBytes(0x100, 25));
  const auto lines = Stm8Lines(object.string(), Stm8Options());
  ASSERT_TRUE(LoadProjectFile(engine, WriteProject(lines, "\r\n")));
  const auto options = job().OptionImage;
  const Controls crlf = controls();
  Choose(false, "STM32F103C8");
  ASSERT_TRUE(LoadProjectFile(engine, WriteProject(lines, "\n")));
  EXPECT_TRUE(job().OptionImage == options);
  EXPECT_EQ(controls().MCUNameEdit, crlf.MCUNameEdit);
  EXPECT_EQ(controls().SNEdit, crlf.SNEdit);
  EXPECT_EQ(controls().SpinEditNum, crlf.SpinEditNum);
  EXPECT_EQ(job().ObjectLoaded, 1);
}

TEST_F(ProjectFile, RelocatingAMovedObjectFile) {
  const fs::path moved = dir.Write("moved.bin", PseudoRandomBytes(0x100, 26));
  const fs::path project = WriteProject(Stm8Lines((dir / "gone.bin").string(), Stm8Options()));
  const std::string question = "目标数据文件未找到，重定位文件? Y/N!";

  // Yes, and a file chosen.
  presenter.yesNoAnswers = {true};
  presenter.chosenFiles = {moved.string()};
  auto mark = LogMark();
  ASSERT_TRUE(LoadProjectFile(engine, project));
  EXPECT_EQ(presenter.yesNoQuestions, std::vector<std::string>{question});
  EXPECT_TRUE(LoggedSince(mark, "> Load Object File:" + moved.string()));
  EXPECT_EQ(job().ObjectLoaded, 1);
  EXPECT_EQ(job().MainImage[0x8000], PseudoRandomBytes(1, 26)[0]);
  // The project file keeps its old path.
  EXPECT_NE(SlurpText(project).find("gone.bin"), std::string::npos);

  // Yes, then the dialog cancelled.
  presenter.yesNoAnswers = {true};
  mark = LogMark();
  ASSERT_TRUE(LoadProjectFile(engine, project));
  EXPECT_EQ(presenter.fileDialogs, 2);
  EXPECT_EQ(job().ObjectLoaded, 0);
  EXPECT_EQ(LineStartingWith(mark, "> Load Object File:"), "");

  // No: no dialog, the chip and settings are loaded without data.
  presenter.yesNoAnswers = {false};
  ASSERT_TRUE(LoadProjectFile(engine, project));
  EXPECT_EQ(presenter.fileDialogs, 2);
  EXPECT_EQ(presenter.yesNoQuestions.size(), 3u);
  EXPECT_EQ(job().ObjectLoaded, 0);
  EXPECT_EQ(job().ChipSelected, 1);
  EXPECT_EQ(job().OptionImage[126], 85);
  presenter.information.clear();
  engine.AutoSpdBtnClick();
  EXPECT_EQ(presenter.information, std::vector<std::string>{"请加载目标文件！"});
}

TEST_F(ProjectFile, FilesThatStopEarly) {
  const fs::path object = dir.Write("prog.bin", PseudoRandomBytes(0x100, 27));
  const auto lines = Stm8Lines(object.string(), Stm8Options());

  // A wrong first line changes nothing.
  auto wrong = lines;
  wrong[0] = ";TarkonSTx Project File V2!";
  EXPECT_FALSE(LoadProjectFile(engine, WriteProject(wrong)));
  EXPECT_EQ(presenter.information.back(), "Not Valid Tarkonxx Project File");
  EXPECT_FALSE(controls().RadioButtonSTM8x);  // still STM32, as SetUp left it
  EXPECT_FALSE(LoadProjectFile(engine, WriteProject({})));
  EXPECT_EQ(presenter.information.back(), "Not Valid Tarkonxx Project File");

  // No integer on line 6: the family switch and line 5 stay applied, the chip is not chosen.
  auto bad = lines;
  bad[5] = "abc";
  EXPECT_FALSE(LoadProjectFile(engine, WriteProject(bad)));
  EXPECT_EQ(presenter.information.back(), "工程文件第 6 行不是有效的整数：\"abc\"");
  EXPECT_TRUE(controls().RadioButtonSTM8x);
  EXPECT_EQ(job().EepSize, 1024);
  EXPECT_EQ(job().ChipSelected, 0);

  // Ending after line 9: the chip is chosen, the rest is not applied.
  const std::vector<std::string> nine(lines.begin(), lines.begin() + 9);
  EXPECT_FALSE(LoadProjectFile(engine, WriteProject(nine)));
  EXPECT_EQ(presenter.information.back(), "工程文件第 10 行缺失（应为\"ROM=\"），文件不完整！");
  EXPECT_EQ(job().ChipSelected, 1);
  EXPECT_EQ(controls().MCUNameEdit, "STM8S105C6");
  EXPECT_FALSE(controls().CheckBoxSN);

  // Ending inside the option bytes: everything before is applied, the option image keeps the
  // series defaults whole.
  const std::vector<std::string> cut(lines.begin(), lines.begin() + 30);
  job().OptionImage.fill(0x33);
  EXPECT_FALSE(LoadProjectFile(engine, WriteProject(cut)));
  EXPECT_EQ(presenter.information.back(),
            "工程文件第 31 行缺失（应为Option Byte 8），文件不完整！");
  EXPECT_EQ(job().ObjectLoaded, 1);
  EXPECT_TRUE(controls().CheckBoxSN);
  EXPECT_EQ(job().OptionImage[0], 0x00);
  EXPECT_EQ(job().OptionImage[24], 0xC7);

  // An option byte that is no number.
  auto badOption = lines;
  badOption[25] = "0xZZ";
  EXPECT_FALSE(LoadProjectFile(engine, WriteProject(badOption)));
  EXPECT_EQ(presenter.information.back(), "工程文件第 26 行不是有效的整数：\"0xZZ\"");
}

// Sizes, codes and serial-number settings no chip can take stop the load at their line, before
// the chip is set or anything could be sent.
TEST_F(ProjectFile, ValuesNoChipCanTakeAreRefusedWithTheirLine) {
  const fs::path object = dir.Write("prog.bin", PseudoRandomBytes(0x100, 28));
  const auto lines = Stm8Lines(object.string(), Stm8Options());
  const struct {
    std::size_t index;  // 0-based line to change
    const char* value;
    const char* message;  // the start of the message box
    bool chipSet;
  } cases[] = {
      {5, "65535", "工程文件第 6 行：Flash大小 65535 KB 超出STM8芯片的范围", false},
      {5, "-1", "工程文件第 6 行：Flash大小 -1 KB 超出STM8芯片的范围", false},
      {5, "0", "工程文件第 6 行：Flash大小 0 KB 超出STM8芯片的范围", false},
      {4, "65535", "工程文件第 5 行：EEPROM大小 65535 字节 超出STM8芯片的范围", false},
      {4, "-1", "工程文件第 5 行：EEPROM大小 -1 字节 超出STM8芯片的范围", false},
      {7, "153", "工程文件第 8 行：系列代码 153 不是STM8芯片的系列代码！", false},
      {7, "7", "工程文件第 8 行：系列代码 7 不是STM8芯片的系列代码！", false},
      {7, "470", "工程文件第 8 行：系列代码 470 不是STM8芯片的系列代码！", false},
      {8, "200", "工程文件第 9 行：芯片序号 200 在系列代码 0xD6 的STM8芯片中不存在！", false},
      {8, "-1", "工程文件第 9 行：芯片序号 -1 在系列代码 0xD6 的STM8芯片中不存在！", false},
      {8, "3", "工程文件第 9 行：芯片序号 3 在系列代码 0xD6 的STM8芯片中不存在！", false},
      {15, "zzz", "工程文件第 16 行：序列号初值'zzz' is not a valid integer value", true},
      {16, "0", "工程文件第 17 行：序列号增量 0 为 0", true},
      {17, "0xFFFE", "工程文件第 18 行：序列号地址 0x0000FFFE 至 0x00010001 不全在", true},
      {17, "0x00100000", "工程文件第 18 行：序列号地址 0x00100000 至 0x00100003 不全在", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " on line " + std::to_string(c.index + 1));
    engine.SelectFamily(false, true);  // no chip chosen before the load
    auto changed = lines;
    changed[c.index] = c.value;
    presenter.information.clear();
    EXPECT_FALSE(LoadProjectFile(engine, WriteProject(changed)));
    ASSERT_FALSE(presenter.information.empty());
    EXPECT_TRUE(presenter.information.back().starts_with(c.message))
        << presenter.information.back();
    EXPECT_EQ(job().ChipSelected, c.chipSet ? 1 : 0);
    EXPECT_EQ(job().ObjectLoaded, 0);
  }
}

}  // namespace
}  // namespace tarkon

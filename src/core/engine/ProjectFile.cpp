/*
 * Saves the job and the controls as a text file of plain lines and loads them back. Most lines
 * carry no key and are known by their position, so ComposeProjectFile and the Apply functions must
 * be changed together. A load checks the first line, then ApplyProject takes the rest in file
 * order through one ProjectLines, which counts the lines and keeps the reason for a stop. Values
 * go into the engine as they are read: a stop halfway leaves the earlier ones in place. The caller
 * gets the outcome as a FileReport, which LoadProjectFile also sends as an event.
 */
#include "core/engine/ProjectFile.h"
#include "core/base/ControlNames.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Format.h"
#include "core/base/Numbers.h"
#include "core/chips/Catalogue.h"
#include "core/chips/CatalogueRanges.h"
#include "core/engine/Engine.h"
#include "core/engine/SerialNumberCheck.h"
#include "core/image/formats/LineSource.h"
#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/WholeFile.h"
#include "core/options/OptionImage.h"

namespace tarkon {
namespace {

namespace fs = std::filesystem;

// The loader compares these texts whole, spelling and spaces included. They are the file format:
// with one letter changed, files saved earlier would be refused or have the setting read as its
// opposite.
constexpr std::string_view kHeader = ";TarkonSTx Project File V1!";
constexpr std::string_view kStm8Family = "STM8xx";
constexpr std::string_view kStm32Family = "STM32xx";
constexpr std::string_view kEepWriteOn = "EnPrg EEP=Ture";
constexpr std::string_view kEepWriteOff = "EnPrg EEP=False";
constexpr std::string_view kNoEep = "EEP=0";
constexpr std::string_view kInterface3V = "Prog I/F =3V";
constexpr std::string_view kInterface5V = "Prog I/F =5V";
constexpr std::string_view kSnOn = "S/N is Enabled!";
constexpr std::string_view kSnOff = "S/N is Disabled!";
constexpr std::string_view kCountOn = "Number Control is Enabled!";
constexpr std::string_view kCountOff = "Number Control is Diabled!";
constexpr std::string_view kOptionSetting = "Option Setting:";
constexpr std::string_view kEnd = "End of File!";
// Upper bound of the count limit; a larger number in a file is brought down to it on loading.
constexpr int kSpinEditNumMax = 999999999;

// Option bytes a project keeps: STM8 bytes 0 to 24, then 126 and 127; STM32 bytes 0 to 31.
std::vector<std::size_t> ProjectOptionBytes(bool stm8) {
  // Saving and loading both walk this list, so its order is the order of the lines. For STM8 it
  // has 27 entries, and the 26th value in the file is byte 126, not byte 25.
  std::vector<std::size_t> indices;
  const std::size_t count = stm8 ? 25 : 32;
  for (std::size_t i = 0; i < count; ++i) indices.push_back(i);
  if (stm8) {
    indices.push_back(126);
    indices.push_back(127);
  }
  return indices;
}

std::string ComposeProjectFile(const JobState& job, const Controls& controls) {
  std::string text;
  auto line = [&text](std::string_view value) {
    text += value;
    text += "\r\n";
  };
  const bool stm8 = controls.RadioButtonSTM8x;
  line(kHeader);
  line(stm8 ? kStm8Family : kStm32Family);
  line(controls.MCUNameEdit);
  // A placeholder, like the second "0" below: the loader requires the line to be present but does
  // not look at its text.
  line("0");
  line(Format("%u", job.EepSize));
  line(Format("%u", job.FlashSizeKB));
  line("0");
  line(Format("%u", job.SeriesCode));
  line(Format("%u", job.ChipIndex));
  // The sizes appear a second time here. The loader takes them from the plain numbers above; of
  // these two lines it compares only the second, with "EEP=0", to decide whether the EEPROM check
  // box shows.
  line(Format("ROM=%u", job.FlashSizeKB));
  line(Format("EEP=%u", job.EepSize));
  line(controls.EnWrtEep ? kEepWriteOn : kEepWriteOff);
  line(controls.RadioGpVolt == 0 ? kInterface3V : kInterface5V);
  // The four settings are written only when the serial number is on, and the loader expects them
  // on the same condition.
  if (controls.CheckBoxSN) {
    line(kSnOn);
    line(controls.SNOrderChk ? "1" : "0");
    line(controls.SNEdit);
    line(controls.GainEdit);
    line(controls.AddrEdit);
  } else {
    line(kSnOff);
  }
  if (controls.CheckBoxCtrl) {
    line(kCountOn);
    line(Format("%d", controls.SpinEditNum));
  } else {
    line(kCountOff);
  }
  line(controls.ObjectFilePath);
  line(kOptionSetting);
  // Bytes are written in decimal: 0xAA becomes the line "170".
  for (const std::size_t i : ProjectOptionBytes(stm8)) line(Format("%u", job.OptionImage[i]));
  line(kEnd);
  return text;
}

// The lines of a project file, ended by CR LF or LF, read one after the other from the file as
// they are needed. A missing line, a line too long for any project, or a line that holds no
// integer where one is due stops the load with a message box.
class ProjectLines {
 public:
  // Keeps references to the source and the presenter, so both must outlive this object.
  ProjectLines(formats::LineSource& source, Presenter& presenter, Language language)
      : m_source(source), m_presenter(presenter), m_language(language) {}

  // The attribute tells the compiler that the result has the same format arguments as the text
  // passed in, so calls to Format can still be checked. The index is 2 because the hidden this
  // pointer counts as 1.
  [[gnu::format_arg(2)]] const char* Tr(const char* chinese) const {
    return Translate(m_language, chinese);
  }

  // The next line without a message when there is none.
  std::optional<std::string> NextQuiet() {
    // Counts a line only once it has been obtained, so after a failure m_next still names the last
    // good line. One trailing CR is removed, which makes CR LF and LF files compare alike.
    formats::TextLine line;
    if (!m_source.Next(line)) return std::nullopt;
    ++m_next;
    std::string_view text = line.whole;
    if (text.ends_with('\r')) text.remove_suffix(1);
    return std::string(text);
  }

  // The next line; `expected` says what it should hold, for the message when it is missing.
  std::optional<std::string> Next(std::string_view expected) {
    if (auto line = NextQuiet()) return line;
    // The source fails both at the end of the file and on a line that is too long; its error text
    // tells the two apart. The number reported is m_next + 1 because the line at fault was not
    // counted.
    if (!m_source.error().empty()) {
      Refuse(m_next + 1, Format(Tr("工程文件第 %zu 行过长（超过 %zu 个字符），不是工程文件的行！"),
                                m_next + 1, formats::kMaxLineLength));
    } else {
      // Tr needs a null-terminated string, which a string_view need not be, hence the copy. The
      // message prints the result by its length.
      const std::string key(expected);
      const std::string_view shown = Tr(key.c_str());
      Refuse(m_next + 1, Format(Tr("工程文件第 %zu 行缺失（应为%.*s），文件不完整！"), m_next + 1,
                                static_cast<int>(shown.size()), shown.data()));
    }
    return std::nullopt;
  }

  // The number of the line read last, counted from 1.
  std::size_t LineNumber() const { return m_next; }

  std::optional<int32_t> Integer(std::string_view expected) {
    const auto line = Next(expected);
    if (!line) return std::nullopt;
    // A missing line has been reported by Next already. A line that is there but holds no integer
    // has been counted, so m_next itself is its number.
    const auto value = ParseInteger(*line);
    if (!value) {
      Refuse(m_next, Format(Tr("工程文件第 %zu 行不是有效的整数：\"%s\""), m_next, line->c_str()));
    }
    return value;
  }

  // Stops the load at a line: the message box, kept with its line for the load's report.
  bool Refuse(std::size_t line, std::string text) {
    m_presenter.ShowInformation(text);
    // The text is moved only after the message box has used it. The result is false in every case,
    // so a caller can report and stop in one return statement.
    m_reason = std::move(text);
    m_reasonLine = static_cast<uint32_t>(line);
    return false;
  }
  const std::string& reason() const { return m_reason; }
  uint32_t reasonLine() const { return m_reasonLine; }

 private:
  formats::LineSource& m_source;
  Presenter& m_presenter;
  Language m_language;
  std::string m_reason;
  uint32_t m_reasonLine = 0;
  // How many lines have been read, which is also the number of the last one.
  std::size_t m_next = 0;
};

// Lines 14 to 14d: the serial-number group.
bool ApplySerialNumber(Engine& engine, ProjectLines& lines) {
  Controls& controls = engine.controls();
  Presenter& presenter = engine.presenter();
  const auto state = lines.Next("\"S/N is Enabled!\" 或 \"S/N is Disabled!\"");
  if (!state) return false;
  // Any text other than the enabled line counts as off, and the four lines of the group are then
  // not expected.
  const bool on = *state == kSnOn;
  std::array<std::string, 4> group;
  std::array<std::size_t, 4> lineNumbers{};
  if (on) {
    const std::array<std::string_view, 4> expected = {"序列号存储模式", "序列号初值", "序列号增量",
                                                      "序列号地址"};
    // The whole group is read before a control is touched, so a file that ends inside it leaves
    // the serial-number settings as they were. The line numbers are kept for the check at the end.
    for (std::size_t i = 0; i < group.size(); ++i) {
      const auto line = lines.Next(expected[i]);
      if (!line) return false;
      group[i] = *line;
      lineNumbers[i] = lines.LineNumber();
    }
  }
  controls.CheckBoxSN = on;
  presenter.SetControlChecked(control::CheckBoxSN, on);
  if (on) {
    const bool stCompatible = group[0] == "1";
    // The click handler runs only when the mode really changes. It comes before the three texts
    // are stored, so whatever it leaves in those fields is replaced by the project's values.
    if (controls.SNOrderChk != stCompatible) {
      controls.SNOrderChk = stCompatible;
      presenter.SetControlChecked(control::SNOrderChk, stCompatible);
      engine.SNOrderChkClick();
    }
    controls.SNEdit = group[1];
    controls.GainEdit = group[2];
    controls.AddrEdit = group[3];
    presenter.SetControlText(control::SNEdit, controls.SNEdit);
    presenter.SetControlText(control::GainEdit, controls.GainEdit);
    presenter.SetControlText(control::AddrEdit, controls.AddrEdit);
  }
  engine.CheckBoxSNClick();
  if (!on) return true;
  // A number that would not reach the chip whole is refused now, before the programmer is
  // contacted, with the line that holds it.
  const SerialNumberCheck check =
      CheckSerialNumberSettings(engine.job(), controls, engine.language());
  if (check.field == SerialField::None) return true;
  const std::size_t line = check.field == SerialField::Value       ? lineNumbers[1]
                           : check.field == SerialField::Increment ? lineNumbers[2]
                                                                   : lineNumbers[3];
  return lines.Refuse(line, Format(lines.Tr("工程文件第 %zu 行：%s"), line, check.problem.c_str()));
}

// Lines 15 and 15a: the count limit.
bool ApplyCountLimit(Engine& engine, ProjectLines& lines) {
  Controls& controls = engine.controls();
  Presenter& presenter = engine.presenter();
  const auto state = lines.Next("\"Number Control is Enabled!\" 或 \"Number Control is Diabled!\"");
  if (!state) return false;
  const bool on = *state == kCountOn;
  // Stays 0 when the limit is off, and that 0 is stored and shown too.
  int32_t limit = 0;
  if (on) {
    const auto value = lines.Integer("最大烧写数量");
    if (!value) return false;
    // Out-of-range limits are corrected, not refused: -5 becomes 0 and 2000000000 becomes
    // 999999999.
    limit = std::clamp(*value, 0, kSpinEditNumMax);
  }
  controls.CheckBoxCtrl = on;
  controls.SpinEditNum = limit;
  presenter.SetControlChecked(control::CheckBoxCtrl, on);
  presenter.SetControlText(control::SpinEditNum, Format("%d", limit));
  engine.CheckBoxCtrlClick();
  return true;
}

// Line 16: the object file, or the one the user relocates it to.
void LoadProjectObjectFile(Engine& engine, std::string_view recorded) {
  Presenter& presenter = engine.presenter();
  std::error_code code;
  fs::path path{std::string(recorded)};
  // The form of exists with an error code does not throw; a path that cannot be examined counts as
  // not found and leads to the question.
  if (recorded.empty() || !fs::exists(path, code)) {
    std::string chosen;
    {
      // Nothing of the engine moves under the question and the file dialog (a project is never
      // loaded while an operation runs).
      const Engine::QuestionHold hold(engine);
      if (presenter.AskYesNo(engine.Tr("目标数据文件未找到，重定位文件? Y/N!"))) {
        chosen = presenter.ChooseObjectFile();
      }
    }
    // Declining the question or choosing no file is not an error: the project continues without a
    // newly loaded object, and its option bytes are still applied.
    if (chosen.empty()) return;
    path = fs::path(chosen);
  }
  presenter.AppendLog(Format("> Load Object File:%s", path.string().c_str()));
  LoadObjectFile(engine, path);
}

// Lines 17 and 18: the option bytes, for the family now selected. The whole group is read
// before any byte is stored, so a bad line leaves the series defaults whole.
bool ApplyOptionBytes(Engine& engine, ProjectLines& lines) {
  const auto marker = lines.Next("\"Option Setting:\"");
  if (!marker) return false;
  // A different text here ends the load successfully with the option bytes left as they are; only
  // a missing line stops it.
  if (*marker != kOptionSetting) return true;
  const bool stm8 = engine.controls().RadioButtonSTM8x;
  const std::vector<std::size_t> indices = ProjectOptionBytes(stm8);
  std::vector<uint8_t> values;
  for (const std::size_t index : indices) {
    const auto value = lines.Integer(Format("Option Byte %zu", index));
    if (!value) return false;
    values.push_back(static_cast<uint8_t>(*value));
  }
  JobState& job = engine.job();
  // Values were collected in the order of the indices, so equal positions belong together. The
  // page is refreshed afterwards because it shows what the image holds.
  for (std::size_t i = 0; i < indices.size(); ++i) job.OptionImage[indices[i]] = values[i];
  if (stm8) {
    engine.RefreshStm8OptionPage();
  } else {
    engine.RefreshStm32OptionPage();
  }
  return true;
}

}  // namespace

// Needs both a chip and a loaded object. The menu handler tests the same two before it asks for a
// path; they are repeated here for callers that come with a path of their own.
bool SaveProjectFile(Engine& engine, const fs::path& path) {
  JobState& job = engine.job();
  Presenter& presenter = engine.presenter();
  if (!job.ChipSelected) {
    presenter.ShowInformation(engine.Tr("未选择芯片型号！"));
    return false;
  }
  if (!job.ObjectLoaded) {
    presenter.ShowInformation(engine.Tr("未加载目标文件！"));
    return false;
  }
  // The TMU key fields of the STM8 page go into the image first, as before a download.
  if (engine.controls().RadioButtonSTM8x) Stm8OptionSums(job, engine.controls());

  const std::string text = ComposeProjectFile(job, engine.controls());
  // A view into text, not a copy, so text must live until the file is written. The save call takes
  // the last index, inclusive; size minus one cannot wrap because the header line is always
  // present.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::string error;
  if (!DoSaveToBinaryFile(path, bytes, 0, static_cast<uint32_t>(bytes.size() - 1), error)) {
    presenter.ShowInformation(engine.Tr("工程文件保存失败：") + error);
    return false;
  }
  presenter.ShowInformation(Format(engine.Tr("工程文件\" %s\" 已保存！"), path.string().c_str()));
  return true;
}

namespace {

// The project's lines after the first, applied in order; false at the line that stops it.
bool ApplyProject(Engine& engine, ProjectLines& lines) {
  JobState& job = engine.job();
  Controls& controls = engine.controls();
  Presenter& presenter = engine.presenter();
  const auto family = lines.Next("\"STM8xx\" 或 \"STM32xx\"");
  if (!family) return false;
  // The family comes first: the ranges, the catalogue lookups and the number of option bytes all
  // depend on it. Any text other than "STM8xx" selects STM32.
  engine.SelectFamily(*family == kStm8Family, true);

  // Sizes and codes no chip of the family has are refused before the chip is set: a flash size
  // past the catalogue's would have the programmer sent blocks without end.
  const uint8_t familyCode = *family == kStm8Family ? kFamilyStm8 : kFamilyStm32;
  const char* familyName = familyCode == kFamilyStm8 ? "STM8" : "STM32";
  const FamilyRanges ranges = CatalogueRanges(familyCode);
  // Reports the line read last, so it must be called before the next line is fetched. Like Refuse,
  // it returns false.
  const auto OutOfRange = [&](const char* what, int32_t value, int32_t low, int32_t high,
                              const char* unit) {
    const char* shownUnit = lines.Tr(unit);
    return lines.Refuse(
        lines.LineNumber(),
        Format(lines.Tr("工程文件第 %zu 行：%s %d%s 超出%s芯片的范围（%d 至 %d%s）！"),
               lines.LineNumber(), lines.Tr(what), value, shownUnit, familyName, low, high,
               shownUnit));
  };
  const auto name = lines.Next("芯片型号");
  if (!name || !lines.Next("0")) return false;
  const auto eepSize = lines.Integer("EEPROM大小");
  if (!eepSize) return false;
  // The test is made on the full 32-bit number, before it is narrowed to 16 bits; otherwise 65536
  // would be stored as 0 and pass unnoticed.
  if (*eepSize < 0 || *eepSize > ranges.eepMax) {
    return OutOfRange("EEPROM大小", *eepSize, 0, ranges.eepMax, " 字节");
  }
  job.EepSize = static_cast<uint16_t>(*eepSize);
  const auto flashSize = lines.Integer("Flash大小（KB）");
  if (!flashSize) return false;
  if (*flashSize < ranges.flashMinKB || *flashSize > ranges.flashMaxKB) {
    return OutOfRange("Flash大小", *flashSize, ranges.flashMinKB, ranges.flashMaxKB, " KB");
  }
  job.FlashSizeKB = static_cast<uint16_t>(*flashSize);
  if (!lines.Next("0")) return false;
  const auto seriesCode = lines.Integer("系列代码");
  if (!seriesCode) return false;
  // The byte range is tested first so that the lookup gets the number from the file: 256 would be
  // cast to 0 and could match another series.
  if (*seriesCode < 0 || *seriesCode > 0xFF ||
      !CatalogueHasSeriesCode(familyCode, static_cast<uint8_t>(*seriesCode))) {
    return lines.Refuse(lines.LineNumber(),
                        Format(lines.Tr("工程文件第 %zu 行：系列代码 %d 不是%s芯片的系列代码！"),
                               lines.LineNumber(), *seriesCode, familyName));
  }
  job.SeriesCode = static_cast<uint8_t>(*seriesCode);
  const auto chipIndex = lines.Integer("芯片序号");
  if (!chipIndex) return false;
  // The position is looked up within the series just stored, so the series code has to be accepted
  // before it. The byte range is again tested ahead of the cast.
  if (*chipIndex < 0 || *chipIndex > 0xFF ||
      !CatalogueHasChipAt(familyCode, job.SeriesCode, static_cast<uint8_t>(*chipIndex))) {
    return lines.Refuse(
        lines.LineNumber(),
        Format(lines.Tr("工程文件第 %zu 行：芯片序号 %d 在系列代码 0x%02X 的%s芯片中不存在！"),
               lines.LineNumber(), *chipIndex, job.SeriesCode, familyName));
  }
  job.ChipIndex = static_cast<uint8_t>(*chipIndex);
  engine.SetMcuName(std::string(*name));

  if (!lines.Next("\"ROM=\"")) return false;
  const auto eepLine = lines.Next("\"EEP=\"");
  if (!eepLine) return false;
  // Set after SetMcuName, so the project's own lines have the last word on the check box.
  // "EEP=640" shows it, "EEP=0" hides it.
  controls.EnWrtEepVisible = *eepLine != kNoEep;
  presenter.SetControlVisible(control::EnWrtEep, controls.EnWrtEepVisible);
  const auto eepWrite = lines.Next("\"EnPrg EEP=Ture\" 或 \"EnPrg EEP=False\"");
  if (!eepWrite) return false;
  controls.EnWrtEep = *eepWrite == kEepWriteOn;
  presenter.SetControlChecked(control::EnWrtEep, controls.EnWrtEep);

  const auto level = lines.Next("\"Prog I/F =3V\" 或 \"Prog I/F =5V\"");
  if (!level) return false;
  engine.SelectRadioGpVolt(*level == kInterface3V ? 0 : 1);

  if (!ApplySerialNumber(engine, lines) || !ApplyCountLimit(engine, lines)) return false;

  const auto objectFile = lines.Next("目标文件路径");
  if (!objectFile) return false;
  // Option bytes follow the object file, here as in the file, so the project's bytes are stored
  // after anything the object load does.
  LoadProjectObjectFile(engine, *objectFile);

  // The last line, "End of File!", is not read.
  return ApplyOptionBytes(engine, lines);
}

}  // namespace

FileReport LoadProjectFile(Engine& engine, const fs::path& path) {
  Presenter& presenter = engine.presenter();
  const auto refuse = [&](std::string reason, uint32_t line) {
    FileReport report{false, path.string(), line, std::move(reason)};
    engine.events().OnFileRefused(report);
    return report;
  };
  if (engine.RefuseWhileBusy()) return refuse(engine.Tr(kBusyRefusal), 0);
  presenter.AppendLog("> ------------- Load Project File ------------- ");

  std::ifstream in;
  uint64_t size = 0;
  std::string error;
  if (!formats::OpenInputFile(path, in, size, error)) {
    const std::string reason = engine.Tr("工程文件读取失败：") + error;
    presenter.ShowInformation(reason);
    return refuse(reason, 0);
  }
  const std::string displayName = formats::DisplayName(path);
  // Reads from the stream as lines are asked for, so the stream and this reader have to stay alive
  // as long as the ProjectLines built on them.
  formats::FileLineReader source(in, displayName, false);
  ProjectLines lines(source, presenter, engine.language());
  // Read quietly so that an empty file gets the same message as one with a wrong first line. Up to
  // this test the job and controls are untouched by the file.
  const auto header = lines.NextQuiet();
  if (!header || *header != kHeader) {
    presenter.ShowInformation("Not Valid Tarkonxx Project File");
    return refuse("Not Valid Tarkonxx Project File", 1);
  }
  // A level-2 consent was given for the job this project replaces.
  engine.NoteProjectLoaded();
  if (!ApplyProject(engine, lines)) return refuse(lines.reason(), lines.reasonLine());
  FileReport report{true, path.string(), 0, {}};
  engine.events().OnFileLoaded(report);
  return report;
}

// Gives the text for the job as it stands. Unlike SaveProjectFile, it does not test for a chip or
// an object, and does not bring the TMU fields into the option image first.
std::string ProjectFileText(const JobState& job, const Controls& controls) {
  return ComposeProjectFile(job, controls);
}

// Tests the chip and the object before the user is asked for a file name. An empty path means no
// file was chosen, and the result is false without a message.
bool SavetoProjectFile1Click(Engine& engine, const FileChooser& chooseFile) {
  Presenter& presenter = engine.presenter();
  if (!engine.job().ChipSelected) {
    presenter.ShowInformation(engine.Tr("未选择芯片型号！"));
    return false;
  }
  if (!engine.job().ObjectLoaded) {
    presenter.ShowInformation(engine.Tr("未加载目标文件！"));
    return false;
  }
  const fs::path path = chooseFile();
  return !path.empty() && SaveProjectFile(engine, path);
}

// The busy test comes before the file dialog, and LoadProjectFile repeats it once a path is
// chosen. A refusal here or an empty path returns a default report and sends no file event.
FileReport SpdBtnLdPrjClick(Engine& engine, const FileChooser& chooseFile) {
  if (engine.RefuseWhileBusy()) return {};
  const fs::path path = chooseFile();
  if (path.empty()) return {};
  return LoadProjectFile(engine, path);
}

}  // namespace tarkon

// The File menu's loads in the window: each object-file format fills the flash view, the report
// lines, the status bar and the file's identity; a bad file leaves the job not loaded and the
// screen as it was; the EEPROM, option-byte and OTP loads and "Show Option Byte".
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QTabWidget>
#include <QTableView>

#include "gui/ObjectFixtures.h"
#include "gui/WindowBench.h"
#include "gui/views/HexViewModel.h"

namespace tarkon::testing {
namespace {

// Drives the File menu's loads through a real window and checks what they leave in the job, the
// log and the widgets. A Screen is a snapshot: ScreenOf takes one before and one after a failing
// load, and ExpectSameScreen compares the two. ExpectViewShows reads loaded bytes back out of the
// flash view, and Hex4 builds the numbers expected in log lines and status panels. The tests
// choose a chip, answer the file dialog through WithFile, and judge only the log lines written
// after a mark taken just before the action.
struct Screen {
  QStringList panels;
  QString product;
  QString date;
  HexViewLayout layout;
  QStringList rows;  // the cells of the first rows of the flash view
};

// Covers panels 0 to 2, the two checksums and the file path, and leaves the rest of the status bar
// out of the comparison.
Screen ScreenOf(WindowBench& bench) {
  Screen screen;
  for (int i = 0; i < 3; ++i) screen.panels << bench.StatusPanel(i);
  screen.product = bench.Get<QLineEdit>("ProductEdit")->text();
  screen.date = bench.Get<QLineEdit>("DateEdit")->text();
  auto* model = static_cast<HexViewModel*>(bench.Get<QTableView>("HexViewer")->model());
  screen.layout = model->layout();
  // At most 64 rows are copied, which at 16 bytes a row is 0x400 bytes, the size the bad-file test
  // loads. An empty view gives an empty list, so a view that should stay empty is compared as
  // well.
  for (int row = 0; row < std::min(model->rowCount(), 64); ++row) {
    for (int column = 0; column < HexViewModel::kColumnCount; ++column) {
      screen.rows << model->data(model->index(row, column)).toString();
    }
  }
  return screen;
}

// The layout's row count is compared on its own because the copied cells stop at row 64; a view
// that grew or shrank beyond that would otherwise pass.
void ExpectSameScreen(const Screen& before, const Screen& after) {
  EXPECT_EQ(after.panels, before.panels);
  EXPECT_EQ(after.product, before.product);
  EXPECT_EQ(after.date, before.date);
  EXPECT_EQ(after.layout.firstAddress, before.layout.firstAddress);
  EXPECT_EQ(after.layout.rowCount, before.layout.rowCount);
  EXPECT_EQ(after.rows, before.rows);
}

// The flash view's cells for the bytes at address: the address cell and the byte cells.
void ExpectViewShows(WindowBench& bench, uint32_t address, const QByteArray& bytes) {
  // The cast is unchecked, so the view's model must be a HexViewModel. The ASSERT lines below
  // leave only this helper; the calling test goes on.
  auto* model = static_cast<HexViewModel*>(bench.Get<QTableView>("HexViewer")->model());
  const HexViewLayout& layout = model->layout();
  ASSERT_GE(address, layout.firstAddress);
  // Counts 16-byte rows from the top of the view: with a first address of 0x8000, 0x80F0 is row
  // 15. The label check that follows confirms the row really starts at the address rounded down to
  // 16.
  const int row = static_cast<int>((address - layout.firstAddress) / 16);
  ASSERT_LT(row, model->rowCount());
  const QString label = model->data(model->index(row, HexViewModel::kAddressColumn)).toString();
  EXPECT_EQ(label.mid(2).toUInt(nullptr, 16), address & ~0xFu) << label.toStdString();
  // Only one row is checked, whatever the length of bytes. The column wraps modulo 16 while the
  // row stays fixed, so a full 16 bytes must start on a row boundary, as both callers' addresses
  // do.
  for (int i = 0; i < std::min<int>(static_cast<int>(bytes.size()), 16); ++i) {
    const int column = HexViewModel::kFirstByteColumn + static_cast<int>((address + i) % 16);
    EXPECT_EQ(model->data(model->index(row, column)).toString().trimmed(),
              QString::fromLatin1(HexByte(static_cast<uint8_t>(bytes[i]))))
        << "byte " << i;
  }
}

// Pads to at least four digits but never cuts: 0x80FF gives "0x80FF" and 0x08000000 gives
// "0x8000000". Upper-casing also turns the prefix into "0X", which the replace puts back.
QString Hex4(uint32_t value) {
  return QStringLiteral("0x%1").arg(value, 4, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
}

TEST(WindowFileLoad, EachFormatFillsTheViewTheReportAndTheStatusBar) {
  const QByteArray data = PatternData(0x100, 5);
  const QByteArray eepData = PatternData(0x20, 9);
  // The HEX case joins two files, so the first one's end record is removed to let the flash
  // records follow. Its sum covers only the bytes in the file, not the gap between 0x401F and
  // 0x8000. The binary carries no address and is expected at 0x08000000.
  const struct {
    const char* format;
    const char* chip;
    bool stm8;
    const char* file;
    QByteArray contents;
    uint32_t first;
    uint32_t last;
    uint16_t fileSum;
    bool eepWrite;  // the file brings EEPROM data
  } cases[] = {
      // HEX with flash data and data-EEPROM data: the file range spans both.
      {"STM8 HEX", "STM8S105C6", true, "prog.hex",
       IntelHex(0x4000, eepData).replace(":00000001FF\n", "") + IntelHex(0x8000, data), 0x4000,
       0x80FF, NegatedSum(eepData + data), true},
      {"STM32 S-record", "STM32F103C8", false, "prog.s37", SRecord32(0x08000000, data), 0x08000000,
       0x080000FF, NegatedSum(data), false},
      {"TI-TXT", "STM8S105C6", true, "prog.txt", TiTxt(0x8000, data), 0x8000, 0x80FF,
       NegatedSum(data), false},
      {"binary", "STM32F103C8", false, "prog.bin", data, 0x08000000, 0x080000FF, NegatedSum(data),
       false},
      {"ELF", "STM32F103C8", false, "prog.elf", Elf32(0x08001000, data), 0x08001000, 0x080010FF,
       NegatedSum(data), false},
  };
  // A fresh window for each format keeps one load's results from satisfying the next one's checks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    WindowBench bench;
    bench.ChooseChip(QString::fromLatin1(c.chip), c.stm8);
    // The cases without EEPROM data find the switch on from before and must turn it off.
    bench.Get<QCheckBox>("EnWrtEep")->setChecked(!c.eepWrite);
    const QString path = bench.WriteFile(QString::fromLatin1(c.file), c.contents);
    // Taken after the chip is chosen, so lines logged by that step cannot stand in for the load's
    // report.
    const auto mark = bench.Log().size();

    // WithFile returns the titles of the dialogs that opened, so the comparison also proves there
    // was exactly one.
    const QStringList titles = bench.WithFile(path, [&] { bench.Trigger("LoadObjectFile1"); });
    EXPECT_EQ(titles, QStringList{"Load Object File"});

    EXPECT_EQ(bench.job().ObjectLoaded, 1);
    const QStringList log = bench.LogSince(mark);
    EXPECT_TRUE(log.contains(QStringLiteral(">目标文件首地址 = %1.").arg(Hex4(c.first))))
        << log.join('|').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(">目标文件尾地址 = %1.").arg(Hex4(c.last))));
    EXPECT_EQ(bench.StatusPanel(0), QStringLiteral("文件校验和：%1").arg(Hex4(c.fileSum)));
    // Only the prefix is checked here; the chip checksum's value is left open.
    EXPECT_TRUE(bench.StatusPanel(1).startsWith(QStringLiteral("芯片校验和：0x")));
    EXPECT_EQ(bench.StatusPanel(2), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(bench.Get<QLineEdit>("ProductEdit")->text(), QString::fromLatin1(c.file));
    EXPECT_EQ(bench.Get<QLineEdit>("DateEdit")->text(),
              QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The switch started at the opposite value, so the load itself must have changed it in every
    // case.
    EXPECT_EQ(bench.Get<QCheckBox>("EnWrtEep")->isChecked(), c.eepWrite);
    EXPECT_EQ(bench.Get<QTabWidget>("ViewPageCtrl")->currentWidget()->objectName(), "ChipSett");
    // Counted back from the last address because the HEX file's first address is in the EEPROM.
    // The data is 0x100 bytes long, so 0x80FF - 0xFF gives 0x8000, where the flash data starts.
    const uint32_t dataAddress = c.last - 0xFF;
    ExpectViewShows(bench, dataAddress, data.left(16));
    // The last 16 of the 256 bytes, 15 rows further down, show that the load did not stop early.
    ExpectViewShows(bench, dataAddress + 0xF0, data.mid(0xF0));
  }
}

// A file that cannot be read whole is named in the log with its line and reason; the job is
// not loaded, and what the window showed (an earlier file, or nothing) stays on screen.
TEST(WindowFileLoad, ABadFileLeavesTheJobNotLoadedAndTheScreenAsItWas) {
  // In bad.hex the first two records are valid and the third has a wrong checksum: its bytes add
  // up to 0xB6, which calls for 4A, not FF. The good records before it must not reach the view
  // either.
  const struct {
    const char* file;
    QByteArray contents;
    const char* logLine;  // the whole line, or its start when it ends in ": "
  } cases[] = {
      {"bad.hex", ":048000000102030472\n:04800400050607085E\n:04800800090A0B0CFF\n:00000001FF\n",
       "读取文件失败：bad.hex, line 3: "},
      {"prog.xyz", QByteArray(16, '\x11'), "读取文件失败：无效的文件格式!"},
      {"empty.bin", QByteArray(), "读取文件失败：empty.bin: the file holds no data"},
  };
  for (const bool loadedBefore : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (loadedBefore ? " over a loaded file" : ""));
      WindowBench bench;
      bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
      if (loadedBefore) bench.LoadObjectFile(0x400);
      // Taken after the optional first load, so it holds either that file's screen or the one with
      // just a chip chosen.
      const Screen before = ScreenOf(bench);
      const QString path = bench.WriteFile(QString::fromLatin1(c.file), c.contents);
      const auto mark = bench.Log().size();

      bench.WithFile(path, [&] { bench.Trigger("LoadObjectFile1"); });

      EXPECT_EQ(bench.job().ObjectLoaded, 0);
      const QStringList log = bench.LogSince(mark);
      const QString expected = QString::fromUtf8(c.logLine);
      // Any line may match, so the load is free to log others around the failure.
      const bool logged = std::any_of(log.begin(), log.end(), [&](const QString& line) {
        return expected.endsWith(QLatin1String(": ")) ? line.startsWith(expected)
                                                      : line == expected;
      });
      EXPECT_TRUE(logged) << log.join('|').toStdString();
      ExpectSameScreen(before, ScreenOf(bench));
      // Nothing that needs data starts.
      bench.boxes.clear();
      // Earlier boxes were cleared just before, so the single text expected can only come from
      // this click.
      bench.Click("AutoSpdBtn");
      EXPECT_EQ(bench.BoxTexts(), QStringList{QStringLiteral("请加载目标文件！")});
    }
  }
}

TEST(WindowFileLoad, ObjectFileNeedsAChipFirst) {
  WindowBench bench;
  const QString path = bench.WriteFile(QStringLiteral("prog.bin"), PatternData(64, 1));
  // The path is on offer but never asked for: without a chip the message box comes in place of the
  // dialog.
  const QStringList titles = bench.WithFile(path, [&] { bench.Click("SpdBtnOpen"); });
  EXPECT_TRUE(titles.isEmpty());  // no dialog
  EXPECT_EQ(bench.BoxTexts(), QStringList{QStringLiteral("请先选择芯片型号！")});
  EXPECT_EQ(bench.job().ObjectLoaded, 0);
  EXPECT_EQ(bench.StatusPanel(2), QString());
}

TEST(WindowFileLoad, EepromOptionAndOtpLoadsRefreshTheirViews) {
  {
    SCOPED_TRACE("EEPROM");
    WindowBench bench;
    bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
    bench.LoadObjectFile(0x100);
    const QByteArray eep = PatternData(0x40, 3);
    const QString path = bench.WriteFile(QStringLiteral("eep.bin"), eep);
    EXPECT_EQ(bench.WithFile(path, [&] { bench.Trigger("LoadEEPDataFile1"); }),
              QStringList{"Load EEP Data File"});
    auto* model = static_cast<HexViewModel*>(bench.Get<QTableView>("EEPDataView")->model());
    ASSERT_GT(model->rowCount(), 0);
    EXPECT_EQ(model->data(model->index(0, HexViewModel::kAddressColumn))
                  .toString()
                  .mid(2)
                  .toUInt(nullptr, 16),
              0x4000u);
    // The second byte cell of the row labelled 0x4000 must hold the file's byte 1, so file offset
    // 0 lands at 0x4000.
    EXPECT_EQ(model->data(model->index(0, HexViewModel::kFirstByteColumn + 1)).toString().trimmed(),
              QString::fromLatin1(HexByte(static_cast<uint8_t>(eep[1]))));
    EXPECT_TRUE(bench.Get<QCheckBox>("EnWrtEep")->isChecked());
    // EEPROM data lives in the same image as the flash, indexed by chip address; 0x403F is the
    // last of the file's 0x40 bytes.
    EXPECT_EQ(bench.job().MainImage[0x4000 + 0x3F], static_cast<uint8_t>(eep[0x3F]));
  }
  {
    SCOPED_TRACE("option bytes and Show Option Byte");
    WindowBench bench;
    bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
    // Only byte 1 differs from zero, so finding it at OptionImage[1] shows that file offsets are
    // kept as they are.
    QByteArray options(128, '\0');
    options[1] = '\x5A';  // ROP
    const QString path = bench.WriteFile(QStringLiteral("options.bin"), options);
    const auto mark = bench.Log().size();
    EXPECT_EQ(bench.WithFile(path, [&] { bench.Trigger("LoadOptionByteFile1"); }),
              QStringList{"Load Option Byte File"});
    EXPECT_EQ(bench.job().OptionImage[1], 0x5A);
    const QStringList summary = bench.LogSince(mark);
    ASSERT_FALSE(summary.isEmpty());
    // "Show Option Byte" logs the same summary again.
    const auto second = bench.Log().size();
    bench.Trigger("ShowOptionByte1");
    const QStringList shown = bench.LogSince(second);
    // An empty list would make the tail comparison below pass without proving anything.
    EXPECT_FALSE(shown.isEmpty());
    // The load may log other lines before its summary, so only the tail is compared: with 10 lines
    // from the load and 8 shown, mid(2) is taken.
    EXPECT_EQ(summary.mid(summary.size() - shown.size()), shown);
  }
  {
    SCOPED_TRACE("OTP, also from the EEPROM view's popup item");
    // With this chip both menu items must lead to the same OTP dialog, although the second belongs
    // to the EEPROM view.
    for (const char* item : {"LoadFileOTP", "EEPLoadFile1"}) {
      WindowBench bench;
      bench.ChooseChip(QStringLiteral("STM32F407VG"), false);
      const QByteArray otp = PatternData(0x20, 7);
      const QString path = bench.WriteFile(QStringLiteral("otp.hex"), IntelHex(0x1FFF7800, otp));
      const auto mark = bench.Log().size();
      EXPECT_EQ(bench.WithFile(path, [&] { bench.Trigger(item); }), QStringList{"Load OTP data"});
      // The checksum runs over the whole 528-byte area, with 0xFF wherever the 0x20-byte file
      // brings nothing.
      QByteArray image(528, '\xFF');
      image.replace(0, otp.size(), otp);
      EXPECT_TRUE(bench.LogSince(mark).contains(
          QStringLiteral(">OTP Data CheckSum  = %1").arg(Hex4(NegatedSum(image)))));
      auto* model = static_cast<HexViewModel*>(bench.Get<QTableView>("EEPDataView")->model());
      // 528 bytes at 16 a row make 33 rows, so the view shows the whole area and not just the two
      // rows the file fills.
      EXPECT_EQ(model->rowCount(), 33);
      EXPECT_EQ(model->data(model->index(0, HexViewModel::kFirstByteColumn)).toString().trimmed(),
                QString::fromLatin1(HexByte(static_cast<uint8_t>(otp[0]))));
    }
  }
}

}  // namespace
}  // namespace tarkon::testing

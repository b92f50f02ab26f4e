// What the window shows after a family switch: nothing of the previous chip or object file (its
// views, size labels and the file's status panels), the interface level usable again after an
// STM32L1 chip; and the log wraps its long lines.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include "gui/WindowBench.h"
#include "gui/views/HexViewModel.h"

namespace tarkon::testing {
namespace {

int ViewRows(WindowBench& bench, const char* view) {
  return bench.Get<QTableView>(view)->model()->rowCount();
}

TEST(WindowFamilySwitch, LeavesNothingOfThePreviousChipOrFileOnScreen) {
  WindowBench bench;
  bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
  bench.LoadObjectFile(0x5000);
  ASSERT_GT(ViewRows(bench, "EEPDataView"), 0);  // the STM8 EEPROM rows
  ASSERT_GT(ViewRows(bench, "HexViewer"), 0);
  const std::string objectFile = bench.engine().controls().ObjectFilePath;
  ASSERT_FALSE(objectFile.empty());
  ASSERT_FALSE(bench.StatusPanel(2).isEmpty());

  bench.Click("RadioButtonSTM32x");
  EXPECT_EQ(bench.Get<QLabel>("lbFlashSize")->text(), "");
  EXPECT_EQ(bench.Get<QLabel>("lbEEPSize")->text(), "");
  EXPECT_EQ(bench.StatusPanel(0), "文件校验和：");
  EXPECT_EQ(bench.StatusPanel(1), "芯片校验和：");
  EXPECT_EQ(bench.StatusPanel(2), "");
  EXPECT_EQ(bench.StatusPanel(3), "联机计数器：0");
  // The path a project saves is still the last object file's.
  EXPECT_EQ(bench.engine().controls().ObjectFilePath, objectFile);

  // An STM32F4 chip with no object file: its OTP tab and the flash view show their header only,
  // not the STM8 EEPROM rows.
  bench.ChooseChip(QStringLiteral("STM32F407VG"), false);
  auto* tabs = bench.Get<QTabWidget>("ViewPageCtrl");
  const int otpTab = tabs->indexOf(bench.Get("TabSheetEEP"));
  ASSERT_TRUE(tabs->isTabVisible(otpTab));
  EXPECT_EQ(tabs->tabText(otpTab), "OTP Data");
  EXPECT_EQ(ViewRows(bench, "EEPDataView"), 0);
  EXPECT_EQ(ViewRows(bench, "HexViewer"), 0);
  EXPECT_EQ(bench.Get<QLabel>("lbFlashSize")->text(), "1024K");

  // Back to STM8: the STM32 chip's labels go too.
  bench.Click("RadioButtonSTM8x");
  EXPECT_EQ(bench.Get<QLabel>("lbFlashSize")->text(), "");
  EXPECT_EQ(ViewRows(bench, "EEPDataView"), 0);
}

TEST(WindowFamilySwitch, TheInterfaceLevelServesEveryStm8ChipAfterAnStm32L1) {
  WindowBench bench;
  bench.ChooseChip(QStringLiteral("STM32L151C8"), false);
  ASSERT_FALSE(bench.Get("RadioGpVolt")->isEnabled());  // an STM32L1 runs at 3.3 V only
  for (const char* chip : {"STM8S105C6", "STM8L152C6"}) {
    SCOPED_TRACE(chip);
    bench.ChooseChip(QString::fromLatin1(chip), true);
    EXPECT_TRUE(bench.Get("RadioGpVolt")->isEnabled());
    bench.Click("RadioGpVolt5V0");
    EXPECT_EQ(bench.job().InterfaceCode, 0x1F);
  }
  // Other STM32 lines take it again too.
  bench.ChooseChip(QStringLiteral("STM32L151C8"), false);
  bench.ChooseChip(QStringLiteral("STM32F103C8"), false);
  EXPECT_TRUE(bench.Get("RadioGpVolt")->isEnabled());
}

TEST(WindowLog, WrapsLongLinesInsteadOfScrollingSideways) {
  WindowBench bench;
  auto* memo = bench.Get<QPlainTextEdit>("InfoMemo");
  const QString path = QStringLiteral("/a/very/long/folder/name/without/any/spaces/") +
                       QString(300, QLatin1Char('x')) + QStringLiteral(".hex");
  const QString words = QStringLiteral("Reading the file failed: ") +
                        QStringLiteral("the file format is not valid ").repeated(12);
  for (const QString& line : {path, words}) {
    SCOPED_TRACE(line.left(20).toStdString());
    bench.Trigger("ClearInformation1");
    bench.window->presenter().AppendLog(line.toStdString());
    bench.window->presenter().FlushLog();
    QCoreApplication::processEvents();
    EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
    EXPECT_GT(memo->document()->documentLayout()->documentSize().height(), 1.5)
        << "one block, several lines on screen";
    EXPECT_EQ(memo->toPlainText(), line);  // wrapped on screen, whole in the log
  }
}

}  // namespace
}  // namespace tarkon::testing

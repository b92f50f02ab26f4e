// What a comparison saw, in the window: "Compare with Chip" reads the whole chip without
// touching the job and marks every byte that differs, the status bar counts them, F6 and
// Shift+F6 walk them; the marks go with the next operation or load. A failed verification
// marks the bytes of the row it stopped at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "gui/WindowBench.h"
#include "gui/views/HexViewModel.h"

namespace tarkon {
namespace {

using testing::WindowBench;

constexpr uint32_t kFlashStart = 0x8000;

// An STM8S105C6 job, and a chip in the socket holding it except for the bytes given (flash
// offset, the chip's value).
void ChipDiffering(WindowBench& bench, const std::vector<std::pair<uint32_t, uint8_t>>& bytes) {
  bench.ChooseChip("STM8S105C6", true);
  bench.LoadObjectFile(32 * 1024);
  const JobState& job = bench.job();
  std::vector<uint8_t> flash(job.MainImage.begin() + kFlashStart,
                             job.MainImage.begin() + kFlashStart + 32 * 1024);
  for (const auto& [offset, value] : bytes) flash[offset] = value;
  SimulatedChip chip(job.SeriesCode, job.ChipIndex, 32 * 1024, job.EepSize);
  for (uint32_t at = 0; at < flash.size(); at += kDataBlockLength) {
    chip.ProgramFlash(at, std::span(flash).subspan(at, kDataBlockLength));
  }
  bench.link.Programmer().InsertChip(chip);
}

// The chip addresses of the cells a view marks, read from the view itself.
std::vector<uint32_t> Marked(WindowBench& bench, const char* view) {
  const QAbstractItemModel* model = bench.Get<QTableView>(view)->model();
  std::vector<uint32_t> marked;
  for (int row = 0; row < model->rowCount(); ++row) {
    for (int column = HexViewModel::kFirstByteColumn; column < HexViewModel::kTextColumn;
         ++column) {
      if (!model->index(row, column).data(HexViewModel::kDifferenceRole).toBool()) continue;
      const uint32_t label = model->index(row, 0).data().toString().toUInt(nullptr, 16);
      marked.push_back(label + static_cast<uint32_t>(column - HexViewModel::kFirstByteColumn));
    }
  }
  return marked;
}

// The address of the flash view's current cell.
uint32_t Current(WindowBench& bench) {
  const QModelIndex cell = bench.Get<QTableView>("HexViewer")->currentIndex();
  const uint32_t label = cell.siblingAtColumn(0).data().toString().toUInt(nullptr, 16);
  return label + static_cast<uint32_t>(cell.column() - HexViewModel::kFirstByteColumn);
}

QString Status(WindowBench& bench) {
  auto* label = bench.Get<QLabel>("StatusDifferences");
  return label->isVisible() ? label->text() : QString();
}

TEST(WindowCompare, MarksEveryDifferenceKeepsTheJobAndWalksThemWithF6) {
  WindowBench bench;
  ChipDiffering(bench, {{0x0005, 0x11}, {0x1234, 0x22}, {0x7FFF, 0x33}});
  const std::vector<uint32_t> differing = {0x8005, 0x9234, 0xFFFF};
  const MainImageBuffer image = bench.job().MainImage;

  bench.Trigger("CompareWithChip1");
  // An operation like the others: it owns the job until its end.
  EXPECT_FALSE(bench.Get<QAction>("CompareWithChip1")->isEnabled());
  bench.engine().SpdBtnVerifyClick();
  EXPECT_EQ(bench.job().OperationCode, Operation::Compare);
  bench.Run();

  EXPECT_EQ(Marked(bench, "HexViewer"), differing);
  EXPECT_TRUE(Marked(bench, "EEPDataView").empty());
  EXPECT_EQ(Status(bench), QStringLiteral("不同的字节：3"));
  EXPECT_TRUE(bench.job().MainImage == image);  // the job is what the views show and save
  const QAbstractItemModel* model = bench.Get<QTableView>("HexViewer")->model();
  EXPECT_EQ(model->index(0x123, 5).data(Qt::ToolTipRole).toString(),
            QString::fromUtf8("芯片中为 0x22，文件中为 0x%1")
                .arg(QString::number(image[0x9234], 16).toUpper().rightJustified(2, u'0')));
  EXPECT_FALSE(model->index(0x123, 6).data(Qt::ToolTipRole).isValid());

  // F6 walks forward and wraps, Shift+F6 back.
  QApplication::setActiveWindow(bench.window.get());
  const std::pair<QKeyCombination, uint32_t> steps[] = {
      {Qt::Key_F6, 0x8005},
      {Qt::Key_F6, 0x9234},
      {Qt::Key_F6, 0xFFFF},
      {Qt::Key_F6, 0x8005},
      {Qt::SHIFT | Qt::Key_F6, 0xFFFF},
      {Qt::SHIFT | Qt::Key_F6, 0x9234},
  };
  for (const auto& [key, address] : steps) {
    QTest::keyClick(bench.window.get(), key.key(), key.keyboardModifiers());
    EXPECT_EQ(Current(bench), address) << std::hex << address;
  }
  EXPECT_EQ(Status(bench), QStringLiteral("不同的字节：3 (2/3)"));

  // Read Chip Memory replaces the image and marks nothing.
  bench.Trigger("ReadChipMemory1");
  bench.Run();
  EXPECT_TRUE(Marked(bench, "HexViewer").empty());
  EXPECT_EQ(Status(bench), QString());
  EXPECT_EQ(bench.job().MainImage[0x9234], 0x22);
  EXPECT_FALSE(bench.Get<QAction>("NextDifference1")->isEnabled());

  // The marks of a compare go at the next load.
  bench.LoadObjectFile(32 * 1024);
  bench.Trigger("CompareWithChip1");
  bench.Run();
  ASSERT_EQ(Marked(bench, "HexViewer").size(), 3u);
  bench.LoadObjectFile(32 * 1024, 2);
  EXPECT_TRUE(Marked(bench, "HexViewer").empty());
  EXPECT_EQ(Status(bench), QString());
}

TEST(WindowCompare, AFailedVerificationMarksTheRowItStoppedAt) {
  WindowBench bench;
  // Two bytes of one row differ, and one of a later row that is never read.
  ChipDiffering(bench, {{0x0005, 0x11}, {0x000A, 0x22}, {0x1234, 0x33}});
  bench.answers = {false};  // Abort at the first box: what the row holds is marked all the same
  bench.Click("SpdBtnVerify");
  bench.Run();
  EXPECT_EQ(bench.engine().lastResultCode(), 49);
  EXPECT_EQ(Marked(bench, "HexViewer"), (std::vector<uint32_t>{0x8005, 0x800A}));
  EXPECT_EQ(Status(bench), QString::fromUtf8("首个不同行中不同的字节：2"));
}

}  // namespace
}  // namespace tarkon

// The hexadecimal views' model: cell formats and header of both families and of the OTP view,
// rows formatted only when asked for, and repaints limited to the rows a write touched.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <memory>
#include <set>

#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "gui/views/HexViewModel.h"
#include "sim/SimulatedLink.h"
#include "support/RecordingPresenter.h"

namespace {

using tarkon::HexViewLayout;
using tarkon::HexViewModel;
using tarkon::JobState;
using tarkon::OtpViewLayout;
using tarkon::RangeViewLayout;

QString Cell(const HexViewModel& model, int row, int column) {
  return model.data(model.index(row, column)).toString();
}

// Rows named by dataChanged signals, each checked to span the byte and text columns.
std::set<int> ChangedRows(const QSignalSpy& spy) {
  std::set<int> rows;
  for (const auto& signal : spy) {
    const auto from = signal.at(0).value<QModelIndex>();
    const auto to = signal.at(1).value<QModelIndex>();
    EXPECT_EQ(from.row(), to.row());
    EXPECT_EQ(from.column(), HexViewModel::kFirstByteColumn);
    EXPECT_EQ(to.column(), HexViewModel::kTextColumn);
    rows.insert(from.row());
  }
  return rows;
}

class HexViewModelTest : public ::testing::Test {
 protected:
  std::unique_ptr<JobState> job = std::make_unique<JobState>();
  HexViewModel model{*job};
};

TEST_F(HexViewModelTest, HeaderNamesTheByteColumnsAndNothingElse) {
  EXPECT_EQ(model.columnCount(), 18);
  EXPECT_EQ(model.rowCount(), 0);  // the header only until a range is shown
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "");
  EXPECT_EQ(model.headerData(17, Qt::Horizontal).toString(), "");
  const char* expected[] = {"  0", "  1", "  2", "  3", "  4", "  5", "  6", "  7",
                            "  8", "  9", "  A", "  B", "  C", "  D", "  E", "  F"};
  for (int c = 1; c <= 16; ++c) {
    EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), expected[c - 1]) << c;
  }
}

TEST_F(HexViewModelTest, Stm8RangeShowsSixDigitAddressesAndUpperCaseBytes) {
  const uint8_t row[16] = {0x00, 0x0A, 0x1F, 0x20, 0x41, 0x7E, 0x7F, 0x80,
                           0xAB, 0xFF, 0x30, 0x39, 0x61, 0x7A, 0x2E, 0xC3};
  std::copy(std::begin(row), std::end(row), job->MainImage.begin() + 0x8010);
  model.ShowLayout(RangeViewLayout(0x8000, 0xFFFF, false));
  ASSERT_EQ(model.rowCount(), 2048);
  EXPECT_EQ(Cell(model, 0, 0), "0x008000");
  EXPECT_EQ(Cell(model, 2047, 0), "0x00FFF0");
  EXPECT_EQ(Cell(model, 1, 0), "0x008010");
  const char* bytes[] = {"00", "0A", "1F", "20", "41", "7E", "7F", "80",
                         "AB", "FF", "30", "39", "61", "7A", "2E", "C3"};
  for (int j = 0; j < 16; ++j) EXPECT_EQ(Cell(model, 1, j + 1), bytes[j]) << j;
  // 0x20 to 0x7F as themselves, everything else as a dot.
  EXPECT_EQ(Cell(model, 1, 17), QString::fromLatin1("... A~\x7F"
                                                    "...09az.."));
  EXPECT_EQ(Cell(model, 0, 17), "................");
}

TEST_F(HexViewModelTest, Stm32RangeShowsEightDigitAddressesToTheEndOfTwoMegabytes) {
  job->MainImage[0x1FFFF0] = 0x5A;
  job->MainImage[0xFFFFF] = 0x3C;
  model.ShowLayout(RangeViewLayout(0x08000000, 0x080FFFFF, true));
  EXPECT_EQ(model.rowCount(), 65536);
  EXPECT_EQ(Cell(model, 0, 0), "0x08000000");
  EXPECT_EQ(Cell(model, 65535, 0), "0x080FFFF0");
  EXPECT_EQ(Cell(model, 65535, 16), "3C");

  model.ShowLayout(RangeViewLayout(0x08000000, 0x081FFFFF, true));
  ASSERT_EQ(model.rowCount(), 131072);
  EXPECT_EQ(Cell(model, 131071, 0), "0x081FFFF0");
  EXPECT_EQ(Cell(model, 131071, 1), "5A");
  EXPECT_EQ(Cell(model, 131071, 17), "Z...............");
}

TEST_F(HexViewModelTest, PartialRowAndEmptyRangeFollowTheRowCountRule) {
  model.ShowLayout(RangeViewLayout(0x8008, 0x8018, false));  // 17 bytes from mid-row
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(Cell(model, 0, 0), "0x008000");
  model.ShowLayout(RangeViewLayout(0x8000, 0x7FFF, false));  // length 0
  EXPECT_EQ(model.rowCount(), 65536);
  HexViewLayout header;
  model.ShowLayout(header);
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(HexViewModelTest, OtpViewShowsTheOtpImage) {
  job->OtpImage[0] = 0x12;
  job->OtpImage[527] = 0xEF;
  job->MainImage[0] = 0x99;
  model.ShowLayout(OtpViewLayout());
  ASSERT_EQ(model.rowCount(), 33);
  EXPECT_EQ(Cell(model, 0, 0), "0x1FFF7800");
  EXPECT_EQ(Cell(model, 32, 0), "0x1FFF7A00");
  EXPECT_EQ(Cell(model, 0, 1), "12");
  EXPECT_EQ(Cell(model, 32, 16), "EF");
}

TEST_F(HexViewModelTest, CellsFollowTheImageWhenRepainted) {
  model.ShowLayout(RangeViewLayout(0x8000, 0x80FF, false));
  EXPECT_EQ(Cell(model, 2, 3), "00");
  job->MainImage[0x8022] = 0xC4;
  EXPECT_EQ(Cell(model, 2, 3), "C4");
}

TEST_F(HexViewModelTest, RefreshSignalsOnlyTheShownRowsAtTheOffsetAndTheNext) {
  model.ShowLayout(RangeViewLayout(0x8000, 0x80FF, false));  // rows 0x800 to 0x80F
  QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
  model.RefreshRows(0x8040);
  EXPECT_EQ(ChangedRows(spy), (std::set<int>{4, 5}));
  spy.clear();
  model.RefreshRows(0x80F0);  // the last row; the next one is not shown
  EXPECT_EQ(ChangedRows(spy), (std::set<int>{15}));
  spy.clear();
  model.RefreshRows(0x7FF0);  // the row before; the next one is row 0
  EXPECT_EQ(ChangedRows(spy), (std::set<int>{0}));
  spy.clear();
  model.RefreshRows(0x9000);
  model.RefreshRows(0x4000);
  EXPECT_TRUE(spy.isEmpty());

  model.ShowLayout(OtpViewLayout());  // MainImage writes do not touch the OTP view
  spy.clear();
  model.RefreshRows(0x0000);
  EXPECT_TRUE(spy.isEmpty());
}

// The engine writing a serial number that straddles two image rows, at the end of the shown
// range: only the shown row is repainted, and it shows the new bytes.
class RefreshingPresenter : public tarkon::testing::RecordingPresenter {
 public:
  HexViewModel* flash = nullptr;
  void RefreshHexViewRows(tarkon::HexViewId view, uint32_t imageOffset) override {
    RecordingPresenter::RefreshHexViewRows(view, imageOffset);
    if (view == tarkon::HexViewId::Flash) flash->RefreshRows(imageOffset);
  }
};

TEST(HexViewRefresh, SerialNumberWriteRepaintsOnlyItsShownRow) {
  tarkon::SimulatedLink link;
  RefreshingPresenter presenter;
  auto engine = std::make_unique<tarkon::Engine>(link, presenter, presenter);
  engine->SelectFamily(false);
  ASSERT_TRUE(engine->ChooseChip("STM32F103C8"));
  HexViewModel flash(engine->job());
  presenter.flash = &flash;
  flash.ShowLayout(RangeViewLayout(0x08000000, 0x0800FFFF, true));
  engine->job().SnAddress = 0x0800FFFE;
  engine->job().SnValue = 0x11223344;
  engine->controls().SNOrderChk = false;  // low byte first

  QSignalSpy spy(&flash, &QAbstractItemModel::dataChanged);
  engine->WriteSerialToImage(1);
  EXPECT_EQ(ChangedRows(spy), (std::set<int>{4095}));
  EXPECT_EQ(Cell(flash, 4095, 15), "44");
  EXPECT_EQ(Cell(flash, 4095, 16), "33");
}

// A counting model shows whether the view asks for more than it paints.
class CountingModel : public HexViewModel {
 public:
  using HexViewModel::HexViewModel;
  mutable int displayCalls = 0;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole) ++displayCalls;
    return HexViewModel::data(index, role);
  }
};

TEST_F(HexViewModelTest, ViewOfTwoMegabytesFormatsOnlyWhatItPaints) {
  CountingModel counting(*job);
  QTableView view;
  SetUpHexView(&view, &counting);
  view.resize(700, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  counting.ShowLayout(RangeViewLayout(0x08000000, 0x081FFFFF, true));
  QTest::qWait(20);
  EXPECT_EQ(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_EQ(view.rowHeight(0), view.rowHeight(131071));
  EXPECT_LT(counting.displayCalls, 18 * 100);

  counting.displayCalls = 0;
  view.scrollToBottom();
  QTest::qWait(20);
  EXPECT_GT(counting.displayCalls, 0);
  EXPECT_LT(counting.displayCalls, 18 * 100);
  EXPECT_EQ(view.rowAt(view.viewport()->height() - 2), 131071);
  // A reset keeps the widths the font gave the columns.
  EXPECT_GT(view.columnWidth(0), view.columnWidth(1));
  EXPECT_GT(view.columnWidth(17), view.columnWidth(0));
}

}  // namespace

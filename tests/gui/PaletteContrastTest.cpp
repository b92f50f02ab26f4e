// The window's colours in a light and a dark palette: on an option page with every mark set and
// in the hexadecimal view, each text keeps 4.5:1 to what it is drawn on and each outline 3:1 to
// what surrounds it, measured on the pixels the built window paints; the marks keep their
// meaning (orange protection rows, yellow changed bytes, red wrong complements); a palette set
// while the window is open is followed. And the WCAG 2 formula behind the choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <utility>

#include "gui/Contrast.h"
#include "gui/DarkPalette.h"
#include "gui/ProgressGauge.h"
#include "gui/StationBench.h"
#include "gui/WindowBench.h"
#include "gui/views/HexViewModel.h"

namespace tarkon {
namespace {

using testing::WindowBench;

// The application in Fusion with a palette, as -style and a desktop's theme set them, for as
// long as the object lives.
class ApplicationLook {
 public:
  ApplicationLook() : m_style(QApplication::style()->name()), m_palette(QApplication::palette()) {
    QApplication::setStyle(QStringLiteral("Fusion"));
  }
  ~ApplicationLook() {
    QApplication::setStyle(m_style);
    QApplication::setPalette(m_palette);
  }
  ApplicationLook(const ApplicationLook&) = delete;
  ApplicationLook& operator=(const ApplicationLook&) = delete;

  void Use(const QPalette& palette) {
    QApplication::setPalette(palette);
    QApplication::processEvents();
  }

 private:
  QString m_style;
  QPalette m_palette;
};

struct Look {
  const char* name;
  QPalette palette;
  bool dark;
};

// A colour pair as painted: what lies underneath and what is drawn on it.
struct Painted {
  QColor under;
  QColor over;
  double ratio() const { return ContrastRatio(under, over); }
};

QRect Scaled(const QRect& area, qreal ratio) {
  return {(area.topLeft().toPointF() * ratio).toPoint(), (area.size().toSizeF() * ratio).toSize()};
}

// Text inside area (its frame left out): underneath, the colour most of it has; the text, the
// colour that stands out most from that (the core of a glyph, not its smoothed edge).
Painted TextIn(const QImage& shot, QRect area) {
  area = Scaled(area, shot.devicePixelRatio()).adjusted(3, 3, -3, -3);
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y)];
  }
  Painted painted;
  int most = 0;
  for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
    if (count.value() > most) {
      most = count.value();
      painted.under = QColor::fromRgb(count.key());
    }
  }
  painted.over = painted.under;
  for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
    const QColor colour = QColor::fromRgb(count.key());
    if (ContrastRatio(colour, painted.under) > painted.ratio()) painted.over = colour;
  }
  return painted;
}

// The outline at the middle of area's left edge, over what lies just outside it.
Painted OutlineOf(const QImage& shot, QRect area) {
  area = Scaled(area, shot.devicePixelRatio());
  const int y = area.center().y();
  return {shot.pixelColor(area.left() - 2, y), shot.pixelColor(area.left(), y)};
}

enum class Measure { Text, Outline, ViewCell, SelectedViewCell, MarkedViewCell, MarkedViewFrame };
enum class Meaning { None, Orange, Yellow, Red };

struct Role {
  const char* what;
  const char* control;
  Measure measure;
  Meaning meaning;  // the hue of the mark: underneath for fills, the drawn colour otherwise
};

// Marks on the STM32F0/F1 page after "Read Option Byte": one bit of WRP1 cleared since, and a
// USER byte whose complement is now wrong.
const Role kRoles[] = {
    {"a value", "STM32xOptD0", Measure::Text, Meaning::None},
    {"a protection row's caption", "stm32f1Label12", Measure::Text, Meaning::Orange},
    {"a protection row's bit", "PnlP1B2", Measure::Text, Meaning::Orange},
    {"a protection row's outline", "stm32f1Row6", Measure::Outline, Meaning::Orange},
    {"a changed byte", "STM32xOptWP1", Measure::Text, Meaning::Yellow},
    {"a changed bit", "PnlP1B3", Measure::Text, Meaning::Yellow},
    {"a wrong complement", "stm32f1Complement2", Measure::Text, Meaning::Red},
    {"a wrong complement's outline", "stm32f1Complement2", Measure::Outline, Meaning::Red},
    {"a changed byte with a wrong complement", "STM32xOptUSER", Measure::Text, Meaning::Red},
    {"its outline", "STM32xOptUSER", Measure::Outline, Meaning::Red},
    {"a byte in the flash view", "HexViewer", Measure::ViewCell, Meaning::None},
    {"a selected byte in the flash view", "HexViewer", Measure::SelectedViewCell, Meaning::None},
    {"a byte the chip holds otherwise", "HexViewer", Measure::MarkedViewCell, Meaning::Red},
    {"its frame", "HexViewer", Measure::MarkedViewFrame, Meaning::Red},
};

// The flash view's cell marked as differing from the chip: row 0, byte 3.
constexpr int kMarkedColumn = 4;

void SetMarks(WindowBench& bench) {
  bench.ChooseChip("STM32F103C8", false);
  bench.LoadObjectFile(1024);
  bench.Trigger("ReadOptionByte1");
  bench.Run();
  QTest::mousePress(bench.Get("PnlP1B3"), Qt::LeftButton);
  bench.Trigger("N03");
  bench.job().OptionImage[2] = 0x12;
  bench.engine().RefreshStm32OptionPage();
  ASSERT_TRUE(bench.Get("STM32xOptUSER")->property("complementWrong").toBool());
  ASSERT_TRUE(bench.Get("STM32xOptUSER")->property("differsFromChip").toBool());
  ASSERT_TRUE(bench.Get("PnlP1B3")->property("differsFromChip").toBool());
}

Painted Measured(WindowBench& bench, const Role& role) {
  auto* tabs = bench.Get<QTabWidget>("ViewPageCtrl");
  if (role.measure != Measure::Text && role.measure != Measure::Outline) {
    tabs->setCurrentWidget(bench.Get("TabSheetFlash"));
    auto* view = bench.Get<QTableView>(role.control);
    auto* model = static_cast<HexViewModel*>(view->model());
    const uint32_t marked = model->layout().firstAddress + kMarkedColumn - 1;
    model->SetMarks({{marked, 0x00, 0xFF, MemoryArea::Flash}});
    const int column = role.measure == Measure::ViewCell           ? 1
                       : role.measure == Measure::SelectedViewCell ? 2
                                                                   : kMarkedColumn;
    const QModelIndex cell = view->model()->index(0, column);
    view->selectionModel()->select(view->model()->index(0, 2), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    if (role.measure == Measure::MarkedViewFrame) return OutlineOf(shot, view->visualRect(cell));
    return TextIn(shot, view->visualRect(cell));
  }
  tabs->setCurrentWidget(bench.Get("TabShtOptSTM32"));
  QApplication::processEvents();
  // The whole page, so that what lies behind a control is painted as well.
  QWidget* page = bench.Get<QScrollArea>("TabShtOptSTM32Scroll")->widget();
  QWidget* control = bench.Get(role.control);
  const QRect area(control->mapTo(page, QPoint(0, 0)), control->size());
  const QImage shot = page->grab().toImage();
  return role.measure == Measure::Text ? TextIn(shot, area) : OutlineOf(shot, area);
}

// Hues in degrees, red around 0.
bool HasMeaning(const QColor& colour, Meaning meaning) {
  int hue = colour.toHsv().hsvHue();
  if (hue > 180) hue -= 360;
  switch (meaning) {
    case Meaning::None:
      return true;
    case Meaning::Orange:
      return hue >= 15 && hue <= 40;
    case Meaning::Yellow:
      return hue > 40 && hue <= 65;
    case Meaning::Red:
      return hue >= -12 && hue <= 12;
  }
  return false;
}

void ExpectReadable(WindowBench& bench, const Look& look) {
  for (const Role& role : kRoles) {
    SCOPED_TRACE(role.what);
    const Painted painted = Measured(bench, role);
    const bool outline =
        role.measure == Measure::Outline || role.measure == Measure::MarkedViewFrame;
    const double least = outline ? kMarkContrast : kTextContrast;
    EXPECT_GE(painted.ratio(), least)
        << painted.over.name().toStdString() << " on " << painted.under.name().toStdString();
    const bool fill = (role.measure == Measure::Text && role.meaning != Meaning::Red) ||
                      role.measure == Measure::MarkedViewCell;
    const QColor mark = fill ? painted.under : painted.over;
    EXPECT_TRUE(HasMeaning(mark, role.meaning)) << mark.name().toStdString();
    if (role.measure == Measure::MarkedViewCell) {
      EXPECT_GT(mark.hsvSaturation(), 0) << mark.name().toStdString();  // tinted, not plain
    }
    if (role.measure == Measure::Text && role.meaning == Meaning::None) {
      // The boxes follow the palette: dark under a dark palette.
      EXPECT_EQ(RelativeLuminance(painted.under) < 0.2, look.dark)
          << painted.under.name().toStdString();
    }
  }
}

TEST(PaletteContrast, EveryTextAndMarkReadsInALightAndADarkPaletteAndAfterASwitch) {
  ApplicationLook application;
  const Look light{"light", QApplication::style()->standardPalette(), false};
  const Look dark{"dark", testing::DarkPalette(), true};
  for (const auto& [first, then] : {std::pair(light, dark), std::pair(dark, light)}) {
    application.Use(first.palette);
    WindowBench bench;
    bench.window->resize(1280, 1000);
    SetMarks(bench);
    {
      SCOPED_TRACE(std::string("built in the ") + first.name + " palette");
      ExpectReadable(bench, first);
    }
    application.Use(then.palette);
    SCOPED_TRACE(std::string("built in the ") + first.name + " palette, then " + then.name);
    ExpectReadable(bench, then);
  }
}

bool IsRed(const QColor& colour) {
  return HasMeaning(colour, Meaning::Red);
}

bool IsBlue(const QColor& colour) {
  const int hue = colour.toHsv().hsvHue();
  return hue >= 200 && hue <= 240;
}

// A gauge's percentage on its bar, and the bar against the empty groove; a station tile's state
// in words on its colour. Blue, red and green keep their meaning.
TEST(PaletteContrast, GaugesAndStationTilesReadInALightAndADarkPalette) {
  ApplicationLook application;
  const Look light{"light", QApplication::style()->standardPalette(), false};
  const Look dark{"dark", testing::DarkPalette(), true};
  for (const Look& look : {light, dark}) {
    SCOPED_TRACE(look.name);
    application.Use(look.palette);
    QProgressBar gauge;
    gauge.resize(300, 24);
    gauge.show();
    for (const bool failed : {false, true}) {
      SCOPED_TRACE(failed ? "failed" : "going well");
      ShowOperationProgress(gauge, {Operation::Program, 60, 100, failed});
      QApplication::processEvents();
      const QImage shot = gauge.grab().toImage();
      const Painted text = TextIn(shot, QRect(0, 0, 60, gauge.height()));
      EXPECT_GE(text.ratio(), kTextContrast)
          << text.over.name().toStdString() << " on " << text.under.name().toStdString();
      const int y = shot.height() / 2;
      const QColor bar = shot.pixelColor(shot.width() * 4 / 10, y);
      const QColor groove = shot.pixelColor(shot.width() * 9 / 10, y);
      EXPECT_GE(ContrastRatio(bar, groove), kMarkContrast)
          << bar.name().toStdString() << " beside " << groove.name().toStdString();
      EXPECT_TRUE(failed ? IsRed(bar) : IsBlue(bar)) << bar.name().toStdString();
    }

    // A round under way on one tile while the others passed, failed and lost their programmer.
    testing::StationBench s(4);
    s.StationJob(false);
    s.Refusing("sim2", 16);
    s.HangUpAfter("sim3", 2);
    s.Slow("sim4", 200);
    s.bench.Click("AutoSpdBtn");
    for (int i = 0; i < 100 && s.Tile("sim3").state() != TileState::Lost; ++i) s.Tick();
    const std::pair<const char*, TileState> states[] = {{"sim1", TileState::Passed},
                                                        {"sim2", TileState::Failed},
                                                        {"sim3", TileState::Lost},
                                                        {"sim4", TileState::Programming}};
    // In the palette the tiles were made in, then in the other one set while they stand.
    for (const Look& now : {look, look.dark ? light : dark}) {
      SCOPED_TRACE(std::string("now ") + now.name);
      application.Use(now.palette);
      for (const auto& [label, state] : states) {
        SCOPED_TRACE(label);
        ASSERT_EQ(s.Tile(label).state(), state);
        auto* badge = s.Tile(label).findChild<QWidget*>(QStringLiteral("TileState"));
        const QImage shot = badge->grab().toImage();
        const Painted words = TextIn(shot, badge->rect());
        EXPECT_GE(words.ratio(), kTextContrast)
            << words.over.name().toStdString() << " on " << words.under.name().toStdString();
        const int hue = words.under.toHsv().hsvHue();
        const bool meant = state == TileState::Passed        ? hue >= 90 && hue <= 160
                           : state == TileState::Failed      ? IsRed(words.under)
                           : state == TileState::Programming ? IsBlue(words.under)
                                                             : true;
        EXPECT_TRUE(meant) << words.under.name().toStdString();
        // Blended into the palette shown now: dark under a dark palette.
        EXPECT_EQ(RelativeLuminance(words.under) < 0.2, now.dark)
            << words.under.name().toStdString();
      }
    }
    s.Run();
  }
}

TEST(PaletteContrast, FollowsTheWcagFormula) {
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  EXPECT_DOUBLE_EQ(ContrastRatio(black, white), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(white, black), 21.0);
  // The grey that just misses 4.5:1 on white and the one that just makes it.
  EXPECT_LT(ContrastRatio(QColor(0x77, 0x77, 0x77), white), 4.5);
  EXPECT_GT(ContrastRatio(QColor(0x76, 0x76, 0x76), white), 4.5);
  EXPECT_NEAR(RelativeLuminance(QColor(0xFF, 0, 0)), 0.2126, 1e-4);

  // Whatever the background, the text chosen for it reads; an accent moved for its
  // backgrounds reaches the ratio asked for on each.
  for (int grey = 0; grey <= 255; grey += 15) {
    const QColor background(grey, grey, (grey * 7) % 256);
    EXPECT_GE(ContrastRatio(ReadableOn(background, background), background), kTextContrast);
    const QColor red = StandingOut(QColor(0xC0, 0, 0), {background, white}, kMarkContrast);
    if (ContrastRatio(black, background) >= kMarkContrast) {
      EXPECT_GE(ContrastRatio(red, background), kMarkContrast) << background.name().toStdString();
      EXPECT_GE(ContrastRatio(red, white), kMarkContrast) << background.name().toStdString();
    }
  }
}

}  // namespace
}  // namespace tarkon

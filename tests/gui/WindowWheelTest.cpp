// The mouse wheel over the settings column: a list or spin box the user has not clicked into
// lets the column scroll past it unchanged; one in focus takes the wheel as usual.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>

#include "gui/WindowBench.h"

namespace tarkon {
namespace {

using testing::WindowBench;

// One notch of the wheel, down, over the middle of the widget.
void WheelDown(QWidget* widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
}

TEST(WindowWheel, AFieldNotClickedIntoLetsTheColumnScroll) {
  WindowBench bench({"COM1", "COM2", "SIM"});
  bench.window->resize(960, 520);
  QApplication::processEvents();
  auto* column = bench.Get<QScrollArea>("ChipSettScroll");
  ASSERT_GT(column->verticalScrollBar()->maximum(), 0) << "the column does not scroll";
  auto* ports = bench.Get<QComboBox>("ComboBoxCOM");
  ports->setCurrentIndex(0);
  bench.engine().SelectPort(0);
  auto* timeIn = bench.Get<QSpinBox>("SpinEditIn");
  const int valueBefore = timeIn->value();

  for (QWidget* field : {static_cast<QWidget*>(ports), static_cast<QWidget*>(timeIn)}) {
    SCOPED_TRACE(field->objectName().toStdString());
    column->verticalScrollBar()->setValue(0);
    WheelDown(field);
    EXPECT_GT(column->verticalScrollBar()->value(), 0);
  }
  EXPECT_EQ(ports->currentIndex(), 0);
  EXPECT_EQ(bench.engine().selectedPort(), 0);
  EXPECT_EQ(timeIn->value(), valueBefore);

  // Clicked into, the field takes the wheel.
  QApplication::setActiveWindow(bench.window.get());
  ports->setFocus();
  ASSERT_TRUE(ports->hasFocus());
  WheelDown(ports);
  EXPECT_EQ(ports->currentIndex(), 1);
}

}  // namespace
}  // namespace tarkon

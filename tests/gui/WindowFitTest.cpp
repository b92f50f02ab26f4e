// The window on a screen of 960x520 logical pixels (1920x1080 at 200 %), in Chinese and in
// English, for a chip of every option page and with a production journal set: it can be made
// that small; on every page found at run time (and every page within it) each control is on
// screen or brought there by its scroll area, no tab is cut off and the status bar shows; the
// chip dialog and the About box fit too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <optional>

#include "gui/FitChecks.h"
#include "gui/WindowBench.h"
#include "gui/chipdialog/TCHipSelectForm.h"
#include "gui/language/InterfaceLanguage.h"

namespace tarkon {
namespace {

using testing::Fits;
using testing::kScreen;
using testing::Text;
using testing::Unusable;
using testing::WindowBench;

// Shows every page of tabs in turn and, inside each, every page of the tab widgets it holds.
void ForEachPage(QTabWidget* tabs, const std::function<void(const QString&)>& check,
                 const QString& path = {}) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) continue;
    tabs->setCurrentIndex(i);
    QApplication::processEvents();
    QWidget* page = tabs->widget(i);
    const QString here = path + QLatin1Char('/') + page->objectName();
    const auto inner = page->findChildren<QTabWidget*>();
    if (inner.isEmpty()) check(here);
    for (QTabWidget* nested : inner) ForEachPage(nested, check, here);
  }
}

struct Chip {
  const char* name;
  bool stm8;
};

// With no chip and one of every option page's family.
const std::optional<Chip> kChips[] = {std::nullopt,
                                      Chip{"STM8S105C6", true},
                                      Chip{"STM8L152C6", true},
                                      Chip{"STM32F103C8", false},
                                      Chip{"STM32F407VG", false},
                                      Chip{"STM32L152RB", false}};

class WindowFit : public ::testing::TestWithParam<Language> {};

TEST_P(WindowFit, EveryPageIsUsableOnA960By520Screen) {
  std::optional<InterfaceTranslation> translation;
  if (GetParam() == Language::English) translation.emplace(Language::English);
  WindowBench bench({"SIM"}, {}, GetParam());
  QWidget* window = bench.window.get();
  auto* pages = bench.Get<QTabWidget>("ViewPageCtrl");
  // A production journal set, so that its page shows among them.
  ASSERT_EQ(bench.WithFile(bench.dir.filePath("line.db"), [&] { bench.Trigger("ChooseJournal1"); })
                .size(),
            1);
  QSet<QString> seen;
  for (const std::optional<Chip>& chip : kChips) {
    SCOPED_TRACE(chip ? chip->name : "no chip");
    if (chip) bench.ChooseChip(QString::fromLatin1(chip->name), chip->stm8);
    EXPECT_TRUE(Fits(window->minimumSizeHint())) << Text(window->minimumSizeHint());
    window->resize(kScreen);
    QApplication::processEvents();
    EXPECT_EQ(Text(window->size()), Text(kScreen));
    ForEachPage(pages, [&](const QString& page) {
      seen.insert(page.section(QLatin1Char('/'), 1, 1));
      const QStringList faults = Unusable(window);
      EXPECT_TRUE(faults.isEmpty()) << page.toStdString() << ": " << faults.join(' ').toStdString();
    });
  }
  // Every page of the window was shown by one of the chips.
  for (int i = 0; i < pages->count(); ++i) {
    EXPECT_TRUE(seen.contains(pages->widget(i)->objectName()))
        << pages->widget(i)->objectName().toStdString();
  }

  for (QDialog* dialog :
       {static_cast<QDialog*>(&bench.window->ChipDialog()), bench.Get<QDialog>("TAboutForm")}) {
    SCOPED_TRACE(dialog->objectName().toStdString());
    dialog->show();
    QApplication::processEvents();
    EXPECT_TRUE(Fits(dialog->minimumSizeHint())) << Text(dialog->minimumSizeHint());
    EXPECT_TRUE(Fits(dialog->size())) << Text(dialog->size());
    dialog->hide();
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowFit,
                         ::testing::Values(Language::Chinese, Language::English),
                         [](const auto& p) {
                           return p.param == Language::English ? "English" : "Chinese";
                         });

}  // namespace
}  // namespace tarkon

// The engine names the window's controls by the constants of core/base/ControlNames.h, and the
// presenter finds them by object name. A control renamed in a .ui form would silently stop
// following the engine; here every name resolves to an object of the built window (option pages
// and chip dialog included), and the file dialogs, made only when a command opens them, carry
// their names when they open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <map>
#include <set>

#include "core/base/ControlNames.h"
#include "gui/WindowBench.h"

namespace tarkon::testing {
namespace {

// Every constant of ControlNames.h, read from the header itself so that a new name is checked
// without being listed twice.
std::map<QString, QString> ControlNames() {
  QFile header(QStringLiteral(TARKON_SOURCES "/core/base/ControlNames.h"));
  EXPECT_TRUE(header.open(QIODevice::ReadOnly | QIODevice::Text));
  static const QRegularExpression kName(
      QStringLiteral("inline constexpr const char\\* (\\w+) = \"(\\w+)\";"));
  std::map<QString, QString> names;
  for (const auto& match : kName.globalMatch(QString::fromUtf8(header.readAll()))) {
    names.emplace(match.captured(1), match.captured(2));
  }
  return names;
}

// The file dialogs, each opened by a command that needs nothing more than a chip and data.
struct OnDemand {
  const char* name;
  const char* chip;  // chosen first; STM32 unless it starts with STM8
  const char* action;
};
constexpr OnDemand kOnDemand[] = {
    {control::OpenDialog1, "STM8S105C6", control::LoadObjectFile1},
    {control::OpenDialogOTP, "STM32F407VG", control::LoadFileOTP},
    {control::SaveDialog1, "STM8S105C6", control::SaveOptionByte1},
    {control::OpenDialogPrj, "STM8S105C6", control::SpdBtnLdPrj},
    {control::SaveDialogPrj, "STM8S105C6", control::SavetoProjectFile1},
    {control::OpenDialogJournal, "STM8S105C6", control::ChooseJournal1},
};

// Names that stand for no object of the window, with the reason. Keep it short and reviewed.
const std::map<QString, const char*> kExceptions = {
    {QStringLiteral("RadioBtnRop"),
     "names the STM8S page's read-out protection pair RadioBtnRopEn / RadioBtnRopDn, which no "
     "container holds"},
    {QStringLiteral("STm8L_ROP"),
     "names the STM8L page's read-out protection pair STm8L_DROP / STm8L_EROP, which no "
     "container holds"},
};

TEST(ControlNames, EveryNameTheEngineUsesResolvesInTheBuiltWindow) {
  const auto names = ControlNames();
  ASSERT_GT(names.size(), 250u) << "the header's form no longer matches the pattern";
  EXPECT_EQ(names.at(QStringLiteral("MCUNameEdit")), QString::fromLatin1(control::MCUNameEdit));

  std::set<QString> onDemand;
  for (const OnDemand& dialog : kOnDemand) onDemand.insert(QString::fromLatin1(dialog.name));

  WindowBench bench;
  QStringList missing;
  for (const auto& [constant, name] : names) {
    EXPECT_EQ(constant, name) << "a control's constant is named after its object";
    if (onDemand.count(name) != 0 || kExceptions.count(name) != 0) continue;
    if (bench.window->findChild<QObject*>(name) == nullptr) missing << name;
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
  for (const auto& [name, reason] : kExceptions) {
    EXPECT_EQ(bench.window->findChild<QObject*>(name), nullptr)
        << name.toStdString() << " resolves now: take it off the exceptions";
  }
}

TEST(ControlNames, FileDialogsCarryTheirNamesWhenOpened) {
  for (const OnDemand& dialog : kOnDemand) {
    SCOPED_TRACE(dialog.name);
    WindowBench bench;
    const QString chip = QString::fromLatin1(dialog.chip);
    bench.ChooseChip(chip, chip.startsWith(QLatin1String("STM8")));
    bench.LoadObjectFile(0x100);
    QString opened;
    QTimer::singleShot(0, bench.window.get(), [&opened] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        opened = modal->objectName();
        modal->reject();
      }
    });
    QObject* command = bench.window->findChild<QObject*>(QString::fromLatin1(dialog.action));
    ASSERT_NE(command, nullptr);
    if (auto* action = qobject_cast<QAction*>(command)) {
      action->trigger();
    } else {
      qobject_cast<QAbstractButton*>(command)->click();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QString::fromLatin1(dialog.name));
  }
}

}  // namespace
}  // namespace tarkon::testing

/*
 * Builds a submenu with one checkable entry per language and routes a click on either to Choose,
 * which stores the pick and then decides whether a note is due. m_current stays at the language
 * passed in at construction, so later picks are compared with that and not with each other.
 */
#include "gui/language/LanguageMenu.h"

#include <QActionGroup>
#include <QMenu>

#include "core/base/ControlNames.h"
#include "gui/WindowPresenter.h"
#include "gui/language/InterfaceLanguage.h"

namespace tarkon {

LanguageMenu::LanguageMenu(QMenu& help, QAction* before, Language current, QString settingsFile,
                           WindowPresenter& presenter)
    : QObject(&help),
      m_current(current),
      m_settingsFile(std::move(settingsFile)),
      m_presenter(presenter) {
  // Both languages in the caption: neither is translated.
  auto* menu = new QMenu(QStringLiteral("Language / 语言"), &help);
  menu->setObjectName(QString::fromLatin1(control::Language1));
  help.insertMenu(before, menu);

  auto* group = new QActionGroup(menu);
  const struct {
    const char* name;
    const char* caption;
    Language language;
  } items[] = {{control::LanguageChinese1, "中文", Language::Chinese},
               {control::LanguageEnglish1, "English", Language::English}};
  for (const auto& item : items) {
    QAction* action = menu->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(QString::fromLatin1(item.name));
    action->setCheckable(true);
    action->setChecked(item.language == current);
    // The group is exclusive by default, so checking one entry unchecks the other.
    group->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, language = item.language] { Choose(language); });
  }
}

void LanguageMenu::Choose(Language language) {
  // Stored before the comparison, so that going back to the current language overwrites an earlier
  // pick of the other one.
  StoreLanguage(m_settingsFile, language);
  if (language == m_current) return;
  m_presenter.Box(BoxKind::Information, tr("界面语言将在程序下次启动时切换。"));
}

}  // namespace tarkon

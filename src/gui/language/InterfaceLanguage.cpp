/*
 * Settles the interface language at start-up and loads its translation. ChooseStartLanguage weighs
 * the command line against the stored choice, and InterfaceTranslation then installs the English
 * texts for as long as it lives.
 */
#include "gui/language/InterfaceLanguage.h"

#include <QCoreApplication>

#include "gui/WindowSettings.h"

namespace tarkon {
namespace {

const char* const kKeyLanguage = "window/language";

}  // namespace

QString LanguageCode(Language language) {
  return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

std::optional<Language> StoredLanguage(const QString& settingsFile) {
  const QString code = OpenWindowSettings(settingsFile)->value(kKeyLanguage).toString();
  return ParseLanguage(code.toStdString());
}

void StoreLanguage(const QString& settingsFile, Language language) {
  OpenWindowSettings(settingsFile)->setValue(kKeyLanguage, LanguageCode(language));
}

StartLanguage ChooseStartLanguage(const std::optional<QString>& option,
                                  const QString& settingsFile) {
  // The settings are read only when no option was given; a wrong option yields Chinese with an
  // error, not the stored choice.
  if (!option) return {StoredLanguage(settingsFile).value_or(Language::Chinese), {}};
  if (const std::optional<Language> language = ParseLanguage(option->toStdString())) {
    return {*language, {}};
  }
  return {Language::Chinese, QStringLiteral("--lang takes zh or en, not \"%1\".").arg(*option)};
}

InterfaceTranslation::InterfaceTranslation(Language language) {
  if (language == Language::Chinese) {
    m_installed = true;  // the sources' own texts
    return;
  }
  // Installed only if the load succeeded; a failed load leaves the source texts showing and
  // installed() false.
  m_installed = m_translator.load(QStringLiteral(":/i18n/tarkonst8_en.qm")) &&
                QCoreApplication::installTranslator(&m_translator);
}

InterfaceTranslation::~InterfaceTranslation() {
  // The translator is empty for Chinese and after a failed load, so there is nothing to remove.
  if (!m_translator.isEmpty()) QCoreApplication::removeTranslator(&m_translator);
}

}  // namespace tarkon

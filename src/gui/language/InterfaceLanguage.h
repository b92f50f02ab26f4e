// The window's language: Chinese, the system's own, or English from the translation built into
// the program (:/i18n/tarkonst8_en.qm). It is fixed at start-up, before the window is built:
// --lang on the command line, else the choice kept from the Help menu, else Chinese.
#pragma once

#include <QString>
#include <QTranslator>
#include <optional>

#include "core/base/Language.h"

namespace tarkon {

// "zh" or "en", as --lang takes it and the settings keep it.
QString LanguageCode(Language language);

// The choice kept in the window settings (file as WindowOptions::settingsFile names it);
// nothing when none was made or the entry is not a language.
std::optional<Language> StoredLanguage(const QString& settingsFile);
void StoreLanguage(const QString& settingsFile, Language language);

// The language the window starts in: the value of --lang when given, else the stored choice,
// else Chinese. A --lang value that is no language is refused with a sentence in error.
struct StartLanguage {
  Language language = Language::Chinese;
  QString error;
};
StartLanguage ChooseStartLanguage(const std::optional<QString>& option,
                                  const QString& settingsFile);

// Installs the English translation into the application while it lives (nothing for Chinese).
class InterfaceTranslation {
 public:
  explicit InterfaceTranslation(Language language);
  ~InterfaceTranslation();
  InterfaceTranslation(const InterfaceTranslation&) = delete;
  InterfaceTranslation& operator=(const InterfaceTranslation&) = delete;

  // False when English was asked for and the built-in translation could not be loaded.
  bool installed() const { return m_installed; }

 private:
  QTranslator m_translator;
  bool m_installed = false;
};

}  // namespace tarkon

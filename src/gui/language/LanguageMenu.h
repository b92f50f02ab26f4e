// The Help menu's language choice: "中文" and "English", each captioned in its own language so
// that a user lost in the other one still finds it. The choice is kept in the window settings
// and applies at the next start (the window is built in one language); a note says so.
#pragma once

#include <QObject>
#include <QString>

#include "core/base/Language.h"

class QAction;
class QMenu;

namespace tarkon {

class WindowPresenter;

class LanguageMenu : public QObject {
  Q_OBJECT

 public:
  // Adds the submenu to help, before its item before (at its end when null).
  LanguageMenu(QMenu& help, QAction* before, Language current, QString settingsFile,
               WindowPresenter& presenter);

  void Choose(Language language);

 private:
  Language m_current;
  QString m_settingsFile;
  WindowPresenter& m_presenter;
};

}  // namespace tarkon

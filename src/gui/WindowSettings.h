// Where the window keeps what it remembers between runs (size, port, family, recent projects):
// the user's settings, or an INI file named by the caller (tests, portable set-ups).
#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace tarkon {

inline std::unique_ptr<QSettings> OpenWindowSettings(const QString& file) {
  if (file.isEmpty()) return std::make_unique<QSettings>();
  return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace tarkon

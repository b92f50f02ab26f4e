// The projects loaded or saved last, most recent first, kept in the window's settings so that
// the File menu's "Recent Projects" lists them in the next run too.
#pragma once

#include <QString>
#include <QStringList>

namespace tarkon {

class RecentProjects {
 public:
  static constexpr int kMaxEntries = 8;

  explicit RecentProjects(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

  QStringList Paths() const;
  // Puts the project first (by its absolute path), dropping the oldest beyond the limit.
  void Add(const QString& path);
  void Remove(const QString& path);

 private:
  void Store(const QStringList& paths);

  QString m_settingsFile;
};

}  // namespace tarkon

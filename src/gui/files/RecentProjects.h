// The projects loaded or saved last, most recent first, kept in the window's settings so that
// the File menu's "Recent Projects" lists them in the next run too. Each is kept as the bytes
// of its name, so a name that is not valid UTF-8 opens again.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarkon {

class RecentProjects {
 public:
  static constexpr int kMaxEntries = 8;

  explicit RecentProjects(QString settingsFile) : m_settingsFile(std::move(settingsFile)) {}

  QList<QByteArray> Paths() const;
  // Puts the project first (by its absolute path), dropping the oldest beyond the limit.
  void Add(const QByteArray& path);
  void Remove(const QByteArray& path);

 private:
  void Store(const QList<QByteArray>& paths);

  QString m_settingsFile;
};

}  // namespace tarkon

#include "gui/files/RecentProjects.h"

#include <QFileInfo>

#include "gui/WindowSettings.h"

namespace tarkon {
namespace {

const char* const kKeyRecentProjects = "projects/recent";

QString Normalised(const QString& path) {
  return QFileInfo(path).absoluteFilePath();
}

}  // namespace

QStringList RecentProjects::Paths() const {
  QStringList paths = OpenWindowSettings(m_settingsFile)->value(kKeyRecentProjects).toStringList();
  paths.removeAll(QString());
  paths.removeDuplicates();
  return paths.mid(0, kMaxEntries);
}

void RecentProjects::Add(const QString& path) {
  const QString entry = Normalised(path);
  QStringList paths = Paths();
  paths.removeAll(entry);
  paths.prepend(entry);
  Store(paths.mid(0, kMaxEntries));
}

void RecentProjects::Remove(const QString& path) {
  QStringList paths = Paths();
  paths.removeAll(path);
  paths.removeAll(Normalised(path));
  Store(paths);
}

void RecentProjects::Store(const QStringList& paths) {
  OpenWindowSettings(m_settingsFile)->setValue(kKeyRecentProjects, paths);
}

}  // namespace tarkon

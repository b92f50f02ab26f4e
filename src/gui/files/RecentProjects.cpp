/*
 * Keeps the recent list in the settings store alone: Add and Remove read it afresh, change it and
 * write the whole list back. Paths accepts several stored shapes and cleans them up, while Store
 * writes a list of byte arrays.
 */
#include "gui/files/RecentProjects.h"

#include <QVariant>
#include <filesystem>
#include <system_error>

#include "gui/WindowSettings.h"
#include "gui/files/FileNames.h"

namespace tarkon {
namespace {

const char* const kKeyRecentProjects = "projects/recent";

// Makes the path absolute and folds "." and ".." by text alone, without resolving links:
// /a/b/../x.prj becomes /a/x.prj. If the absolute path cannot be formed, the path is kept as
// given.
QByteArray Normalised(const QByteArray& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(PathOf(path), error);
  return error ? path : BytesOf(full.lexically_normal());
}

// An entry written as bytes, or as text by an earlier version of the window.
QByteArray EntryBytes(const QVariant& entry) {
  return entry.typeId() == QMetaType::QByteArray ? entry.toByteArray()
                                                 : NameBytes(entry.toString());
}

}  // namespace

QList<QByteArray> RecentProjects::Paths() const {
  const QVariant value = OpenWindowSettings(m_settingsFile)->value(kKeyRecentProjects);
  QVariantList entries;
  if (value.typeId() == QMetaType::QVariantList) {
    entries = value.toList();
  } else if (value.typeId() == QMetaType::QStringList) {
    for (const QString& entry : value.toStringList()) entries << entry;
  } else if (value.isValid()) {
    entries << value;  // a list of one is read back as its one value
  }
  QList<QByteArray> paths;
  for (const QVariant& entry : entries) {
    const QByteArray path = EntryBytes(entry);
    // Of two equal entries the first stays, which is the more recent place.
    if (!path.isEmpty() && !paths.contains(path)) paths << path;
  }
  return paths.mid(0, kMaxEntries);
}

void RecentProjects::Add(const QByteArray& path) {
  const QByteArray entry = Normalised(path);
  QList<QByteArray> paths = Paths();
  // Removing first moves a known project to the front instead of listing it twice.
  paths.removeAll(entry);
  paths.prepend(entry);
  Store(paths.mid(0, kMaxEntries));
}

void RecentProjects::Remove(const QByteArray& path) {
  QList<QByteArray> paths = Paths();
  // A stored entry may differ from its normalised form, so both are taken out.
  paths.removeAll(path);
  paths.removeAll(Normalised(path));
  Store(paths);
}

void RecentProjects::Store(const QList<QByteArray>& paths) {
  QVariantList entries;
  for (const QByteArray& path : paths) entries << path;
  OpenWindowSettings(m_settingsFile)->setValue(kKeyRecentProjects, entries);
}

}  // namespace tarkon

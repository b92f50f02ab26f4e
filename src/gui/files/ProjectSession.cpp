/*
 * Tracks unsaved changes by comparing the text a save would write now with the text kept since the
 * last open or save, so a change that is set back by hand clears the mark again. Opened takes that
 * snapshot, Recheck compares against it, and MayLeave uses the result to decide whether to ask.
 */
#include "gui/files/ProjectSession.h"

#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include "core/engine/Engine.h"
#include "core/engine/ProjectFile.h"
#include "gui/WindowPresenter.h"
#include "gui/files/FileNames.h"

namespace tarkon {

ProjectSession::ProjectSession(QWidget& window, Engine& engine, WindowPresenter& presenter)
    : QObject(nullptr),
      m_window(window),
      m_engine(engine),
      m_presenter(presenter),
      m_baseTitle(window.windowTitle()) {}

void ProjectSession::Opened(const QByteArray& path) {
  m_path = path;
  m_savedText = ProjectFileText(m_engine.job(), m_engine.controls());
  m_modified = false;
  ShowTitle();
}

void ProjectSession::Closed() {
  m_path.clear();
  m_savedText.clear();
  m_modified = false;
  ShowTitle();
}

void ProjectSession::Recheck() {
  // Cleared before any return, or ScheduleRecheck would refuse to queue another one.
  m_recheckQueued = false;
  if (m_path.isEmpty()) return;
  const bool modified = ProjectFileText(m_engine.job(), m_engine.controls()) != m_savedText;
  if (modified == m_modified) return;
  m_modified = modified;
  ShowTitle();
}

void ProjectSession::ScheduleRecheck() {
  if (m_recheckQueued || m_path.isEmpty()) return;
  m_recheckQueued = true;
  QTimer::singleShot(0, this, [this] { Recheck(); });
}

bool ProjectSession::MayLeave() {
  // Compares at once, since a scheduled recheck may still be waiting in the event loop.
  Recheck();
  if (!m_modified) return true;
  const QString text =
      tr("工程 \"%1\" 已修改，是否保存修改？").arg(QFileInfo(ShownName(m_path)).fileName());
  switch (m_presenter.AskSaveChanges(text)) {
    case SaveChoice::Save:
      // A failed save stops the caller, so the unsaved job is not replaced.
      if (!SaveProjectFile(m_engine, PathOf(m_path))) return false;
      Opened(m_path);
      return true;
    case SaveChoice::Discard:
      return true;
    case SaveChoice::Cancel:
      break;
  }
  return false;
}

void ProjectSession::ShowTitle() {
  if (m_path.isEmpty()) {
    m_window.setWindowTitle(m_baseTitle);
  } else {
    // Qt shows "*" in place of "[*]" while the window is marked modified.
    m_window.setWindowTitle(
        QStringLiteral("%1[*] - %2").arg(QFileInfo(ShownName(m_path)).fileName(), m_baseTitle));
  }
  m_window.setWindowModified(m_modified);
}

}  // namespace tarkon

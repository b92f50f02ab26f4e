// The window's files: the File menu's loads and saves, the toolbar's SpdBtnOpen and SpdBtnLdPrj
// and the EEPROM view's "Load File", each through its file dialog into the engine's command of
// the same name; the project the job belongs to (title mark, the question before unsaved changes
// are lost, "Recent Projects"); files dropped on the window; and files named on the command line.
// Paths are the bytes of the names (gui/files/FileNames.h).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "core/engine/DataFiles.h"
#include "gui/files/FileDialogs.h"
#include "gui/files/ProjectSession.h"
#include "gui/files/RecentProjects.h"

class QMainWindow;
class QMenu;

namespace tarkon {

class Engine;
class WindowPresenter;

class WindowFiles : public QObject {
  Q_OBJECT

 public:
  WindowFiles(QMainWindow& window, Engine& engine, WindowPresenter& presenter,
              const QString& settingsFile);

  ProjectSession& session() { return m_session; }
  RecentProjects& recent() { return m_recent; }

  // The project at path replaces the job, once unsaved changes have been dealt with.
  void OpenProject(const QByteArray& path);
  // A file dropped on the window: a project (.prj) or an object file, as its menu command
  // would load it (an object file needs the chip chosen first).
  void OpenDroppedFile(const QByteArray& path);
  // The files named on the command line: the project now, the object file as soon as a chip
  // is chosen (at once when the project chose one).
  void OpenAtStart(const QByteArray& project, const QByteArray& objectFile);
  // Asked when the window is about to close: false keeps it open.
  bool MayClose() { return m_session.MayLeave(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WireCommands();
  void BuildRecentMenu();
  void OpenRecent(const QByteArray& path);
  void LoadProjectFromMenu();
  void SaveProjectFromMenu();
  void LoadProject(const QByteArray& path);
  void AfterProjectLoad(const QByteArray& path, const FileReport& report);
  void LoadPendingObjectFile();
  FileChooser Chooser(const FileDialogSetup& setup);

  QMainWindow& m_window;
  Engine& m_engine;
  WindowPresenter& m_presenter;
  RecentProjects m_recent;
  ProjectSession m_session;
  QMenu* m_recentMenu = nullptr;  // owned by the File menu
  QByteArray m_pendingObjectFile;
};

}  // namespace tarkon

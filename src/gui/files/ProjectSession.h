// The project the window's job came from: its path, whether the job has changed since it was
// loaded or saved (the project text a save would write differs from the text then), the window
// title that shows both, and the question asked before unsaved changes would be lost. The path
// is the bytes of the file's name, which a save writes to whether or not they are UTF-8.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace tarkon {

class Engine;
class WindowPresenter;

class ProjectSession : public QObject {
  Q_OBJECT

 public:
  ProjectSession(QWidget& window, Engine& engine, WindowPresenter& presenter);

  // The open project's path; empty when the job belongs to no project.
  const QByteArray& path() const { return m_path; }
  bool modified() const { return m_modified; }

  // The job now is the project at path (just loaded or saved).
  void Opened(const QByteArray& path);
  // The job belongs to no project any more.
  void Closed();

  // Compares the job with the project and shows the result in the title; the scheduled form
  // does so once the current event has been handled, however many changes it made.
  void Recheck();
  void ScheduleRecheck();

  // Before the job is replaced or the window closes: asks Save / Discard / Cancel when the
  // project has unsaved changes. Save writes the project to its file. True to go on.
  bool MayLeave();

 private:
  void ShowTitle();

  QWidget& m_window;
  Engine& m_engine;
  WindowPresenter& m_presenter;
  QString m_baseTitle;
  QByteArray m_path;
  std::string m_savedText;
  bool m_modified = false;
  bool m_recheckQueued = false;
};

}  // namespace tarkon

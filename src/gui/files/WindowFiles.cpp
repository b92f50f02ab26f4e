/*
 * Connects the window's menu items, tool buttons, drops and start-up file names to the engine's
 * file commands, and keeps the project session and the recent list in step with the results.
 * Commands ask for their path through a FileChooser, which either opens a dialog or answers with a
 * path already known. Project loads end in AfterProjectLoad, whichever way they began. Changes to
 * the job are noticed through widget signals and an event filter, which only queue a recheck of
 * the title.
 */
#include "gui/files/WindowFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "core/base/ControlNames.h"
#include "core/engine/Engine.h"
#include "core/engine/ProjectFile.h"
#include "gui/WindowPresenter.h"
#include "gui/files/FileNames.h"

namespace tarkon {
namespace {

std::filesystem::path ToPath(const QString& path) {
  return PathOf(NameBytes(path));
}

// The decoded name is good enough here, since only the suffix is compared; X.PRJ counts as well as
// x.prj.
bool IsProjectFile(const QByteArray& path) {
  return QFileInfo(ShownName(path)).suffix().compare(QLatin1String("prj"), Qt::CaseInsensitive) ==
         0;
}

// The one local file a drag carries, or empty.
QByteArray DraggedFile(const QMimeData* data) {
  // Several files at once are turned down as a whole rather than loading the first of them.
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  return LocalFileBytes(data->urls().first());
}

}  // namespace

WindowFiles::WindowFiles(QMainWindow& window, Engine& engine, WindowPresenter& presenter,
                         const QString& settingsFile)
    : m_window(window),
      m_engine(engine),
      m_presenter(presenter),
      m_recent(settingsFile),
      m_session(window, engine, presenter) {
  WireCommands();
  BuildRecentMenu();
  m_window.setAcceptDrops(true);
  m_window.installEventFilter(this);
  // Changes made anywhere in the window (controls, option pages) show in the title: the
  // controls' own signals, and the user's input for whatever is built later.
  const auto recheck = [this] { m_session.ScheduleRecheck(); };
  // findChildren sees only the widgets that exist now, so the window's controls must be built
  // before this object.
  for (auto* item : m_window.findChildren<QAbstractButton*>()) {
    connect(item, &QAbstractButton::toggled, this, recheck);
  }
  for (auto* edit : m_window.findChildren<QLineEdit*>()) {
    connect(edit, &QLineEdit::textChanged, this, recheck);
  }
  for (auto* spin : m_window.findChildren<QSpinBox*>()) {
    connect(spin, &QSpinBox::valueChanged, this, recheck);
  }
  for (auto* combo : m_window.findChildren<QComboBox*>()) {
    connect(combo, &QComboBox::currentIndexChanged, this, recheck);
  }
  // On the application the filter sees the events of widgets created later too; eventFilter then
  // picks out those that belong to this window.
  qApp->installEventFilter(this);
  if (auto* name = m_window.findChild<QLineEdit*>(control::MCUNameEdit)) {
    connect(name, &QLineEdit::textChanged, this, [this] {
      if (!m_pendingObjectFile.isEmpty()) {
        // The load waits for the event loop, so that the other handlers of this name change have
        // run before ChipSelected is tested.
        QTimer::singleShot(0, this, [this] { LoadPendingObjectFile(); });
      }
    });
  }
}

FileChooser WindowFiles::Chooser(const FileDialogSetup& setup) {
  // The setup is copied into the chooser, which outlives this call; the dialog opens only when a
  // command runs the chooser. An empty choice becomes an empty path.
  return [this, setup] { return ToPath(m_presenter.ChooseFile(setup)); };
}

void WindowFiles::WireCommands() {
  const auto action = [this](const char* name) {
    return m_window.findChild<QAction*>(QString::fromLatin1(name));
  };
  const auto button = [this](const char* name) {
    return m_window.findChild<QAbstractButton*>(QString::fromLatin1(name));
  };

  using Command = void (*)(Engine&, const FileChooser&);
  // One row ties a menu item, and a tool button if there is one, to an engine command and its
  // dialog. To add a plain load or save, add a row; project files are wired separately below
  // because their results also change the session and the recent list.
  struct FileCommand {
    const char* item;
    const char* toolButton;
    Command command;
    FileDialogSetup dialog;
  };
  const FileCommand commands[] = {
      {control::LoadObjectFile1, control::SpdBtnOpen, &FileOpenBtnClick,
       OpenDialog1(tr("Load Object File"))},
      {control::LoadEEPDataFile1, nullptr, &LoadEEPDataFile1Click,
       OpenDialog1(tr("Load EEP Data File"))},
      {control::LoadOptionByteFile1, nullptr, &LoadOptionByteFile1Click,
       OpenDialog1(tr("Load Option Byte File"))},
      {control::LoadFileOTP, nullptr, &LoadFileOTPClick, OpenDialogOTP(tr("Load OTP data"))},
      {control::EEPLoadFile1, nullptr, &LoadFileOTPClick, OpenDialogOTP(tr("Load OTP data"))},
      {control::SaveMemorytoFile1, nullptr, &FileSaveBtnClick,
       SaveDialog1(tr("Save Memory to File"))},
      {control::SaveEEPData1, nullptr, &SaveEEPData1Click,
       SaveDialog1(tr("Save EEP Data to File"))},
      {control::SaveOptionByte1, nullptr, &SaveOptionByte1Click,
       SaveDialog1(tr("Save Option Byte to File"))},
      {control::SaveOTPDatatoFile1, nullptr, &SaveOTPDatatoFile1Click,
       SaveDialog1(tr("Save OTP Data to File"))},
  };
  for (const FileCommand& file : commands) {
    // The command and the chooser are copied into the closure, because the table is local and gone
    // by the time an action is triggered.
    const auto run = [this, command = file.command, chooser = Chooser(file.dialog)] {
      command(m_engine, chooser);
      // Queued whatever the command did: if the job is unchanged, the comparison finds nothing to
      // show.
      m_session.ScheduleRecheck();
    };
    // An item or button the window does not have is skipped.
    if (QAction* item = action(file.item)) connect(item, &QAction::triggered, this, run);
    if (file.toolButton != nullptr) {
      if (QAbstractButton* tool = button(file.toolButton)) {
        connect(tool, &QAbstractButton::clicked, this, run);
      }
    }
  }

  const auto loadProject = [this] { LoadProjectFromMenu(); };
  if (QAbstractButton* tool = button(control::SpdBtnLdPrj)) {
    connect(tool, &QAbstractButton::clicked, this, loadProject);
  }
  if (QAction* item = action(control::LoadFromProjectFile1)) {
    connect(item, &QAction::triggered, this, loadProject);
  }
  if (QAction* item = action(control::SavetoProjectFile1)) {
    connect(item, &QAction::triggered, this, [this] { SaveProjectFromMenu(); });
  }
}

// The first call creates the submenu and later calls only refill it. Without a File menu
// m_recentMenu stays null, so the next call looks again.
void WindowFiles::BuildRecentMenu() {
  if (m_recentMenu == nullptr) {
    auto* fileMenu = m_window.findChild<QMenu*>(QString::fromLatin1(control::File1));
    auto* exit = m_window.findChild<QAction*>(QString::fromLatin1(control::Exit1));
    if (fileMenu == nullptr) return;
    m_recentMenu = new QMenu(tr("Recent Projects"), fileMenu);
    m_recentMenu->setObjectName(QString::fromLatin1(control::RecentProjects1));
    // Both go in before the exit item, the submenu first, so the separator ends up between them.
    // Without an exit item Qt appends them.
    fileMenu->insertMenu(exit, m_recentMenu);
    fileMenu->insertSeparator(exit);
  }
  m_recentMenu->clear();
  const QList<QByteArray> paths = m_recent.Paths();
  for (int i = 0; i < paths.size(); ++i) {
    const QByteArray& path = paths[i];
    // Numbered from 1 with the digit as the shortcut key. The path is put in last, so a "%1" in a
    // file name stays as it is.
    QAction* entry =
        m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(ShownName(path)));
    // The text may have lost bytes in decoding, so the action carries the real path beside it.
    entry->setData(path);
    connect(entry, &QAction::triggered, this, [this, path] { OpenRecent(path); });
  }
  m_recentMenu->setEnabled(!paths.isEmpty());
}

void WindowFiles::OpenRecent(const QByteArray& path) {
  std::error_code error;
  // A path that cannot be examined also counts as missing, as exists gives false on an error; the
  // entry is then dropped and the menu rebuilt without it.
  if (!std::filesystem::exists(PathOf(path), error)) {
    m_recent.Remove(path);
    BuildRecentMenu();
    m_presenter.AppendLog(
        tr(">工程文件不存在，已从最近的工程中移除：%1").arg(ShownName(path)).toStdString());
    return;
  }
  OpenProject(path);
}

void WindowFiles::OpenProject(const QByteArray& path) {
  // Refused before the question about unsaved changes, which would be asked for nothing.
  if (m_engine.RefuseWhileBusy()) return;
  if (!m_session.MayLeave()) return;
  LoadProject(path);
}

// Loads without asking about unsaved changes: OpenProject has asked already, and OpenAtStart calls
// this for the files named at start.
void WindowFiles::LoadProject(const QByteArray& path) {
  AfterProjectLoad(path, LoadProjectFile(m_engine, PathOf(path)));
}

void WindowFiles::LoadProjectFromMenu() {
  // Asked before the dialog, so Cancel here means no file has to be chosen first.
  if (!m_session.MayLeave()) return;
  const FileReport report = SpdBtnLdPrjClick(m_engine, Chooser(OpenDialogPrj()));
  if (report.file.empty()) return;  // cancelled
  // The path comes from the report, since the chooser ran inside the command and its answer is not
  // kept here.
  AfterProjectLoad(QByteArray::fromStdString(report.file), report);
}

void WindowFiles::AfterProjectLoad(const QByteArray& path, const FileReport& report) {
  if (report.ok) {
    m_session.Opened(path);
    m_recent.Add(path);
    BuildRecentMenu();
  } else if (report.line >= 2) {
    // Stopped part-way: what came before that line is applied, so the job is no longer the
    // project that was open. A file that could not be opened, or whose first line is no
    // project header, changed nothing.
    m_session.Closed();
  }
}

void WindowFiles::SaveProjectFromMenu() {
  QString chosen;
  // The command returns only whether it saved, so the chooser notes the chosen name on the side
  // for the steps after it.
  const bool saved = SavetoProjectFile1Click(m_engine, [this, &chosen] {
    chosen = m_presenter.ChooseFile(SaveDialogPrj());
    return ToPath(chosen);
  });
  if (!saved) return;
  // Takes the snapshot from the job just written, which clears the modified mark.
  m_session.Opened(NameBytes(chosen));
  m_recent.Add(NameBytes(chosen));
  BuildRecentMenu();
}

void WindowFiles::OpenDroppedFile(const QByteArray& path) {
  if (NameLost(path, false)) {
    m_presenter.AppendLog(LostNameRefusal(path).toStdString());
    return;
  }
  if (IsProjectFile(path)) {
    OpenProject(path);
    return;
  }
  // Runs the same command as the menu, with a chooser that answers at once instead of opening a
  // dialog. It holds path by reference, so it must not be kept beyond this call.
  FileOpenBtnClick(m_engine, [&path] { return PathOf(path); });
  m_session.ScheduleRecheck();
}

void WindowFiles::OpenAtStart(const QByteArray& project, const QByteArray& objectFile) {
  // A desktop opens a project file by naming it alone (the desktop entry's %f).
  if (project.isEmpty() && IsProjectFile(objectFile)) return LoadProject(objectFile);
  if (!project.isEmpty()) LoadProject(project);
  if (objectFile.isEmpty()) return;
  // Set only after the project load, so name changes during that load find nothing pending and
  // start no load of their own.
  m_pendingObjectFile = objectFile;
  if (m_engine.job().ChipSelected) {
    LoadPendingObjectFile();
  } else {
    m_presenter.AppendLog(
        tr(">选择芯片型号后将加载目标文件：%1").arg(ShownName(objectFile)).toStdString());
  }
}

void WindowFiles::LoadPendingObjectFile() {
  if (m_pendingObjectFile.isEmpty() || !m_engine.job().ChipSelected) return;
  // Emptied before the load starts, so further name changes or timers already queued find nothing
  // and the file is loaded once.
  const QByteArray path = std::exchange(m_pendingObjectFile, QByteArray());
  m_presenter.AppendLog(tr("> Load Object File:%1").arg(ShownName(path)).toStdString());
  FileOpenBtnClick(m_engine, [&path] { return PathOf(path); });
  m_session.ScheduleRecheck();
}

// Takes over drags and drops on the window itself and otherwise only watches: after a key, mouse
// or wheel event the base class result lets the event go on to its widget.
bool WindowFiles::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
      if (watched == &m_window) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!DraggedFile(drag->mimeData()).isEmpty()) {
          drag->acceptProposedAction();
          // True keeps the event from the window's own handler, which could otherwise undo the
          // acceptance.
          return true;
        }
      }
      break;
    case QEvent::Drop:
      if (watched == &m_window) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QByteArray path = DraggedFile(drop->mimeData());
        if (!path.isEmpty()) {
          drop->acceptProposedAction();
          // Loaded once the drop has ended, so a box the load opens does not hold the drag.
          QTimer::singleShot(0, this, [this, path] { OpenDroppedFile(path); });
          return true;
        }
      }
      break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
      if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == &m_window) {
        // The filter runs before the widget has handled the event, so comparing right here would
        // still see the old value; the queued recheck comes after it.
        m_session.ScheduleRecheck();
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tarkon

// The main window: the form TTarkonSTxPrg (TTarkonSTxPrg.ui) around the one engine of the
// process. Every control is wired to the engine method of the same name; what the engine shows
// comes back through WindowPresenter, what happened through EngineSignals. Timer1 (10 ms) and the
// serial line reach the engine directly: it pauses itself under its own questions. While an
// operation owns the job the window greys what would change it.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/base/Language.h"
#include "core/engine/Engine.h"
#include "gui/EngineSignals.h"
#include "gui/WindowPresenter.h"
#include "gui/files/WindowFiles.h"
#include "gui/journal/WindowJournal.h"
#include "gui/station/Station.h"

class QKeyEvent;
class QLabel;
class QSettings;

namespace Ui {
class TTarkonSTxPrg;
}

namespace tarkon {

class BusyControls;
class DifferenceMarks;
class HexViewModel;
class TAboutForm;
class TCHipSelectForm;
class SerialLink;

struct WindowOptions {
  // Where the window keeps its size, the last port and the family; empty: the user's settings.
  QString settingsFile;
  // The start-up connection's port when it is listed (else the port used last, else the last
  // entry of the list).
  std::string startPort;
  // The language the window is built in (the application's translator is already installed).
  Language language = Language::Chinese;
  // How the station view's tiles reach their programmers; unset: serial ports.
  StationLinks stationLinks;
  // The station view's ports (none: every port listed), and whether it opens at start-up.
  std::vector<StationPort> stationPorts;
  bool stationAtStart = false;
};

// The program's icon in the sizes the packaging installs.
QIcon ProgramIcon();

class TTarkonSTxPrg : public QMainWindow {
  Q_OBJECT

 public:
  explicit TTarkonSTxPrg(Link& link, WindowOptions options = {}, QWidget* parent = nullptr);
  ~TTarkonSTxPrg() override;

  // Start-up: the remembered family, the engine's start-up (port list and a first
  // connection) and Timer1.
  void FormShow();
  // The port to connect to at start-up, when it is known only once the window stands.
  void SetStartPort(std::string port) { m_options.startPort = std::move(port); }
  // Hands a serial port's received bytes, receive errors and hang-ups to the engine.
  void AttachSerialLink(SerialLink& link);

  Engine& engine() { return m_engine; }
  WindowPresenter& presenter() { return m_presenter; }
  // The engine's events as signals: connect to them to follow what happens.
  EngineSignals& events() { return m_events; }
  QTimer& timer1() { return m_timer1; }
  TCHipSelectForm& ChipDialog() { return *m_chipDialog; }
  // The File menu's loads and saves, the project, drops and files named at start.
  WindowFiles& files() { return *m_files; }
  // The production journal chosen in the File menu.
  WindowJournal& journal() { return *m_journal; }
  // The station view's programmers.
  Station& station() { return *m_station; }
  bool stationView() const { return m_station->open(); }
  // View → "Station View": a tile for each port of the station (the ports named at start, else
  // every port listed), or back to the single view on the port list. Refused during a run.
  void StationView1Click(bool on);
  // The ports the station view opens on when it is switched on.
  void SetStationPorts(std::vector<StationPort> ports, bool atStart) {
    m_options.stationPorts = std::move(ports);
    m_options.stationAtStart = atStart;
  }
  // The bytes the last comparison marked in the views.
  DifferenceMarks& differenceMarks() { return *m_differenceMarks; }

  void SpdBtnExitClick();
  // The process is asked to end (SIGTERM): as closing with "stop and exit", without a box.
  void Terminate();
  void DevButtonClick();
  void About1Click();
  void ClearInformation1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetUpToolbarAndStatusBar();
  void SetUpHexViews();
  void WireCommands();
  // An operation command in the station view: the automatic run and the download go to every
  // programmer; the others belong to the single view and are refused with a sentence.
  void StationCommand(void (Engine::*handler)());
  void SetUpStation();
  // Space or Enter: the automatic run of the view shown.
  void RunKey(char key);
  void WireLink();
  // With no serial port listed: how to get access, and how to try without hardware.
  void NoteNoPorts();
  void ShowDeviceTip();
  void WireSettings();
  void WireFamilyAndChip();
  void SetUpBusyControls();
  void WireGauge();
  void FollowBusy(bool busy);
  // Space or Enter typed in the window: the automatic run, then the key for the control in
  // focus. True when the key is used up (the run it started refuses the change it would make).
  bool RunKeyPressed(QWidget& target, const QKeyEvent& key);
  // A wheel over a list or spin box the user has not clicked into, inside a scroll area: it
  // scrolls the area instead (true then: the field does not see it).
  bool WheelOverUnfocusedField(QObject* watched, QEvent* event);
  // The boxes the run's start asked for, once the key that asked is up again.
  void ShowBoxesAfterKey();
  // Closing while an operation owns the job: true when nothing runs any more and the window
  // may close now; otherwise it stays open, running on (continue) or until the stop has ended
  // the operation, when it closes by itself.
  bool StopBeforeClosing();
  void SaveSettings();
  // The window's size, place and maximised state as they were at its last close.
  void RestorePlace(QSettings& settings);

  std::unique_ptr<Ui::TTarkonSTxPrg> m_ui;
  WindowOptions m_options;
  QTimer m_timer1;
  EngineSignals m_events;
  WindowPresenter m_presenter;
  Engine m_engine;
  // Created with the window and owned by it as their Qt parent.
  TCHipSelectForm* m_chipDialog = nullptr;
  TAboutForm* m_aboutBox = nullptr;
  HexViewModel* m_flashModel = nullptr;
  HexViewModel* m_eepModel = nullptr;
  DifferenceMarks* m_differenceMarks = nullptr;  // owned by the window
  std::unique_ptr<WindowFiles> m_files;
  WindowJournal* m_journal = nullptr;      // owned by the window
  Station* m_station = nullptr;            // owned by the window
  BusyControls* m_busyControls = nullptr;  // owned by the window
  // The run key whose release opens the boxes held under its press (0: none waiting), and the
  // time after which they open anyway (the release went to another application).
  int m_keyHoldingBoxes = 0;
  QString m_programmer;  // the device indicator's tip while a programmer is connected
  QTimer m_heldBoxesTimer;
  bool m_started = false;
  bool m_closeWhenIdle = false;  // a stop was asked for so that the window can close
  bool m_terminating = false;    // closing asks nothing
};

}  // namespace tarkon

/*
 * Keeps the window's production journal: each chip of an automatic run is entered before it is
 * programmed and closed with its result afterwards. AutomaticRunStarting reserves the row and, if
 * numbered, the serial number; OperationStarted ties the reservation to the run, engine events
 * fill m_record, and OperationFinished writes the end. Rounds of several chips use BeginRound and
 * FinishChip instead and leave m_attempt alone. A set m_path means recording is wanted, while
 * m_journal may be null after a failure; the next entry then opens it again, and no chip starts
 * until one succeeds.
 */
#include "gui/journal/WindowJournal.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSerialPortInfo>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "core/base/ControlNames.h"
#include "core/base/Numbers.h"
#include "core/engine/Engine.h"
#include "gui/EngineSignals.h"
#include "gui/WindowPresenter.h"
#include "gui/WindowSettings.h"
#include "gui/files/FileDialogs.h"
#include "gui/journal/ProductionPage.h"

namespace tarkon {
namespace {

// Keys in the window's settings file. Renaming one loses the choice stored under the old name.
const char* const kKeyJournal = "journal/path";
const char* const kKeyRecordChipId = "journal/recordChipId";

FileDialogSetup JournalDialog() {
  FileDialogSetup setup{
      control::OpenDialogJournal,
      WindowJournal::tr("Production Journal"),
      {WindowJournal::tr("Production Journals (*.db)"), WindowJournal::tr("All Files (*)")},
      0,
      QStringLiteral("db"),
      true};
  // An existing journal is recorded into, not replaced.
  setup.confirmOverwrite = false;
  return setup;
}

}  // namespace

// Builds the menu items, the count label and the page before the stored journal is set at the end,
// because SetJournal updates all three. A window without the File menu or the tab widget goes
// without those parts, and SetJournal checks for that.
WindowJournal::WindowJournal(QMainWindow& window, Engine& engine, EngineSignals& events,
                             WindowPresenter& presenter, QString settingsFile)
    : QObject(&window),
      m_window(window),
      m_engine(engine),
      m_presenter(presenter),
      m_settingsFile(std::move(settingsFile)) {
  auto* fileMenu = m_window.findChild<QMenu*>(QString::fromLatin1(control::File1));
  auto* exit = m_window.findChild<QAction*>(QString::fromLatin1(control::Exit1));
  if (fileMenu != nullptr) {
    auto* choose = new QAction(tr("Production &Journal..."), fileMenu);
    choose->setObjectName(QString::fromLatin1(control::ChooseJournal1));
    auto* server = new QAction(tr("Production Journal on a &Server..."), fileMenu);
    server->setObjectName(QString::fromLatin1(control::ChooseServerJournal1));
    m_stopItem = new QAction(tr("Stop Recording in the Journal"), fileMenu);
    m_stopItem->setObjectName(QString::fromLatin1(control::StopJournal1));
    // Each item goes directly before Exit, so the calls stand in the order the menu shows. With no
    // Exit action Qt appends them instead.
    fileMenu->insertAction(exit, choose);
    fileMenu->insertAction(exit, server);
    fileMenu->insertAction(exit, m_stopItem);
    // Read after each STM32 chip of an automatic run, so that its row names the chip itself.
    auto* recordId = new QAction(tr("Record the Chip ID"), fileMenu);
    recordId->setObjectName(QString::fromLatin1(control::RecordChipId1));
    recordId->setCheckable(true);
    const bool recording =
        OpenWindowSettings(m_settingsFile)->value(kKeyRecordChipId, false).toBool();
    // Set before toggled is connected, so restoring the stored choice does not write it back to
    // the settings.
    recordId->setChecked(recording);
    m_engine.controls().RecordChipId = recording;
    recordId->setEnabled(!m_engine.controls().RadioButtonSTM8x);
    fileMenu->insertAction(exit, recordId);
    fileMenu->insertSeparator(exit);
    connect(recordId, &QAction::toggled, this, [this](bool on) {
      m_engine.controls().RecordChipId = on;
      OpenWindowSettings(m_settingsFile)->setValue(kKeyRecordChipId, on);
    });
    connect(choose, &QAction::triggered, this, [this] { ChooseJournal1Click(); });
    connect(server, &QAction::triggered, this, [this] { ChooseServerJournal1Click(); });
    connect(m_stopItem, &QAction::triggered, this, [this] { StopJournal1Click(); });
  }
  // Beside the online counter, StatusBar1's last panel.
  auto* statusBar = m_window.findChild<QStatusBar*>(QString::fromLatin1(control::StatusBar1));
  if (statusBar == nullptr) statusBar = m_window.statusBar();
  m_countLabel = new QLabel(statusBar);
  m_countLabel->setObjectName(QString::fromLatin1(control::JournalCountLabel));
  m_countLabel->setMinimumWidth(140);
  m_countLabel->setFrameShape(QFrame::StyledPanel);
  m_countLabel->setFrameShadow(QFrame::Sunken);
  statusBar->addWidget(m_countLabel);
  // The production page, a tab beside the chip's pages, shown while a journal is set.
  m_pages = m_window.findChild<QTabWidget*>(QStringLiteral("ViewPageCtrl"));
  if (m_pages != nullptr) {
    // The page gets a function rather than a pointer because m_journal is replaced or dropped
    // while the page lives. It has to ask at each read and cope with null.
    m_page = new ProductionPage([this] { return m_journal.get(); }, m_pages);
    m_pages->addTab(m_page, tr("生产"));
  }
  // The model is remembered from the connection, since a chip's row is entered later, when
  // AutomaticRunStarting hands it to StartOf.
  connect(&events, &EngineSignals::programmerConnected, this,
          [this](const ProgrammerConnected& event) { m_programmer = event.model; });
  // A loss counts against a chip only while its run is under way. EndAfter then reports
  // LineDropped whatever outcome the engine gives.
  connect(&events, &EngineSignals::programmerLost, this, [this] {
    if (m_attempt && m_attemptStarted) m_record.lineDropped = true;
  });
  connect(&events, &EngineSignals::operationStarted, this, &WindowJournal::OperationStarted);
  connect(&events, &EngineSignals::operationFinished, this, &WindowJournal::OperationFinished);
  connect(&events, &EngineSignals::chipImageReady, this, &WindowJournal::ChipImageReady);
  connect(&events, &EngineSignals::chipIdRead, this, [this](const ChipIdRead& event) {
    if (m_attempt && m_attemptStarted) m_record.TakeChipId(event);
  });
  connect(&events, &EngineSignals::dataDifference, this, [this](const DataDifference& event) {
    if (m_attempt) m_record.differences.push_back(event);
  });
  // A journal set in an earlier run is recorded into again. One that cannot be opened now
  // stays set: the next automatic run says why and does not start.
  SetJournal(OpenWindowSettings(m_settingsFile)->value(kKeyJournal).toString());
}

WindowJournal::~WindowJournal() = default;

// Switches to the journal at path, or to none when it is empty. A failed opening is silent here
// and keeps m_path, so the stop item and the page stay available and the next run tries again. An
// unfinished attempt must be closed before this call, because its id belongs to the old journal.
void WindowJournal::SetJournal(const QString& path) {
  m_journal.reset();
  m_path = path;
  if (!m_path.isEmpty()) {
    std::string error;
    OpenJournal(error);
  }
  if (m_stopItem != nullptr) m_stopItem->setEnabled(!m_path.isEmpty());
  if (m_page != nullptr) {
    m_pages->setTabVisible(m_pages->indexOf(m_page), !m_path.isEmpty());
    m_page->SetServer(IsServer(m_path));
    if (!m_path.isEmpty()) m_page->Reload();
  }
  ShowCount();
}

bool WindowJournal::OpenJournal(std::string& error) {
  m_journal = journal::Journal::Open(m_path.toStdString(), error);
  return m_journal != nullptr;
}

// A reservation whose run has not started does not count, so the journal can still be changed
// then; the callers close that reservation themselves.
bool WindowJournal::RunUnderWay() const {
  // A station's round holds the window's job while its chips are recorded here.
  return (m_attempt && m_attemptStarted && m_engine.job().OperationActive != 0) ||
         m_engine.jobHeld();
}

// True means the user has been told and the caller must return without changing anything.
bool WindowJournal::RefusedDuringRun() {
  if (!RunUnderWay()) return false;
  m_presenter.Box(BoxKind::Information,
                  tr("The production journal cannot be changed while an automatic run is "
                     "under way."));
  return true;
}

void WindowJournal::ChooseJournal1Click() {
  if (RefusedDuringRun()) return;
  const QString chosen = m_presenter.ChooseFile(JournalDialog());
  if (!chosen.isEmpty()) UseJournal(QFileInfo(chosen).absoluteFilePath());
}

// The box starts with the server in use, so it can be edited; a file journal's path is not
// offered. Blank input counts as a cancel.
void WindowJournal::ChooseServerJournal1Click() {
  if (RefusedDuringRun()) return;
  const auto typed = m_presenter.AskText(
      tr("PostgreSQL connection string, e.g. postgresql://station@server/line?sslmode=require\n"
         "The password is never typed here: libpq takes it from ~/.pgpass, a service file or "
         "PGPASSWORD."),
      IsServer(m_path) ? m_path : QStringLiteral("postgresql://"));
  if (typed && !typed->trimmed().isEmpty()) UseJournal(typed->trimmed());
}

bool WindowJournal::IsServer(const QString& location) {
  return location.startsWith(QLatin1String("postgresql://")) ||
         location.startsWith(QLatin1String("postgres://"));
}

// Opens the journal once as a trial, and that connection is gone again before SetJournal opens its
// own. When the trial fails, the settings, the current journal and a reserved attempt all stay as
// they were.
void WindowJournal::UseJournal(const QString& path) {
  std::string error;
  // Refuses a connection string that holds a password before anything is stored or logged.
  if (!journal::Journal::Open(path.toStdString(), error)) {
    m_presenter.Box(BoxKind::Information, QString::fromStdString(error));
    return;
  }
  // Must come before SetJournal, while m_journal is still the one that issued the attempt's id.
  if (m_attempt) FinishAttempt(journal::ChipResult::Failed);  // reserved, never started
  OpenWindowSettings(m_settingsFile)->setValue(kKeyJournal, path);
  SetJournal(path);
  m_presenter.AppendLog(tr(">生产日志：%1").arg(path).toStdString());
}

void WindowJournal::StopJournal1Click() {
  if (RunUnderWay()) {
    m_presenter.Box(BoxKind::Information,
                    tr("Recording cannot stop while an automatic run is under way."));
    return;
  }
  // The reserved row is closed while the journal is still open; SetJournal with an empty path then
  // drops it and hides the page and the count.
  if (m_attempt) FinishAttempt(journal::ChipResult::Failed, 0);
  OpenWindowSettings(m_settingsFile)->remove(kKeyJournal);
  SetJournal(QString());
}

// Brings the journal's sequence in line with the number and step shown in the window. With next
// 100 and step 1 stored, typing 150 moves the sequence to 150, typing 50 with step 1 writes
// nothing, and typing 50 with step 2 changes only the step. Needs an open journal; false means
// error holds the reason.
bool WindowJournal::SettleSequence(std::string& error) {
  const Controls& controls = m_engine.controls();
  const auto typed = ParseInteger64(controls.SNEdit);
  const auto step = ParseInteger64(controls.GainEdit);
  if (!typed || !step) return true;  // the engine refuses the texts itself
  // No sequence and no error means that none has been stored yet, so only the error text tells a
  // failed read from a new journal.
  const auto sequence = m_journal->CurrentSequence(error);
  if (!error.empty()) return false;
  // The first chip seeds the sequence with the number shown; a number typed above the
  // journal's next moves it on; one below is never handed out again.
  std::optional<uint32_t> first;
  if (!sequence || static_cast<uint32_t>(*typed) > sequence->next) {
    first = static_cast<uint32_t>(*typed);
  }
  if (sequence && !first && sequence->step == static_cast<uint32_t>(*step)) return true;
  return m_journal->SetSequence(first, static_cast<uint32_t>(*step), error);
}

// Asked before each automatic run; false keeps the run from starting. With no journal set, runs go
// ahead unrecorded.
bool WindowJournal::AutomaticRunStarting() {
  if (m_path.isEmpty()) return true;
  Controls& controls = m_engine.controls();
  // The journal gives out numbers only when both boxes are checked; otherwise the row is entered
  // without one.
  const bool numbered = controls.ChkBoxPCSN && controls.CheckBoxSN;
  std::string error;
  std::optional<journal::Journal::Started> started;
  if (ReadyToEnter(numbered, error)) {
    started = m_journal->BeginChip(StartOf(m_engine.job().PortName, m_programmer), numbered, error);
  }
  if (!started) {
    EntryFailed(
        tr("%1 The automatic run stops before this chip.").arg(QString::fromStdString(error)));
    return false;
  }
  m_attempt = started->id;
  m_attemptStarted = false;
  // Cleared for each chip, or the differences, chip ID or dropped line of the one before would end
  // up in this chip's row.
  m_record = {};
  // The number reserved in the journal replaces the one shown, which may be lower than the
  // journal's next.
  if (started->serial) m_engine.SetSerialNumber(*started->serial);
  return true;
}

// Describes a chip as the job stands now. Port and programmer are passed in because the chips of a
// round sit on different ones. Only the file's name is kept: /jobs/a/main.hex is entered as
// main.hex.
journal::ChipStart WindowJournal::StartOf(const std::string& port,
                                          const std::string& programmer) const {
  const Controls& controls = m_engine.controls();
  journal::ChipStart start;
  start.port = port;
  start.programmer = programmer;
  start.chip = controls.MCUNameEdit;
  start.objectFile =
      QFileInfo(QString::fromStdString(controls.ObjectFilePath)).fileName().toStdString();
  start.flashChecksum = m_engine.job().FlashSum;
  start.eepromChecksum = m_engine.job().EepSum;
  // Tells two programmers of one model apart (a pseudo-terminal has none).
  start.programmerSerial =
      QSerialPortInfo(QString::fromStdString(port)).serialNumber().toStdString();
  return start;
}

// Enters all chips of a round with one call, in the order of chips. The result is empty without a
// message when no journal is set, and empty after a report when the entry failed. Each id returned
// is closed through FinishChip.
std::optional<std::vector<journal::Journal::Started>> WindowJournal::BeginRound(
    const std::vector<RoundChip>& chips, bool numbered) {
  if (m_path.isEmpty()) return std::nullopt;
  std::string error;
  std::optional<std::vector<journal::Journal::Started>> started;
  if (ReadyToEnter(numbered, error)) {
    std::vector<journal::ChipStart> starts;
    for (const RoundChip& chip : chips) starts.push_back(StartOf(chip.port, chip.programmer));
    started = m_journal->BeginChips(starts, numbered, error);
  }
  if (!started) {
    EntryFailed(tr("%1 The round stops before its chips.").arg(QString::fromStdString(error)));
  }
  return started;
}

// The order matters: closing the old attempt may fail and drop m_journal, which is then opened
// again here, and SettleSequence needs it open.
bool WindowJournal::ReadyToEnter(bool numbered, std::string& error) {
  // A number reserved for a run that then did not start goes to no chip.
  if (m_attempt) FinishAttempt(journal::ChipResult::Failed, 0);
  return (m_journal || OpenJournal(error)) && (!numbered || SettleSequence(error));
}

void WindowJournal::EntryFailed(const QString& text) {
  // Opened afresh for the next run: a server that is back is used again.
  m_journal.reset();
  Report(text);
}

// Only looks at the next number and reserves nothing. Empty when the journal is not open, has no
// sequence yet or cannot be read.
std::optional<uint32_t> WindowJournal::NextSerial() {
  if (!m_journal) return std::nullopt;
  std::string error;
  const auto sequence = m_journal->CurrentSequence(error);
  if (!sequence) return std::nullopt;
  return sequence->next;
}

// The first operation after a reservation decides its fate: an automatic one claims it, and
// another kind closes it as failed. Later starts are ignored until the attempt is finished.
void WindowJournal::OperationStarted(const tarkon::OperationStarted& event) {
  if (!m_attempt || m_attemptStarted) return;
  if (event.automatic) {
    m_attemptStarted = true;
  } else {
    FinishAttempt(journal::ChipResult::Failed);  // the reserved chip's run never came
  }
}

void WindowJournal::ChipImageReady(const tarkon::ChipImageReady& event) {
  m_record.TakeImage(event);
}

// Operations that no reservation belongs to, such as manual ones, end here without a row.
void WindowJournal::OperationFinished(const tarkon::OperationFinished& event) {
  if (!m_attempt || !m_attemptStarted) return;
  FinishAttempt(m_record.EndAfter(event));
}

void WindowJournal::FinishAttempt(journal::ChipResult result, int resultCode) {
  FinishAttempt(m_record.End(result, resultCode));
}

// Needs m_attempt to be set. The attempt is cleared before the write, so it counts as over even
// when the journal cannot be written and is not closed twice.
void WindowJournal::FinishAttempt(const journal::ChipEnd& end) {
  const int64_t id = *m_attempt;
  m_attempt.reset();
  m_attemptStarted = false;
  FinishChip(id, end);
}

// Closes the row of a chip from either a single run or a round. On success the count and the page
// follow; on failure the journal is dropped, which makes the next entry open it afresh.
void WindowJournal::FinishChip(int64_t id, const journal::ChipEnd& end) {
  std::string error;
  if (m_journal && m_journal->FinishChip(id, end, error)) {
    ShowCount();
    if (m_page != nullptr) m_page->ChipEnded(id);
    return;
  }
  m_journal.reset();
  // Said once the engine's report has been handled; the next run's reservation stops it
  // until the journal can be written again.
  const QString text =
      tr("%1 The automatic run stops before the next chip.").arg(QString::fromStdString(error));
  // Report shows a message box, so it waits for the event loop instead of running inside the
  // engine's signal. Passing this as context cancels it if the object is gone by then.
  QTimer::singleShot(0, this, [this, text] { Report(text); });
}

void WindowJournal::Report(const QString& text) {
  m_presenter.AppendLog((QStringLiteral(">") + text).toStdString());
  m_presenter.Box(BoxKind::Information, text);
}

void WindowJournal::ShowCount() {
  m_countLabel->setVisible(!m_path.isEmpty());
  m_countLabel->setToolTip(m_path);
  if (m_path.isEmpty()) return;
  // Minus one stands for a count that could not be read and shows as a question mark, so that it
  // is not mistaken for zero passed chips.
  int passed = -1;
  if (m_journal) {
    // Counted by the store: a journal of years is not read row by row after every chip.
    std::string error;
    const auto figures = m_journal->ReadFigures({}, error);
    if (figures) passed = figures->passed;
  }
  m_countLabel->setText(passed >= 0 ? tr("日志合格数：%1").arg(passed) : tr("日志合格数：?"));
}

}  // namespace tarkon

/*
 * Drives one programmer of the station: it holds the link, an engine working on that link, and the
 * widgets that show how the engine is doing. Connect opens the port, and Tick then runs the
 * engine's timer and limits the wait for an answer. StartChip and StartDownload both go through
 * Start, which copies the editor's job and issues the command. While m_underWay is set, the
 * engine's signals are collected in m_record and m_finished; when the engine goes idle, FollowBusy
 * turns them into a state and emits ended. The station counts on hearing of that end through the
 * signal or through a false return from the start call.
 */
#include "gui/station/StationTile.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/Contrast.h"
#include "gui/ProgressGauge.h"
#include "gui/WindowPresenter.h"

namespace tarkon {
namespace {

// A programmer has this many 10 ms ticks to identify itself.
constexpr int kIdentifyTicks = 200;
// A tile's log keeps the lines of a shift, not of a year.
constexpr int kTileLogLines = 5000;

}  // namespace

// The engine is built on *m_link, so m_link has to be declared before m_engine in the class:
// members are initialised in declaration order, not in the order written here. The presenter's
// callback ends in AppendLog, which writes to m_log, so nothing may log before that widget is
// created further down.
StationTile::StationTile(StationPort port, std::unique_ptr<Link> link, QWidget* parent)
    : QFrame(parent),
      m_port(std::move(port)),
      m_presenter([this](std::string_view line) { AppendLog(line); }),
      m_link(std::move(link)),
      m_engine(*m_link, m_presenter, m_events) {
  setObjectName(QStringLiteral("StationTile"));
  setProperty("port", QString::fromStdString(m_port.label));
  setFrameShape(QFrame::StyledPanel);
  m_presenter.SetQuestionAnswerer([this](bool yes) { m_engine.AnswerQuestion(yes); });

  m_name = new QLabel(QString::fromStdString(m_port.label), this);
  m_name->setObjectName(QStringLiteral("TilePort"));
  m_name->setToolTip(QString::fromStdString(m_port.path));
  QFont bold = m_name->font();
  bold.setBold(true);
  m_name->setFont(bold);
  // The model on a line of its own, so that a long name never widens the tile.
  m_model = new QLabel(this);
  m_model->setObjectName(QStringLiteral("TileProgrammer"));
  // Ignored drops the label's own width from the layout; a name that does not fit is cut, and the
  // tool tip set on connection still gives it whole.
  m_model->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_stateLabel = new QLabel(this);
  m_stateLabel->setObjectName(QStringLiteral("TileState"));
  m_stateLabel->setAlignment(Qt::AlignCenter);
  m_stateLabel->setMargin(2);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("TileProgress"));
  m_progress->setValue(0);
  m_serialLabel = new QLabel(this);
  m_serialLabel->setObjectName(QStringLiteral("TileSerial"));
  m_counts = new QLabel(this);
  m_counts->setObjectName(QStringLiteral("TileCounts"));
  m_logButton = new QToolButton(this);
  m_logButton->setObjectName(QStringLiteral("TileLogButton"));
  m_logButton->setText(tr("日志..."));
  m_logButton->setToolTip(tr("这台编程器的日志"));
  m_reconnect = new QToolButton(this);
  m_reconnect->setObjectName(QStringLiteral("TileReconnect"));
  m_reconnect->setText(tr("重新连接"));
  m_reconnect->setToolTip(tr("编程器插回后再次连接"));
  m_reconnect->setVisible(false);
  connect(m_reconnect, &QToolButton::clicked, this, &StationTile::Connect);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setVerticalSpacing(2);
  layout->addWidget(m_name, 0, 0);
  layout->addWidget(m_stateLabel, 0, 1);
  layout->addWidget(m_model, 1, 0, 1, 2);
  layout->addWidget(m_progress, 2, 0, 1, 2);
  layout->addWidget(m_serialLabel, 3, 0, 1, 2);
  layout->addWidget(m_counts, 4, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_reconnect);
  buttons->addWidget(m_logButton);
  layout->addLayout(buttons, 4, 1);
  layout->setColumnStretch(0, 1);

  m_logDialog = new QDialog(this);
  m_logDialog->setObjectName(QStringLiteral("TileLogDialog"));
  m_logDialog->setWindowTitle(tr("日志：%1").arg(QString::fromStdString(m_port.label)));
  m_log = new QPlainTextEdit(m_logDialog);
  m_log->setObjectName(QStringLiteral("TileLog"));
  m_log->setReadOnly(true);
  // Beyond the limit the oldest lines drop out at the top, so logLines may not reach back to the
  // start.
  m_log->setMaximumBlockCount(kTileLogLines);
  auto* logLayout = new QVBoxLayout(m_logDialog);
  logLayout->addWidget(m_log);
  m_logDialog->resize(560, 360);
  connect(m_logButton, &QToolButton::clicked, this, &StationTile::ShowLog);

  connect(&m_events, &EngineSignals::programmerConnected, this,
          [this](const ProgrammerConnected& event) {
            m_programmer = event.model;
            m_model->setText(QString::fromStdString(event.model));
            m_model->setToolTip(m_model->text());
            SetState(TileState::Waiting);
          });
  connect(&m_events, &EngineSignals::programmerLost, this, [this] {
    // Only a loss during a run belongs to the chip's record; an idle programmer being unplugged
    // changes the state alone.
    if (m_underWay) m_record.lineDropped = true;
    SetState(TileState::Lost);
  });
  connect(&m_events, &EngineSignals::operationProgress, m_progress,
          [this](const OperationProgress& event) { ShowOperationProgress(*m_progress, event); });
  connect(&m_events, &EngineSignals::operationFinished, this,
          [this](const OperationFinished& event) {
            // The last result of a run replaces earlier ones. It has to arrive before the engine
            // reports idle: FollowBusy clears m_underWay, and a run without a result by then
            // counts as failed.
            if (m_underWay) m_finished = event;
          });
  connect(&m_events, &EngineSignals::chipImageReady, this, [this](const ChipImageReady& event) {
    if (m_underWay) m_record.TakeImage(event);
  });
  connect(&m_events, &EngineSignals::chipIdRead, this, [this](const ChipIdRead& event) {
    if (m_underWay) m_record.TakeChipId(event);
  });
  // No box asks about a difference here: the tile's log lists what the verification saw, and
  // the chip's row in the journal all of it, not only the first difference a box would show.
  connect(&m_events, &EngineSignals::differencesSeen, this, [this](const DifferencesSeen& event) {
    // Pads with zeros on the left: 0xA with 2 digits gives "0A", 0x8000 with 8 gives "00008000". A
    // value longer than the width is not cut.
    const auto hex = [](uint32_t value, int digits) {
      return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    };
    for (const DataDifference& d : event.differences) {
      AppendLog(tr(">差异：地址 0x%1，文件 0x%2，芯片 0x%3")
                    .arg(hex(d.address, 8), hex(d.expected, 2), hex(d.found, 2))
                    .toStdString());
    }
    // Replaces the list, so the record holds the differences of the latest event, while the log
    // keeps those of every event, run or no run.
    if (m_underWay) m_record.differences.assign(event.differences.begin(), event.differences.end());
  });
  connect(&m_events, &EngineSignals::busyChanged, this, &StationTile::FollowBusy);
  SetState(TileState::Connecting);
  ShowCounts();
  m_serialLabel->setText(tr("序列号：—"));
}

// The body runs before the members are destroyed, so the port closes while the engine using the
// link still exists.
StationTile::~StationTile() {
  if (m_link->IsOpen()) m_link->Close();
}

QString StationTile::stateText() const {
  switch (m_state) {
    case TileState::Connecting:
      return tr("连接中");
    case TileState::Waiting:
      return tr("等待");
    case TileState::Programming:
      return tr("编程中");
    case TileState::Passed:
      return tr("合格");
    case TileState::Failed:
      return tr("失败");
    case TileState::Lost:
      return tr("断开");
  }
  return {};
}

QStringList StationTile::logLines() const {
  const QString text = m_log->toPlainText();
  // Splitting an empty string would give a list with one empty line, so an empty log is answered
  // separately.
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void StationTile::AppendLog(std::string_view line) {
  const QString text = ToQString(line);
  m_log->appendPlainText(text);
  m_lastLine = text;
  // The station passes the lines of all tiles into one log, so this copy carries the port's label;
  // the tile's own log does without it.
  emit logLine(QStringLiteral("[%1] %2").arg(QString::fromStdString(m_port.label), text));
}

void StationTile::SetState(TileState state) {
  m_state = state;
  m_stateLabel->setText(stateText());
  // In words and in colour, the colour blended into the palette so that the words read on it.
  const QPalette palette = this->palette();
  const QColor base = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  QColor accent;
  switch (state) {
    case TileState::Programming:
      accent = QColor(0x20, 0x60, 0xD0);
      break;
    case TileState::Passed:
      accent = QColor(0x20, 0xA0, 0x40);
      break;
    case TileState::Failed:
      accent = QColor(0xD0, 0x20, 0x20);
      break;
    case TileState::Lost:
      accent = palette.color(QPalette::Mid);
      break;
    case TileState::Connecting:
    case TileState::Waiting:
      accent = base;
      break;
  }
  const QColor background = Tinted(accent, base, 0.6, text);
  m_stateLabel->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; }")
                                  .arg(background.name(), ReadableOn(background, text).name()));
  m_reconnect->setVisible(state == TileState::Lost);
  // A programmer lost in mid-round shows the button at once but disabled; FollowRound enables it
  // when the round is over.
  m_reconnect->setEnabled(!m_roundRunning);
}

void StationTile::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // The state's colour is blended into the palette: a new palette (a desktop's theme) gets it
  // blended anew.
  if (event->type() == QEvent::PaletteChange) SetState(m_state);
}

void StationTile::FollowRound(bool running) {
  m_roundRunning = running;
  m_reconnect->setEnabled(!running);
}

void StationTile::ShowCounts() {
  m_counts->setText(tr("合格 %1  失败 %2").arg(m_passed).arg(m_failed));
}

// Used by the station when it opens and by the reconnect button. The tick count starts again, so
// each attempt gets the full waiting time. The state is set before FormShow, so that a connection
// reported during that call is not overwritten by Connecting.
void StationTile::Connect() {
  if (m_roundRunning || m_engine.Busy()) return;
  m_identifyTicks = 0;
  SetState(TileState::Connecting);
  m_engine.SetPreferredPort(m_port.path);
  m_engine.FormShow();
  // The port would not open (the reason is in the log): nothing will answer on it.
  if (!m_link->IsOpen()) SetState(TileState::Lost);
}

// Passed and Failed count as present, so a tile can go straight into the next round.
bool StationTile::Present() const {
  return m_engine.job().DeviceConnected != 0 && !m_engine.Busy() && m_state != TileState::Lost;
}

// Both kinds of run share this, with the engine command passed as a member pointer. True means
// that ended will be emitted or already has been; false means it will not be for this call, and
// the station then reports the tile's end itself.
bool StationTile::Start(const Engine& editor, void (Engine::*command)(),
                        std::optional<uint32_t> serial) {
  if (!Present() || !m_engine.TakeJob(editor)) return false;
  // The number goes into this engine's copy of the job, as a journal puts it into the window's.
  if (serial) {
    m_engine.SetSerialNumber(*serial);
    m_serial = ToQString(m_engine.controls().SNEdit);
  }
  // Cleared, and m_underWay set, before the command: events may arrive within the call, and the
  // handlers drop them unless a run is under way.
  m_finished.reset();
  m_record = {};
  m_underWay = true;
  (m_engine.*command)();
  // Idle here has two meanings, told apart by m_underWay: FollowBusy has cleared it if the run
  // came and went, and it is still set if the engine never became busy. Programming is set only
  // after this, so it cannot cover the Passed or Failed of a run that ended within the call.
  if (!m_engine.Busy()) {
    if (!m_underWay) return true;  // it ended within the call, and said so
    // Refused before anything was sent (its reason is in the log).
    m_underWay = false;
    return false;
  }
  SetState(TileState::Programming);
  return true;
}

bool StationTile::StartChip(const Engine& editor, std::optional<uint32_t> serial,
                            std::optional<int64_t> attempt) {
  // Set before Start, because a run that ends within it already needs them: FollowBusy reads
  // m_chip, and the station reads the attempt when ended is emitted.
  m_chip = true;
  m_attempt = attempt;
  m_serial.clear();
  const bool started = Start(editor, &Engine::AutoSpdBtnClick, serial);
  m_serialLabel->setText(m_serial.isEmpty() ? tr("序列号：—") : tr("序列号：%1").arg(m_serial));
  return started;
}

bool StationTile::StartDownload(const Engine& editor) {
  m_chip = false;
  // A download has no journal entry, so the previous chip's attempt must not stay attached to the
  // tile.
  m_attempt.reset();
  return Start(editor, &Engine::SpdBtnDownLoadClick, std::nullopt);
}

void StationTile::FollowBusy(bool busy) {
  if (busy || !m_underWay) return;
  // Cleared first, so that a second idle report cannot count the chip twice, and so that Start can
  // see that the run has ended.
  m_underWay = false;
  const bool passed = m_finished && m_finished->outcome == OperationOutcome::Succeeded;
  // Downloads leave the counters alone; they count chips.
  if (m_chip) {
    if (passed) {
      ++m_passed;
    } else {
      ++m_failed;
    }
    ShowCounts();
  }
  // Lost outranks the result: replacing it would hide the reconnect button and make Present
  // overlook the lost programmer.
  if (m_state != TileState::Lost) SetState(passed ? TileState::Passed : TileState::Failed);
  // Why it failed, at a glance: the line that ended it.
  m_stateLabel->setToolTip(passed ? QString() : m_lastLine);
  // Comes last because the station's slot runs within this call and reads the tile's result and
  // record; it may also end the whole round.
  emit ended(this);
}

void StationTile::Tick() {
  m_engine.Timer1Timer();
  // The count advances only while connecting. At 10 ms a tick, 200 ticks give the programmer 2
  // seconds; an answer handled by the timer call above leaves Connecting first and stops the
  // count.
  if (m_state == TileState::Connecting && ++m_identifyTicks >= kIdentifyTicks) {
    // The engine would wait for ever: a port without a programmer is none of the station's.
    AppendLog(tr(">编程器未应答。").toStdString());
    m_engine.Disconnect();
    SetState(TileState::Lost);
  }
}

void StationTile::RequestStop() {
  // Only passes the request on; the tile's run ends when the engine goes idle and FollowBusy hears
  // of it.
  m_engine.RequestStop();
}

void StationTile::ShowLog() {
  // Shown without blocking, so the round and the other tiles go on; the next two calls bring a
  // dialog that is already open to the front.
  m_logDialog->show();
  m_logDialog->raise();
  m_logDialog->activateWindow();
}

}  // namespace tarkon

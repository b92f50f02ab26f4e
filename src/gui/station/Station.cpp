#include "gui/station/Station.h"

#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>
#include <algorithm>

#include "core/base/ControlNames.h"
#include "core/engine/Engine.h"
#include "gui/WindowPresenter.h"
#include "gui/journal/WindowJournal.h"

namespace tarkon {
namespace {

// As many tiles side by side as the panel's width takes at this width each.
constexpr int kTileWidth = 180;

// The tiles' scroll area, which lays them out again when its width changes.
class TilePanel : public QScrollArea {
 public:
  explicit TilePanel(std::function<void()> resized) : m_resized(std::move(resized)) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    m_resized();
  }

 private:
  std::function<void()> m_resized;
};

}  // namespace

Station::Station(Engine& editor, WindowPresenter& presenter, WindowJournal& journal,
                 StationLinks links, QObject* parent)
    : QObject(parent),
      m_editor(editor),
      m_presenter(presenter),
      m_journal(journal),
      m_links(std::move(links)) {
  // Told through a guard: the window may take the panel down after the station.
  m_panel = new TilePanel([station = QPointer<Station>(this)] {
    if (station) station->LayOutTiles();
  });
  m_panel->setObjectName(QStringLiteral("StationPanel"));
  m_panel->setWidgetResizable(true);
  m_panel->setFrameShape(QFrame::NoFrame);
  m_grid = new QWidget(m_panel);
  m_grid->setObjectName(QStringLiteral("StationTiles"));
  m_layout = new QGridLayout(m_grid);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_panel->setWidget(m_grid);
  // The tiles flow into the width there is: the panel scrolls down, never sideways.
  m_panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

Station::~Station() = default;

void Station::Open(const std::vector<StationPort>& ports) {
  Close();
  for (const StationPort& port : ports) {
    auto* tile = new StationTile(port, m_links.make(port), m_grid);
    m_links.attach(tile->link(), tile->engine());
    tile->engine().SetLanguage(m_editor.language());
    connect(tile, &StationTile::ended, this, &Station::TileEnded);
    connect(tile, &StationTile::logLine, this,
            [this](const QString& line) { m_presenter.AppendLog(line.toStdString()); });
    m_tiles.push_back(tile);
  }
  LayOutTiles();
  for (StationTile* tile : m_tiles) tile->Connect();
}

void Station::Close() {
  if (m_running) return;
  for (StationTile* tile : m_tiles) delete tile;  // closes its port
  m_tiles.clear();
  m_columns = 0;
}

void Station::LayOutTiles() {
  if (m_tiles.empty()) return;
  const int fit = std::max(1, m_panel->viewport()->width() / kTileWidth);
  const int columns = std::min(fit, static_cast<int>(m_tiles.size()));
  if (columns == m_columns && m_layout->count() == static_cast<int>(m_tiles.size())) return;
  m_columns = columns;
  for (StationTile* tile : m_tiles) m_layout->removeWidget(tile);
  for (int row = 0; row < m_layout->rowCount(); ++row) m_layout->setRowStretch(row, 0);
  for (int column = 0; column < m_layout->columnCount(); ++column) {
    m_layout->setColumnStretch(column, 0);
  }
  for (std::size_t i = 0; i < m_tiles.size(); ++i) {
    m_layout->addWidget(m_tiles[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
  }
  for (int column = 0; column < columns; ++column) m_layout->setColumnStretch(column, 1);
  // The tiles keep their height; what is left stays below them.
  m_layout->setRowStretch(static_cast<int>((m_tiles.size() + columns - 1) / columns), 1);
}

StationTile* Station::Tile(const std::string& label) const {
  const auto found = std::find_if(m_tiles.begin(), m_tiles.end(), [&label](StationTile* tile) {
    return tile->port().label == label;
  });
  return found != m_tiles.end() ? *found : nullptr;
}

std::vector<StationTile*> Station::PresentTiles() const {
  std::vector<StationTile*> present;
  for (StationTile* tile : m_tiles) {
    if (tile->Present()) present.push_back(tile);
  }
  return present;
}

bool Station::ReadyForRound() {
  if (!m_editor.JobReady(true)) return false;
  if (PresentTiles().empty()) {
    m_presenter.ShowInformation(m_editor.Tr(kConnectProgrammer));
    return false;
  }
  // Settings that hold no number stop the round once, before any tile is asked.
  if (!m_editor.CollectSettings()) return false;
  // Consent belongs to the option bytes: asked once for them, before anything is sent, and
  // every tile's copy of the job carries it.
  return m_editor.ConfirmPermanentLock([this](const std::string& question) {
    return m_presenter.Box(BoxKind::OkCancel, ToQString(question));
  });
}

std::vector<uint32_t> Station::TakeSerials(std::size_t count) {
  // The number and step as the editor collected them for the round; a number typed since the
  // last round starts the sequence afresh from it.
  const JobState& job = m_editor.job();
  if (!m_serials || job.SnValue != m_serialShown || m_serials->step() != job.SnIncrement) {
    m_serials.emplace(job.SnValue, job.SnIncrement);
  }
  std::vector<uint32_t> numbers;
  for (std::size_t i = 0; i < count; ++i) numbers.push_back(m_serials->Take());
  return numbers;
}

void Station::StartRound() {
  if (m_running || m_tiles.empty()) return;
  m_presenter.SetFocus(control::PanelBtns);  // finishes an edit in progress first
  if (!ReadyForRound()) return;
  const std::vector<StationTile*> tiles = PresentTiles();
  const Controls& controls = m_editor.controls();
  const bool numbered = controls.ChkBoxPCSN && controls.CheckBoxSN;
  m_roundSerials.assign(tiles.size(), std::nullopt);
  std::vector<std::optional<int64_t>> attempts(tiles.size());
  if (!m_journal.path().isEmpty()) {
    // Every chip of the round is entered, and numbered, before any data goes out.
    std::vector<WindowJournal::RoundChip> chips;
    for (StationTile* tile : tiles) chips.push_back({tile->port().path, tile->programmer()});
    const auto started = m_journal.BeginRound(chips, numbered);
    if (!started) return;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      attempts[i] = (*started)[i].id;
      m_roundSerials[i] = (*started)[i].serial;
    }
  } else if (numbered) {
    const std::vector<uint32_t> serials = TakeSerials(tiles.size());
    m_roundSerials.assign(serials.begin(), serials.end());
  }
  ++m_rounds;
  m_presenter.AppendLog(
      tr(">工位：第 %1 轮，%2 台编程器").arg(m_rounds).arg(tiles.size()).toStdString());
  Begin(Kind::Chips, tiles);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (!tiles[i]->StartChip(m_editor, m_roundSerials[i], attempts[i])) TileEnded(tiles[i]);
  }
}

void Station::StartDownload() {
  if (m_running || m_tiles.empty()) return;
  m_presenter.SetFocus(control::PanelBtns);
  if (!ReadyForRound()) return;
  const std::vector<StationTile*> tiles = PresentTiles();
  m_roundSerials.assign(tiles.size(), std::nullopt);
  m_presenter.AppendLog(tr(">工位：下载到 %1 台编程器").arg(tiles.size()).toStdString());
  Begin(Kind::Download, tiles);
  for (StationTile* tile : tiles) {
    if (!tile->StartDownload(m_editor)) TileEnded(tile);
  }
}

void Station::Begin(Kind kind, const std::vector<StationTile*>& tiles) {
  m_kind = kind;
  m_round = tiles;
  m_endedInRound = 0;
  m_roundPassed = 0;
  m_running = true;
  for (StationTile* tile : m_tiles) tile->FollowRound(true);
  emit roundProgress({Operation::Program, 0, static_cast<int>(tiles.size()), false});
  // From here to the last tile's end the job is the round's.
  m_editor.HoldJob(true);
}

void Station::TileEnded(StationTile* tile) {
  const auto at = std::find(m_round.begin(), m_round.end(), tile);
  if (!m_running || at == m_round.end()) return;
  const auto& finished = tile->finished();
  const bool passed = finished && finished->outcome == OperationOutcome::Succeeded;
  if (passed) ++m_roundPassed;
  if (m_kind == Kind::Chips) {
    const std::optional<uint32_t> serial =
        m_roundSerials[static_cast<std::size_t>(at - m_round.begin())];
    if (tile->attempt()) {
      // A chip whose run never came (refused at its start) counts as failed, its number void.
      m_journal.FinishChip(*tile->attempt(), tile->record().EndAfter(finished));
    } else if (serial && !passed && m_serials) {
      m_serials->GiveBack(*serial);
    }
    if (passed) m_editor.SetOnlineCount(m_editor.job().OnlineCount + 1);
  }
  ++m_endedInRound;
  emit roundProgress({Operation::Program, static_cast<int>(m_endedInRound),
                      static_cast<int>(m_round.size()),
                      static_cast<int>(m_endedInRound) > m_roundPassed});
  if (m_endedInRound == m_round.size()) EndRound();
}

void Station::EndRound() {
  m_running = false;
  const int failed = static_cast<int>(m_round.size()) - m_roundPassed;
  if (m_kind == Kind::Chips) {
    m_presenter.AppendLog(
        tr(">工位：本轮 %1 合格，%2 失败").arg(m_roundPassed).arg(failed).toStdString());
    const Controls& controls = m_editor.controls();
    if (controls.ChkBoxPCSN && controls.CheckBoxSN) {
      // The field shows the number the next round hands out first.
      const std::optional<uint32_t> next =
          !m_journal.path().isEmpty()
              ? m_journal.NextSerial()
              : (m_serials ? std::optional(m_serials->Next()) : std::nullopt);
      if (next) {
        m_editor.SetSerialNumber(*next);
        m_serialShown = *next;
      }
    }
  } else {
    m_presenter.AppendLog(
        tr(">工位：下载完成 %1 台，失败 %2 台").arg(m_roundPassed).arg(failed).toStdString());
  }
  m_round.clear();
  for (StationTile* tile : m_tiles) tile->FollowRound(false);
  // Last: whoever follows the job's hold sees the round's work done.
  m_editor.HoldJob(false);
  emit roundFinished();
}

void Station::RequestStop() {
  for (StationTile* tile : m_round) tile->RequestStop();
}

void Station::Tick() {
  for (StationTile* tile : m_tiles) tile->Tick();
}

}  // namespace tarkon

// The station view: several programmers in one window. The window's engine stays the editor of
// the one job (chip, files, options, serial-number settings); each programmer has a tile with
// an engine of its own, which takes a copy of that job at the start of each round. A round puts
// a chip on every programmer present; they run side by side, and a fault stays in its tile.
// Serial numbers come from the production journal when one is set (reserved for the whole
// round in one transaction), else from one sequence the tiles share. While a round runs the
// editor holds the job, so nothing changes it, its chip or the link until every tile is done.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Link.h"
#include "core/base/SerialSequence.h"
#include "gui/station/StationTile.h"

class QGridLayout;
class QScrollArea;
class QWidget;

namespace tarkon {

class Engine;
class WindowJournal;
class WindowPresenter;

// How a tile reaches its programmer: the link to a port, and the wiring that hands what
// arrives on it (bytes, receive errors, a hang-up) to the tile's engine.
struct StationLinks {
  std::function<std::unique_ptr<Link>(const StationPort& port)> make;
  std::function<void(Link& link, Engine& engine)> attach;
};

class Station : public QObject {
  Q_OBJECT

 public:
  Station(Engine& editor, WindowPresenter& presenter, WindowJournal& journal, StationLinks links,
          QObject* parent = nullptr);
  ~Station() override;

  // The tiles, in a scroll area the window places.
  QScrollArea* panel() const { return m_panel; }
  // A tile for each port, each connecting to its programmer.
  void Open(const std::vector<StationPort>& ports);
  // Every tile closed, its port released. Not during a round.
  void Close();
  bool open() const { return !m_tiles.empty(); }
  const std::vector<StationTile*>& tiles() const { return m_tiles; }
  StationTile* Tile(const std::string& label) const;
  // A round (chips or a download) is under way on some tile.
  bool running() const { return m_running; }

  // The automatic run on every programmer present; ignored while a round runs.
  void StartRound();
  // The job downloaded into every programmer present.
  void StartDownload();
  // Ends every tile's operation after the request in flight (closing the window, a signal).
  void RequestStop();
  // Timer1's tick, for every tile.
  void Tick();

 signals:
  void roundFinished();
  // The round as a whole, for the window's gauge: the tiles done out of the round's, red once
  // one of them failed.
  void roundProgress(const tarkon::OperationProgress& progress);

 private:
  enum class Kind { Chips, Download };
  // What a round needs of the job before anything is sent: a chip, the data, readable settings,
  // programmers, and the level-2 consent for the option bytes. False after saying why.
  bool ReadyForRound();
  void Begin(Kind kind, const std::vector<StationTile*>& started);
  void TileEnded(StationTile* tile);
  void EndRound();
  std::vector<StationTile*> PresentTiles() const;
  // Numbers for the round's chips from the station's own sequence (no journal).
  std::vector<uint32_t> TakeSerials(std::size_t count);
  void LayOutTiles();

  Engine& m_editor;
  WindowPresenter& m_presenter;
  WindowJournal& m_journal;
  StationLinks m_links;
  QScrollArea* m_panel = nullptr;  // owned by the window it is placed in
  QWidget* m_grid = nullptr;       // owned by m_panel
  QGridLayout* m_layout = nullptr;
  int m_columns = 0;
  std::vector<StationTile*> m_tiles;                    // owned by m_grid
  std::vector<StationTile*> m_round;                    // the tiles of the round under way
  std::vector<std::optional<uint32_t>> m_roundSerials;  // their numbers, from the sequence
  std::size_t m_endedInRound = 0;
  int m_roundPassed = 0;
  Kind m_kind = Kind::Chips;
  bool m_running = false;
  int m_rounds = 0;
  std::optional<SerialSequence> m_serials;
  uint32_t m_serialShown = 0;  // the number the field showed after the last round
};

}  // namespace tarkon

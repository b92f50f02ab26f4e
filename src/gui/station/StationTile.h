// One programmer of the station: its own engine, link and log, and the tile that shows it (its
// port and name, a state in colour and words, its own progress, the serial number its chip got,
// and its count of passed and failed chips). The tile's engine runs a copy of the window's job,
// taken at the start of each round.
#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/base/Link.h"
#include "core/engine/Engine.h"
#include "gui/EngineSignals.h"
#include "gui/journal/ChipRecord.h"
#include "gui/station/TilePresenter.h"

class QDialog;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace tarkon {

// A port of the station: the name its lines and tile carry ("ttyACM0", "sim2") and its path.
struct StationPort {
  std::string label;
  std::string path;
};

enum class TileState { Connecting, Waiting, Programming, Passed, Failed, Lost };

class StationTile : public QFrame {
  Q_OBJECT

 public:
  StationTile(StationPort port, std::unique_ptr<Link> link, QWidget* parent = nullptr);
  ~StationTile() override;

  Engine& engine() { return m_engine; }
  EngineSignals& events() { return m_events; }
  Link& link() { return *m_link; }
  const StationPort& port() const { return m_port; }
  TileState state() const { return m_state; }
  QString stateText() const;
  int passed() const { return m_passed; }
  int failed() const { return m_failed; }
  // The serial number the tile's last chip got, as written into it (empty: none).
  const QString& serialText() const { return m_serial; }
  const std::string& programmer() const { return m_programmer; }
  QStringList logLines() const;
  ChipRecord& record() { return m_record; }
  // The journal's row of the chip under way, when one is recorded.
  std::optional<int64_t> attempt() const { return m_attempt; }
  // The last operation that ended on this tile (its outcome and result code).
  const std::optional<OperationFinished>& finished() const { return m_finished; }

  // Opens the port and asks the programmer to identify itself (it has 2 s to answer).
  void Connect();
  // A programmer answered on the port and nothing runs on it: a round gives it a chip.
  bool Present() const;
  // Starts the round's chip (the automatic run) on a copy of the editor's job, numbered with
  // serial when given. False when it did not start (the reason is in its log).
  bool StartChip(const Engine& editor, std::optional<uint32_t> serial,
                 std::optional<int64_t> attempt);
  // Downloads the editor's job into the programmer.
  bool StartDownload(const Engine& editor);
  bool UnderWay() const { return m_underWay; }
  void Tick();
  void RequestStop();
  // While a round runs no tile connects anew: the round's links stay as they are.
  void FollowRound(bool running);
  // The tile's log, in a window of its own.
  void ShowLog();
  QDialog* logWindow() const { return m_logDialog; }

 signals:
  // What the tile started has ended: the state, counts and record are final.
  void ended(tarkon::StationTile* tile);
  // A line of its log, with its port in front, for the window's log.
  void logLine(const QString& line);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void AppendLog(std::string_view line);
  void SetState(TileState state);
  void FollowBusy(bool busy);
  void ShowCounts();
  bool Start(const Engine& editor, void (Engine::*command)(), std::optional<uint32_t> serial);

  StationPort m_port;
  TilePresenter m_presenter;
  EngineSignals m_events;
  std::unique_ptr<Link> m_link;
  Engine m_engine;
  QLabel* m_name = nullptr;
  QLabel* m_model = nullptr;
  QLabel* m_stateLabel = nullptr;
  QProgressBar* m_progress = nullptr;
  QLabel* m_serialLabel = nullptr;
  QLabel* m_counts = nullptr;
  QToolButton* m_logButton = nullptr;
  QToolButton* m_reconnect = nullptr;  // shown while its programmer is lost
  QDialog* m_logDialog = nullptr;      // owned by the tile
  QPlainTextEdit* m_log = nullptr;
  TileState m_state = TileState::Connecting;
  std::string m_programmer;
  QString m_serial;
  QString m_lastLine;  // of its log
  int m_passed = 0;
  int m_failed = 0;
  int m_identifyTicks = 0;
  bool m_underWay = false;
  bool m_chip = false;  // what is under way is a chip (not a download)
  bool m_roundRunning = false;
  std::optional<int64_t> m_attempt;
  std::optional<OperationFinished> m_finished;
  ChipRecord m_record;
};

}  // namespace tarkon

// The window's production journal. Chosen (or created) in the File menu and remembered in the
// window's settings; while one is set every automatic run is recorded in it, the chip's online
// serial number is reserved there before its data is sent (never handed out twice, also across
// processes and crashes), and StatusBar1 shows the journal's count of passed chips beside the
// online counter. A journal that cannot be written stops the next automatic run with a box.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/EngineEvents.h"
#include "gui/journal/ChipRecord.h"
#include "journal/ProductionJournal.h"

class QAction;
class QLabel;
class QMainWindow;
class QTabWidget;

namespace tarkon {

class Engine;
class EngineSignals;
class ProductionPage;
class WindowPresenter;

class WindowJournal : public QObject {
  Q_OBJECT

 public:
  // Listens to the engine's events: a row describes its chip from what the engine reported.
  WindowJournal(QMainWindow& window, Engine& engine, EngineSignals& events,
                WindowPresenter& presenter, QString settingsFile);
  ~WindowJournal() override;

  // The File menu's items: a file dialog for the journal, a PostgreSQL server's connection
  // string, the end of recording, and whether an STM32 chip's unique ID is recorded (kept in
  // the settings; read after each chip of an automatic run, with or without a journal).
  void ChooseJournal1Click();
  void ChooseServerJournal1Click();
  void StopJournal1Click();
  // The journal recorded into (empty: none).
  const QString& path() const { return m_path; }
  // The "生产" page of ViewPageCtrl, shown while a journal is set.
  ProductionPage* page() const { return m_page; }

  // An automatic run is about to start: its chip is entered and its number reserved. False,
  // after a box that says why: the run must not start.
  bool AutomaticRunStarting();

  // A station's round: one chip for each programmer given (its port and model), entered in
  // one transaction and, when numbered, given the next numbers in that order. Nothing, after a
  // box that says why, when the journal cannot be written: no chip of the round may start.
  struct RoundChip {
    std::string port;
    std::string programmer;
  };
  std::optional<std::vector<journal::Journal::Started>> BeginRound(
      const std::vector<RoundChip>& chips, bool numbered);
  // A chip has ended (its row, and the count beside the counter); a journal that cannot take it
  // stops the next run. A station's round records each of its chips here.
  void FinishChip(int64_t id, const journal::ChipEnd& end);
  // The number the journal hands out next, once its sequence is seeded.
  std::optional<uint32_t> NextSerial();

 private:
  void OperationStarted(const tarkon::OperationStarted& event);
  void OperationFinished(const tarkon::OperationFinished& event);
  void ChipImageReady(const tarkon::ChipImageReady& event);
  void SetJournal(const QString& path);
  // Records into the journal at path (a file or a connection string) from the next run on,
  // once it opens; a box says why it does not.
  void UseJournal(const QString& path);
  bool RefusedDuringRun();
  static bool IsServer(const QString& location);
  // A sentence of the journal's that stops the runs: in the log and in a box.
  void Report(const QString& text);
  bool OpenJournal(std::string& error);
  bool SettleSequence(std::string& error);
  // Before chips are entered: the journal open, its sequence settled when numbered.
  bool ReadyToEnter(bool numbered, std::string& error);
  // The chips could not be entered: the text says why and what stops.
  void EntryFailed(const QString& text);
  // What a chip's row starts with: the job as the window's engine holds it, on that port.
  journal::ChipStart StartOf(const std::string& port, const std::string& programmer) const;
  void FinishAttempt(journal::ChipResult result, int resultCode = 0);
  void FinishAttempt(const journal::ChipEnd& end);
  bool RunUnderWay() const;
  void ShowCount();

  QMainWindow& m_window;
  Engine& m_engine;
  WindowPresenter& m_presenter;
  QString m_settingsFile;
  QString m_path;
  std::unique_ptr<journal::Journal> m_journal;
  std::string m_programmer;          // the model the connected programmer reported
  QLabel* m_countLabel = nullptr;    // owned by StatusBar1
  QAction* m_stopItem = nullptr;     // owned by the File menu
  QTabWidget* m_pages = nullptr;     // ViewPageCtrl
  ProductionPage* m_page = nullptr;  // owned by ViewPageCtrl
  std::optional<int64_t> m_attempt;  // the chip whose number is reserved
  bool m_attemptStarted = false;
  ChipRecord m_record;  // what the engine reported of the chip under way
};

}  // namespace tarkon

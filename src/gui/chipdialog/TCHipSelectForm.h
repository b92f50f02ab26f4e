// The chip selection dialog. It shows the catalogue of the family in the job's
// ChipDialogFamily and writes a confirmed choice into the job at once (SeriesCode, FlashSizeKB,
// EepSize, ChipIndex), also on a double click in the chip list, which leaves the dialog open.
//
// Contract with the main window (DevButtonClick):
//   1. set engine.job().ChipDialogFamily (1 for STM32, else 0) and call exec();
//   2. on Accepted: engine.ApplyChipDialogChoice(SeriesPosition(), ChipPosition(),
//      SelectedChipText().toStdString()). It writes the same values again, puts the name into
//      MCUNameEdit (running the chip change when the name differs) and sets lbFlashSize and
//      lbEEPSize;
//   3. on Rejected nothing more: values written by a double click stay, MCUNameEdit and
//      ChipSelected are untouched.
// Every opening starts afresh on the first series and its first chip, with an empty filter.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "core/chips/ChipSelection.h"

namespace Ui {
class TCHipSelectForm;
}

namespace tarkon {

class Engine;

class TCHipSelectForm : public QDialog {
  Q_OBJECT

 public:
  TCHipSelectForm(Engine& engine, QWidget* parent = nullptr);
  ~TCHipSelectForm() override;

  // The text of EditSelChip: the highlighted chip's name, or what the user typed.
  QString SelectedChipText() const;
  // Catalogue positions of the highlighted series and chip; -1 when nothing is highlighted.
  int SeriesPosition() const;
  int ChipPosition() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void ListBoxSeriesClick();
  void ListBoxChipsClick();
  void BitBtnOKClick();
  void EditFilterChange();

  void FillSeriesList();
  // Says so when the filter names chips of the other family only.
  void ShowOtherFamilyHint();
  bool ChipMatches(const ChipSeries& series, std::string_view chip) const;
  bool SeriesMatches(const ChipSeries& series) const;

  std::unique_ptr<Ui::TCHipSelectForm> m_ui;
  Engine& m_engine;
  ChipSelectDialogModel m_model;
};

}  // namespace tarkon

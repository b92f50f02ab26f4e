// The bytes the last comparison found to differ on the chip, marked in the hexadecimal views
// (flash in HexViewer, EEPROM or OTP in EEPDataView), counted in the status bar and walked one
// by one (F6, Shift+F6). The marks stay until the next operation starts or a file is loaded, or
// a view is laid out anew.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/base/EngineEvents.h"

class QLabel;
class QTabWidget;
class QTableView;
class QWidget;

namespace tarkon {

class EngineSignals;
class HexViewModel;

class DifferenceMarks : public QObject {
  Q_OBJECT

 public:
  // A view with its model and the page of ViewPageCtrl it sits on.
  struct View {
    QTableView* table;
    HexViewModel* model;
    QWidget* page;
  };

  DifferenceMarks(EngineSignals& events, View flash, View eep, QTabWidget& pages, QLabel& status,
                  QObject* parent);

  std::size_t count() const { return m_all.size(); }
  // Selects the next (previous) difference in address order, flash first, after the last one
  // the first again; its page comes to the front.
  void Next();
  void Previous();

 signals:
  // There are marks (true) or none any more.
  void marksChanged(bool any);

 private:
  void Mark(const DifferencesSeen& seen);
  void Clear();
  void GoTo(std::size_t position);
  void ShowStatus();
  const View& ViewOf(const DataDifference& difference) const;

  View m_flash;
  View m_eep;
  QTabWidget& m_pages;
  QLabel& m_status;
  std::vector<DataDifference> m_all;  // flash, then EEPROM or OTP, each by address
  bool m_wholeChip = false;
  std::optional<std::size_t> m_current;
};

}  // namespace tarkon

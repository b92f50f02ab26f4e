// The five option pages put into their tabs of the main window, kept in step with the image:
// every page refresh the engine shows reaches its page (captions, marks), and after a read of
// option bytes the page shows what the chip holds and marks later edits against it. A palette
// set while the window is open (another style, a desktop switching to dark) reaches the pages'
// colours.
#pragma once

#include <QObject>
#include <array>

#include "core/base/EngineEvents.h"
#include "gui/options/OptionPageForm.h"

namespace tarkon {

class Engine;
class EngineSignals;
class WindowPresenter;

class OptionPages : public QObject {
  Q_OBJECT

 public:
  // Fills the tabs TabSheetOpt, TabSheetOptL, TabShtOptSTM32, TabSheetOpt32F2xx and
  // TabSheetOpt32L15xx of window; owned by window.
  OptionPages(QWidget& window, Engine& engine, EngineSignals& events, WindowPresenter& presenter);

  OptionPageForm& Form(OptionPage page) { return *m_forms[static_cast<std::size_t>(page)]; }
  const ChipOptionBytes& chip() const { return m_chip; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OptionBytesRead();

  Engine& m_engine;
  OptionPage m_shown = OptionPage::Stm8S;  // the page the engine refreshed last
  ChipOptionBytes m_chip;
  std::array<OptionPageForm*, 5> m_forms{};
};

}  // namespace tarkon

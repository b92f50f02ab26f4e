#include "gui/options/OptionPages.h"

#include <QEvent>
#include <QScrollArea>

#include "core/base/ControlNames.h"
#include "core/engine/Engine.h"
#include "core/options/OptionMarks.h"
#include "gui/EngineSignals.h"
#include "gui/WindowPresenter.h"
#include "gui/options/Stm32F1OptionForm.h"
#include "gui/options/Stm32F2OptionForm.h"
#include "gui/options/Stm32L1OptionForm.h"
#include "gui/options/Stm8LOptionForm.h"
#include "gui/options/Stm8SOptionForm.h"

namespace tarkon {
namespace {

// The page into the scroll area of its tab (the window's form holds one per option tab), which
// scrolls it when the window is smaller than the page.
void PutIntoTab(QWidget& window, const char* tab, QWidget* form) {
  auto* scroll =
      window.findChild<QScrollArea*>(QString::fromLatin1(tab) + QStringLiteral("Scroll"));
  if (scroll == nullptr) return;
  form->setContentsMargins(6, 6, 6, 6);
  scroll->setWidget(form);
}

}  // namespace

OptionPages::OptionPages(QWidget& window, Engine& engine, EngineSignals& events,
                         WindowPresenter& presenter)
    : QObject(&window), m_engine(engine) {
  m_forms = {new Stm8SOptionForm(engine, presenter, m_chip),
             new Stm8LOptionForm(engine, presenter, m_chip),
             new Stm32F1OptionForm(engine, presenter, m_chip),
             new Stm32F2OptionForm(engine, presenter, m_chip),
             new Stm32L1OptionForm(engine, presenter, m_chip)};
  PutIntoTab(window, control::TabSheetOpt, m_forms[0]);
  PutIntoTab(window, control::TabSheetOptL, m_forms[1]);
  PutIntoTab(window, control::TabShtOptSTM32, m_forms[2]);
  PutIntoTab(window, control::TabSheetOpt32F2xx, m_forms[3]);
  PutIntoTab(window, control::TabSheetOpt32L15xx, m_forms[4]);

  window.installEventFilter(this);
  presenter.SetOptionPageHandler([this](OptionPage page) {
    m_shown = page;
    Form(page).Refreshed();
  });
  connect(&events, &EngineSignals::operationFinished, this, [this](const OperationFinished& event) {
    if (event.operation == Operation::ReadOptions && event.outcome == OperationOutcome::Succeeded) {
      OptionBytesRead();
    }
  });
}

bool OptionPages::eventFilter(QObject* watched, QEvent* event) {
  // The window takes a new palette, but the pages, which carry a style sheet, are not given it.
  if (event->type() == QEvent::PaletteChange) {
    for (OptionPageForm* form : m_forms) form->FollowPalette();
  }
  return QObject::eventFilter(watched, event);
}

void OptionPages::OptionBytesRead() {
  const JobState& job = m_engine.job();
  const bool stm8 = m_engine.controls().RadioButtonSTM8x;
  m_chip.valid = true;
  m_chip.stm8Family = stm8;
  m_chip.seriesCode = job.SeriesCode;
  m_chip.chipIndex = job.ChipIndex;
  m_chip.bytes = job.OptionImage;
  m_chip.read = OptionReadBackBytes(job, stm8);
  // The engine has shown the bytes read; the page marks later edits against them.
  Form(m_shown).Refreshed();
}

}  // namespace tarkon

// The STM32F0/F1/W option page (TabShtOptSTM32): the table's rows plus the 48 bit panels of
// Data 0/1 and WRP0-3. Pressing a panel selects it; the popup items "0" and "1" then change
// that bit of its byte. A left click flips the bit, and a panel in focus takes the keys 0 and 1.
#pragma once

#include <QObject>
#include <memory>

#include "gui/options/OptionPageForm.h"

namespace Ui {
class Stm32F1OptionForm;
}

namespace tarkon {

class Stm32F1OptionForm : public OptionPageForm {
  Q_OBJECT

 public:
  Stm32F1OptionForm(Engine& engine, WindowPresenter& presenter, const ChipOptionBytes& chip,
                    QWidget* parent = nullptr);
  ~Stm32F1OptionForm() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyBit(bool set);

  std::unique_ptr<Ui::Stm32F1OptionForm> m_ui;
  // SelectedBitGroup and SelectedBitMask: the panel pressed last.
  int m_selectedGroup = 0;
  uint8_t m_selectedMask = 0;
};

}  // namespace tarkon

// The STM8L option page (TabSheetOptL) for the STM8L101 and the other STM8L lines: the table's
// rows plus three spin edits (user boot code, data-EEPROM size, brown-out threshold).
#pragma once

#include <memory>

#include "gui/options/OptionPageForm.h"

namespace Ui {
class Stm8LOptionForm;
}

namespace tarkon {

class Stm8LOptionForm : public OptionPageForm {
  Q_OBJECT

 public:
  Stm8LOptionForm(Engine& engine, WindowPresenter& presenter, const ChipOptionBytes& chip,
                  QWidget* parent = nullptr);
  ~Stm8LOptionForm() override;

 private:
  std::unique_ptr<Ui::Stm8LOptionForm> m_ui;
};

}  // namespace tarkon

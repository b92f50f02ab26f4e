// The STM32L1 option page (TabSheetOpt32L15xx): the table's lists plus the twelve typed WRP
// byte fields, each stored with its complement as it is typed.
#pragma once

#include <memory>

#include "gui/options/OptionPageForm.h"

namespace Ui {
class Stm32L1OptionForm;
}

namespace tarkon {

class Stm32L1OptionForm : public OptionPageForm {
  Q_OBJECT

 public:
  Stm32L1OptionForm(Engine& engine, WindowPresenter& presenter, const ChipOptionBytes& chip,
                    QWidget* parent = nullptr);
  ~Stm32L1OptionForm() override;

 private:
  std::unique_ptr<Ui::Stm32L1OptionForm> m_ui;
};

}  // namespace tarkon

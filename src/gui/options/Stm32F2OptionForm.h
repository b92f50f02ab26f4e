// The STM32F2/F4 option page (TabSheetOpt32F2xx): the table's lists plus the twelve sector
// write-protection boxes of bytes 8 and 9.
#pragma once

#include <memory>

#include "gui/options/OptionPageForm.h"

namespace Ui {
class Stm32F2OptionForm;
}

namespace tarkon {

class Stm32F2OptionForm : public OptionPageForm {
  Q_OBJECT

 public:
  Stm32F2OptionForm(Engine& engine, WindowPresenter& presenter, const ChipOptionBytes& chip,
                    QWidget* parent = nullptr);
  ~Stm32F2OptionForm() override;

 private:
  std::unique_ptr<Ui::Stm32F2OptionForm> m_ui;
};

}  // namespace tarkon

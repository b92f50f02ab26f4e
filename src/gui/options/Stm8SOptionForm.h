// The STM8S/STM8A option page (TabSheetOpt): the table's rows plus the user boot code spin
// edit and the TMU key fields, which the sums read before the image is used.
#pragma once

#include <memory>

#include "gui/options/OptionPageForm.h"

namespace Ui {
class Stm8SOptionForm;
}

namespace tarkon {

class Stm8SOptionForm : public OptionPageForm {
  Q_OBJECT

 public:
  Stm8SOptionForm(Engine& engine, WindowPresenter& presenter, const ChipOptionBytes& chip,
                  QWidget* parent = nullptr);
  ~Stm8SOptionForm() override;

 private:
  std::unique_ptr<Ui::Stm8SOptionForm> m_ui;
};

}  // namespace tarkon

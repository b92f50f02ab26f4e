#include "gui/options/Stm8LOptionForm.h"

#include <algorithm>

#include "core/engine/Engine.h"
#include "core/options/OptionEdits.h"
#include "ui_Stm8LOptionForm.h"

namespace tarkon {

Stm8LOptionForm::Stm8LOptionForm(Engine& engine, WindowPresenter& presenter,
                                 const ChipOptionBytes& chip, QWidget* parent)
    : OptionPageForm(OptionPage::Stm8L, engine, presenter, chip, parent),
      m_ui(std::make_unique<Ui::Stm8LOptionForm>()) {
  m_ui->setupUi(this);
  WireTable();
  // A refresh sets each spin edit to what its byte shows (the nearest limit for a byte it
  // cannot express): only a value that differs from that is the user's change, so a refresh
  // never writes the image.
  struct Spin {
    QSpinBox* spin;
    int (*shown)(const OptionImageBuffer&);
    void (*apply)(OptionImageBuffer&, int);
  };
  const Spin spins[] = {
      {m_ui->SpinUBC8L, [](const OptionImageBuffer& image) { return int{image[2]}; }, &SetStm8LUbc},
      {m_ui->EEPSIZE8L, [](const OptionImageBuffer& image) { return std::min<int>(image[3], 32); },
       &SetStm8LDataSize},
      {m_ui->SpinBORTH, [](const OptionImageBuffer& image) { return std::min(image[10] >> 1, 7); },
       &SetStm8LBorThreshold},
  };
  for (const Spin& spin : spins) {
    connect(spin.spin, &QSpinBox::valueChanged, this,
            [this, shown = spin.shown, apply = spin.apply](int value) {
              OptionImageBuffer& image = m_engine.job().OptionImage;
              if (value == shown(image)) return;
              apply(image, value);
              Refresh();
            });
  }
}

Stm8LOptionForm::~Stm8LOptionForm() = default;

}  // namespace tarkon

#include "gui/options/Stm8SOptionForm.h"

#include "core/engine/Engine.h"
#include "core/options/OptionEdits.h"
#include "ui_Stm8SOptionForm.h"

namespace tarkon {

Stm8SOptionForm::Stm8SOptionForm(Engine& engine, WindowPresenter& presenter,
                                 const ChipOptionBytes& chip, QWidget* parent)
    : OptionPageForm(OptionPage::Stm8S, engine, presenter, chip, parent),
      m_ui(std::make_unique<Ui::Stm8SOptionForm>()) {
  m_ui->setupUi(this);
  WireTable();
  // A refresh sets the spin edit to byte 1 as well: only a value that differs is a change.
  connect(m_ui->SpinEditUBC, &QSpinBox::valueChanged, this, [this](int value) {
    if (value == m_engine.job().OptionImage[1]) return;
    SetStm8SUbc(m_engine.job().OptionImage, value);
    Refresh();
  });
  // The key fields are read into the image by the sums, not here.
  QLineEdit* keys[] = {m_ui->EditKey1, m_ui->EditKey2, m_ui->EditKey3, m_ui->EditKey4,
                       m_ui->EditKey5, m_ui->EditKey6, m_ui->EditKey7, m_ui->EditKey8};
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    MakeHexField(keys[i]);
    connect(keys[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      m_engine.controls().EditKey[i] = text.toStdString();
    });
  }
  MakeHexField(m_ui->EditTMU_MAX);
  connect(m_ui->EditTMU_MAX, &QLineEdit::textEdited, this,
          [this](const QString& text) { m_engine.controls().EditTMU_MAX = text.toStdString(); });
}

Stm8SOptionForm::~Stm8SOptionForm() = default;

}  // namespace tarkon

/*
 * Stores typed hexadecimal bytes in the option image held by the engine's job, one line edit per
 * word and part, and calls Refresh after each edit.
 */
#include "gui/options/Stm32L1OptionForm.h"

#include <QLineEdit>

#include "core/engine/Engine.h"
#include "core/options/OptionEdits.h"
#include "ui_Stm32L1OptionForm.h"

namespace tarkon {

Stm32L1OptionForm::Stm32L1OptionForm(Engine& engine, WindowPresenter& presenter,
                                     const ChipOptionBytes& chip, QWidget* parent)
    : OptionPageForm(OptionPage::Stm32L1, engine, presenter, chip, parent),
      m_ui(std::make_unique<Ui::Stm32L1OptionForm>()) {
  m_ui->setupUi(this);
  WireTable();
  // Words 1 to 3 with parts 0 to 3 give twelve names. The lookup finds only children that setupUi
  // has already created, and a name without a line edit is skipped.
  for (int word = 1; word <= 3; ++word) {
    for (int part = 0; part < 4; ++part) {
      auto* field = findChild<QLineEdit*>(QString::fromStdString(Stm32L1WrpFieldName(word, part)));
      if (field == nullptr) continue;
      MakeHexField(field);
      // Every change of the text stores the byte (EditWRP1LKeyPress lets only hex through).
      connect(field, &QLineEdit::textEdited, this, [this, word, part](const QString& text) {
        // textEdited reports typing but not setText, so a field rewritten by code does not come
        // back here.
        SetStm32L1WrpField(m_engine.job().OptionImage, word, part, text.toStdString());
        Refresh();
      });
    }
  }
}

Stm32L1OptionForm::~Stm32L1OptionForm() = default;

}  // namespace tarkon

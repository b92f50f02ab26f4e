/*
 * Edits the option image held by the engine's job through twelve sector check boxes, on top of
 * what the page base wires up. A click stores the sector's state in the image, then Refresh runs,
 * then the group title takes the caption the edit returned.
 */
#include "gui/options/Stm32F2OptionForm.h"

#include <QCheckBox>

#include "core/engine/Engine.h"
#include "core/options/OptionEdits.h"
#include "gui/WindowPresenter.h"
#include "ui_Stm32F2OptionForm.h"

namespace tarkon {

Stm32F2OptionForm::Stm32F2OptionForm(Engine& engine, WindowPresenter& presenter,
                                     const ChipOptionBytes& chip, QWidget* parent)
    : OptionPageForm(OptionPage::Stm32F2, engine, presenter, chip, parent),
      m_ui(std::make_unique<Ui::Stm32F2OptionForm>()) {
  m_ui->setupUi(this);
  WireTable();
  QCheckBox* sectors[] = {m_ui->CheckBoxWPS0, m_ui->CheckBoxWPS1,  m_ui->CheckBoxWPS2,
                          m_ui->CheckBoxWPS3, m_ui->CheckBoxWPS4,  m_ui->CheckBoxWPS5,
                          m_ui->CheckBoxWPS6, m_ui->CheckBoxWPS7,  m_ui->CheckBoxWPS8,
                          m_ui->CheckBoxWPS9, m_ui->CheckBoxWPS10, m_ui->CheckBoxWPS11};
  // The position in the array is the sector number handed to the edit, so the boxes must stay in
  // ascending order. Listening to clicked, which setChecked does not emit, keeps boxes set by code
  // from writing the image.
  for (int sector = 0; sector < static_cast<int>(std::size(sectors)); ++sector) {
    connect(sectors[sector], &QCheckBox::clicked, this, [this, sector](bool ticked) {
      const std::string caption =
          SetStm32F2SectorProtected(m_engine.job().OptionImage, sector, ticked);
      Refresh();
      // The click handler's caption keeps its trailing blank.
      m_ui->RadioGroupWRP->setTitle(ToQString(caption));
    });
  }
}

Stm32F2OptionForm::~Stm32F2OptionForm() = default;

}  // namespace tarkon

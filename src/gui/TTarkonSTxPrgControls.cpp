// The settings controls of the page "Chip Setting": each user change goes into the engine's copy
// of the controls, then to the click handler of the same name. Only user actions are wired
// (clicked, textEdited), so the engine's own changes shown by the presenter do not come back.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "gui/TTarkonSTxPrg.h"
#include "ui_TTarkonSTxPrg.h"

namespace tarkon {

// Each table row pairs a widget with a pointer to the Controls member it fills, so a new setting
// needs only a new row. The lambdas hold a reference to the engine's Controls, which must
// therefore stay in place as long as the connections live.
void TTarkonSTxPrg::WireSettings() {
  Controls& c = m_engine.controls();
  // A null handler means that the click stores the value and calls nothing.
  struct Check {
    QCheckBox* box;
    bool Controls::*value;
    void (Engine::*handler)();
  };
  const Check checks[] = {
      {m_ui->ChkBoxAuto, &Controls::ChkBoxAuto, &Engine::ChkBoxAutoClick},
      {m_ui->CheckBoxCtrl, &Controls::CheckBoxCtrl, &Engine::CheckBoxCtrlClick},
      {m_ui->ChkBoxVDD, &Controls::ChkBoxVDD, nullptr},
      {m_ui->VfyChkBox, &Controls::VfyChkBox, &Engine::VfyChkBoxClick},
      {m_ui->EnWrtEep, &Controls::EnWrtEep, nullptr},
      {m_ui->CheckBoxSN, &Controls::CheckBoxSN, &Engine::CheckBoxSNClick},
      {m_ui->SNOrderChk, &Controls::SNOrderChk, &Engine::SNOrderChkClick},
      {m_ui->ChkBoxPCSN, &Controls::ChkBoxPCSN, nullptr},
      {m_ui->ChkBoxSNDP, &Controls::ChkBoxSNDP, &Engine::ChkBoxSNDPClick},
  };
  for (const Check& check : checks) {
    // value and handler are captured as copies, because the table is local and gone by the time of
    // the first click.
    connect(check.box, &QCheckBox::clicked, this,
            [this, &c, value = check.value, handler = check.handler](bool checked) {
              // The value goes in before the call: the handler takes no argument, so the new state
              // can reach it only through the engine's own data.
              c.*value = checked;
              if (handler != nullptr) (m_engine.*handler)();
            });
  }

  struct Edit {
    QLineEdit* edit;
    std::string Controls::*value;
  };
  for (const Edit& edit :
       {Edit{m_ui->SNEdit, &Controls::SNEdit}, Edit{m_ui->GainEdit, &Controls::GainEdit},
        Edit{m_ui->AddrEdit, &Controls::AddrEdit}}) {
    connect(edit.edit, &QLineEdit::textEdited, this,
            [&c, value = edit.value](const QString& text) { c.*value = text.toStdString(); });
  }
  // What the engine writes into SNEdit (the next serial number) is the field's text too.
  connect(m_ui->SNEdit, &QLineEdit::textChanged, this,
          [&c](const QString& text) { c.SNEdit = text.toStdString(); });

  struct Spin {
    QSpinBox* spin;
    int Controls::*value;
  };
  // Unlike clicked and textEdited, valueChanged also fires when SetControlText changes the number,
  // so the copy then takes what the box really shows, already limited to its range.
  for (const Spin& spin : {Spin{m_ui->SpinEditIn, &Controls::SpinEditIn},
                           Spin{m_ui->SpinEditOut, &Controls::SpinEditOut},
                           Spin{m_ui->SpinEditNum, &Controls::SpinEditNum},
                           Spin{m_ui->SpinEditVddTim, &Controls::SpinEditVddTim},
                           Spin{m_ui->SpinEditRstTim, &Controls::SpinEditRstTim}}) {
    connect(spin.spin, &QSpinBox::valueChanged, this,
            [&c, value = spin.value](int number) { c.*value = number; });
  }

  // Buttons of one group share a member and each writes its own index: a click on RadioGrpRSTOff
  // stores 1 in RadioGrpRST. SetItemIndex picks a button by its position in the group box, so the
  // indexes here have to follow that order.
  struct RadioItem {
    QRadioButton* button;
    int Controls::*value;
    int index;
    void (Engine::*handler)();
  };
  const RadioItem items[] = {
      {m_ui->RadioGpVolt3V3, &Controls::RadioGpVolt, 0, &Engine::RadioGpVoltClick},
      {m_ui->RadioGpVolt5V0, &Controls::RadioGpVolt, 1, &Engine::RadioGpVoltClick},
      {m_ui->RadioGroupBitFLow, &Controls::RadioGroupBitF, 0, &Engine::RadioGroupBitFClick},
      {m_ui->RadioGroupBitFHigh, &Controls::RadioGroupBitF, 1, &Engine::RadioGroupBitFClick},
      {m_ui->RadioGrpRSTLow, &Controls::RadioGrpRST, 0, nullptr},
      {m_ui->RadioGrpRSTOff, &Controls::RadioGrpRST, 1, nullptr},
      {m_ui->RadioGrpRSTPulse, &Controls::RadioGrpRST, 2, nullptr},
  };
  for (const RadioItem& item : items) {
    // With clicked, the button that loses its mark reports nothing, so one choice gives one call.
    connect(item.button, &QRadioButton::clicked, this,
            [this, &c, value = item.value, index = item.index, handler = item.handler] {
              c.*value = index;
              if (handler != nullptr) (m_engine.*handler)();
            });
  }
}

void TTarkonSTxPrg::WireFamilyAndChip() {
  connect(m_ui->RadioButtonSTM8x, &QRadioButton::clicked, this,
          [this] { m_engine.SelectFamily(true); });
  connect(m_ui->RadioButtonSTM32x, &QRadioButton::clicked, this,
          [this] { m_engine.SelectFamily(false); });
}

}  // namespace tarkon

/*
 * Fills the About box with the version and release date that the build passes in as macros, and
 * stops compilation when either macro is missing.
 */
#include "gui/about/TAboutForm.h"

#include <QFont>

#include "ui_TAboutForm.h"

#ifndef TARKON_VERSION
#error "TARKON_VERSION comes from the build"
#endif
#ifndef TARKON_RELEASE_DATE
#error "TARKON_RELEASE_DATE comes from the build"
#endif

namespace tarkon {

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TAboutForm>()) {
  m_ui->setupUi(this);
  QFont title = m_ui->ProductName->font();
  title.setBold(true);
  // Scaled from the form's own font, so a 10 point title becomes 14 point.
  title.setPointSizeF(title.pointSizeF() * 1.4);
  m_ui->ProductName->setFont(title);
  m_ui->Version->setText(VersionText());
  m_ui->ReleaseDate->setText(ReleaseDateText());
  connect(m_ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because the unique_ptr's deleter needs the complete Ui::TAboutForm, which the
// header only forward-declares.
TAboutForm::~TAboutForm() = default;

QString TAboutForm::VersionText() {
  return tr("Version %1").arg(QStringLiteral(TARKON_VERSION));
}

QString TAboutForm::ReleaseDateText() {
  return tr("Date %1").arg(QStringLiteral(TARKON_RELEASE_DATE));
}

}  // namespace tarkon

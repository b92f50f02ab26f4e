// The About box: the product title, the version of this build and its date. Modal, opened from
// the Help menu; it lives as long as the main window.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TAboutForm;
}

namespace tarkon {

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* parent = nullptr);
  ~TAboutForm() override;

  static QString VersionText();
  static QString ReleaseDateText();

 private:
  std::unique_ptr<Ui::TAboutForm> m_ui;
};

}  // namespace tarkon

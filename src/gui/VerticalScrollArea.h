// A scroll area that scrolls only up and down: it is always as wide as its contents need, with
// room for the vertical scroll bar, so a low window scrolls the contents instead of cutting them
// off, and a narrow one never hides their right-hand side behind a second scroll bar. Its height
// asks for little: the window's other parts take what is left. Used in .ui forms as a promoted
// QScrollArea.
#pragma once

#include <QScrollArea>

namespace tarkon {

class VerticalScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit VerticalScrollArea(QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int ChromeWidth() const;
};

}  // namespace tarkon

#include "gui/ProgressGauge.h"

#include <QProgressBar>
#include <QVariant>
#include <algorithm>

namespace tarkon {

void ShowOperationProgress(QProgressBar& gauge, const OperationProgress& event) {
  gauge.setMaximum(event.maximum > 0 ? event.maximum : 1);
  gauge.setValue(std::min(event.progress, gauge.maximum()));
  // The style is set on a change only, as setting it lays the bar out again.
  const QString colour = event.failed ? QStringLiteral("red") : QStringLiteral("blue");
  if (gauge.property("gaugeColour").toString() == colour) return;
  gauge.setProperty("gaugeColour", colour);
  gauge.setStyleSheet(
      QStringLiteral("QProgressBar::chunk { background-color: %1; }")
          .arg(event.failed ? QStringLiteral("#D02020") : QStringLiteral("#2060D0")));
}

}  // namespace tarkon

#include "gui/ProgressGauge.h"

#include <QProgressBar>
#include <QVariant>
#include <algorithm>
#include <optional>

#include "gui/Contrast.h"

namespace tarkon {
namespace {

// The bar's colour near its accent, where the percentage the style writes on it in the
// palette's text colour reads (4.5:1) and the bar stands out from the empty groove (3:1); the
// accent moves towards white or black until both hold, the text first where both cannot.
QColor ChunkColour(const QColor& accent, const QColor& text, const QColor& groove) {
  constexpr int kSteps = 40;
  const auto reads = [&](const QColor& c) { return ContrastRatio(text, c) >= kTextContrast; };
  const auto standsOut = [&](const QColor& c) { return ContrastRatio(c, groove) >= kMarkContrast; };
  std::optional<QColor> readable;
  for (int step = 0; step <= kSteps; ++step) {
    const double amount = static_cast<double>(step) / kSteps;
    for (const QColor& end : {QColor(Qt::white), QColor(Qt::black)}) {
      const QColor moved = Blend(end, accent, amount);
      if (!reads(moved)) continue;
      if (standsOut(moved)) return moved;
      if (!readable) readable = moved;
    }
  }
  return readable.value_or(ReadableOn(text, accent));
}

}  // namespace

void ShowOperationProgress(QProgressBar& gauge, const OperationProgress& event) {
  gauge.setMaximum(event.maximum > 0 ? event.maximum : 1);
  gauge.setValue(std::min(event.progress, gauge.maximum()));
  // Blue while it goes well, red once it failed. The style is set on a change only (of the
  // colour or of the palette), as setting it lays the bar out again.
  const QPalette palette = gauge.palette();
  const QColor text = palette.color(QPalette::Text);
  const QColor groove = palette.color(QPalette::Base);
  const QString colour = event.failed ? QStringLiteral("red") : QStringLiteral("blue");
  const QString key = colour + text.name() + groove.name();
  if (gauge.property("gaugeKey").toString() == key) return;
  gauge.setProperty("gaugeKey", key);
  gauge.setProperty("gaugeColour", colour);
  const QColor accent = event.failed ? QColor(0xD0, 0x20, 0x20) : QColor(0x20, 0x60, 0xD0);
  gauge.setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: %1; }")
                          .arg(ChunkColour(accent, text, groove).name()));
}

}  // namespace tarkon

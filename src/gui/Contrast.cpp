/*
 * Measures the contrast between colours and searches for ones that reach a wanted ratio. Channels
 * are linearised and weighted into a luminance, two luminances give the ratio, and the choosers
 * test their candidates with it. When no candidate passes, each returns a fallback without testing
 * it: the base, black or white.
 */
#include "gui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace tarkon {
namespace {

double Linear(double channel) {
  return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double LeastContrast(const QColor& colour, std::initializer_list<QColor> backgrounds) {
  // No ratio exceeds 21, so this start never hides a smaller one; an empty list returns 21.
  double least = 21.0;
  for (const QColor& background : backgrounds) {
    least = std::min(least, ContrastRatio(colour, background));
  }
  return least;
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Blend(const QColor& accent, const QColor& base, double amount) {
  const QColor a = accent.toRgb();
  const QColor b = base.toRgb();
  // Whole 8-bit channels: the colour checked is the colour a style sheet gets.
  const auto mix = [amount](int x, int y) {
    return static_cast<int>(std::lround(amount * x + (1.0 - amount) * y));
  };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

QColor Tinted(const QColor& accent, const QColor& base, double amount, const QColor& text,
              double ratio) {
  constexpr double kStep = 0.02;
  // From 0.10 it goes on to 0.08, 0.06 and so on, so the strongest readable tint wins.
  for (double a = amount; a > 0.0; a -= kStep) {
    const QColor tint = Blend(accent, base, a);
    if (ContrastRatio(text, tint) >= ratio) return tint;
  }
  return base;
}

QColor ReadableOn(const QColor& background, const QColor& preferred, double ratio) {
  if (ContrastRatio(preferred, background) >= ratio) return preferred;
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QColor StandingOut(const QColor& accent, std::initializer_list<QColor> backgrounds, double ratio) {
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  const QColor end =
      LeastContrast(black, backgrounds) >= LeastContrast(white, backgrounds) ? black : white;
  constexpr int kSteps = 20;
  // Step 0 tests the accent itself and each further step mixes in 5% more of end, so the first hit
  // is the smallest change that reads. Step 19 reaches 95%; after it end is returned.
  for (int step = 0; step < kSteps; ++step) {
    const QColor moved = Blend(end, accent, static_cast<double>(step) / kSteps);
    if (LeastContrast(moved, backgrounds) >= ratio) return moved;
  }
  return end;
}

}  // namespace tarkon

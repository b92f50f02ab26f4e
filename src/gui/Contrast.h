// Colours chosen against the palette in use, by the WCAG 2 contrast ratio: text at least 4.5:1
// to what it is drawn on, marks and outlines at least 3:1 to what surrounds them. The palette
// may be light or dark (a style, qt6ct, a user's own), so no colour of the window is fixed: an
// accent is blended into the palette's own colours, or moved towards black or white until it
// reads.
#pragma once

#include <QColor>
#include <initializer_list>

namespace tarkon {

inline constexpr double kTextContrast = 4.5;
inline constexpr double kMarkContrast = 3.0;

// WCAG 2 relative luminance, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& colour);
// WCAG 2 contrast ratio of two colours, 1 to 21, in either order.
double ContrastRatio(const QColor& a, const QColor& b);
// Blends amount of accent over base (0: base, 1: accent).
QColor Blend(const QColor& accent, const QColor& base, double amount);
// Up to amount of accent over base, less where text would no longer read on it at ratio.
QColor Tinted(const QColor& accent, const QColor& base, double amount, const QColor& text,
              double ratio = kTextContrast);
// preferred when it reads on background at ratio, else black or white, whichever reads better
// (one of them always reaches 4.58:1).
QColor ReadableOn(const QColor& background, const QColor& preferred, double ratio = kTextContrast);
// The accent as it is where it reads on every background at ratio; otherwise the accent
// moved step by step towards black or white (the end that contrasts more with the backgrounds).
QColor StandingOut(const QColor& accent, std::initializer_list<QColor> backgrounds, double ratio);

}  // namespace tarkon

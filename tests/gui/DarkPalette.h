// A dark palette as a desktop in dark mode hands Qt (the colours of KDE's Breeze Dark), since
// Qt 6.4 has none of its own: light text on dark grey, and, as there, white text on a light
// blue selection that does not read well. The window's tests and the screenshots use it.
#pragma once

#include <QColor>
#include <QPalette>

namespace tarkon::testing {

inline QPalette DarkPalette() {
  const QColor text(0xFC, 0xFC, 0xFC);
  const QColor greyed(0x6E, 0x71, 0x74);
  QPalette palette(QColor(0x31, 0x36, 0x3B), QColor(0x2A, 0x2E, 0x32));  // button, window
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, QColor(0x1B, 0x1E, 0x20));
  palette.setColor(QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, Qt::white);
  palette.setColor(QPalette::PlaceholderText, QColor(0xA1, 0xA9, 0xB1));
  palette.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
  palette.setColor(QPalette::HighlightedText, text);
  palette.setColor(QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3B));
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::Link, QColor(0x1D, 0x99, 0xF3));
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, greyed);
  }
  return palette;
}

}  // namespace tarkon::testing

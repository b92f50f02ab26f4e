#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots under a virtual X server, with the fonts a Debian
# desktop has (fonts-noto-cjk for the Chinese captions).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset debug >/dev/null
cmake --build --preset debug --target tarkon_screenshots
xvfb-run -a -s "-screen 0 1400x1000x24 -dpi 96" \
  env QT_QPA_PLATFORM=xcb build/debug/docs/screenshots/tarkon_screenshots docs/screenshots
xvfb-run -a -s "-screen 0 1400x1000x24 -dpi 96" \
  env QT_QPA_PLATFORM=xcb build/debug/docs/screenshots/tarkon_screenshots docs/screenshots --lang en
xvfb-run -a -s "-screen 0 1400x1000x24 -dpi 96" \
  env QT_QPA_PLATFORM=xcb build/debug/docs/screenshots/tarkon_screenshots docs/screenshots --dark
xvfb-run -a -s "-screen 0 1400x1000x24 -dpi 96" \
  env QT_QPA_PLATFORM=xcb build/debug/docs/screenshots/tarkon_screenshots docs/screenshots --production
xvfb-run -a -s "-screen 0 1400x1000x24 -dpi 96" \
  env QT_QPA_PLATFORM=xcb build/debug/docs/screenshots/tarkon_screenshots docs/screenshots --station
# A 1920x1080 screen at 150 %: the window is laid out in 1280x720 logical pixels.
xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" \
  env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.5 \
  build/debug/docs/screenshots/tarkon_screenshots docs/screenshots --scaled

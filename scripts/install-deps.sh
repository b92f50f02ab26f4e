#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-serialport-dev
  qt6-tools-dev qt6-l10n-tools  # lrelease builds the English interface; its test runs lupdate
  srecord
  libsqlite3-dev  # the production journal
  libpq-dev  # the production journal on a PostgreSQL server
  postgresql  # ./test's throw-away server (pg_virtualenv)
  nlohmann-json3-dev  # tarkonst8-cli --json
  desktop-file-utils libxml2-utils  # the desktop entry and the project type are checked
  dpkg-dev file  # cpack -G DEB: dpkg-shlibdeps finds the package's library dependencies
  xvfb xauth fonts-noto-cjk
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Spoolex.
# Idempotent: packages already present are left alone. `setup.sh --bench` adds what the
# benchmarks compare against.
set -euo pipefail

packages=(
  # build
  gcc g++ cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-odbc libqt6sql6-sqlite
  libgl-dev libzint-dev zlib1g-dev
  unixodbc unixodbc-dev odbc-mariadb tdsodbc
  # run: printing system, fonts for rendering
  cups cups-client cups-bsd libcups2-dev fonts-dejavu-core
  # tests: database server, printer, reading back what was printed
  mariadb-server mariadb-client printer-driver-cups-pdf ghostscript
  poppler-utils zbar-tools sqlite3 xvfb xauth procps
  # the window: vector icons (Qt's SVG plugins)
  libqt6svg6
  # headless service: status page (Qt HTTP Server needs the WebSockets development files),
  # systemd notification and watchdog, the Debian package
  qt6-httpserver-dev qt6-websockets-dev libsystemd-dev dpkg-dev
  # status page test: a real browser
  chromium
  # window tests and screenshots: a desktop under Xvfb with a tray host, driven through the
  # accessibility bus as a screen reader would
  xdotool x11-utils dbus-x11 at-spi2-core python3-pyatspi trayer imagemagick
)

# Benchmarks compare the label rendering with glabels; it is large, so only `--bench` brings it.
if [ "${1:-}" = "--bench" ]; then
  packages+=(glabels)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && { echo "setup: all packages present"; exit 0; }

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# Keep package scripts from starting system services: the tests run private instances.
policy=/usr/sbin/policy-rc.d
created_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod +x "$policy"
  created_policy=1
fi
trap '[ $created_policy -eq 1 ] && $SUDO rm -f "$policy"' EXIT
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"

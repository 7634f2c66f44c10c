#!/usr/bin/env bash
# Installs what building and testing Kestrix needs on Debian 12.
set -euo pipefail
PACKAGES=(
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins qt6-gtk-platformtheme libx11-dev
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick poppler-utils
  fonts-dejavu-core fonts-noto-color-emoji
  desktop-file-utils appstream
  dpkg-dev file lintian
  libical-dev libsqlite3-dev ccache
  liburing-dev  # LoadAll reads a folder's files in batches through io_uring
  dbus-daemon  # dbus-run-session: a private session bus for the reminder tests
  xdg-utils  # xdg-email: Send by E-mail opens the desktop's mail composer
  python3-markdown  # the Markdown export's tests read it back with Debian's Python reader
  qtkeychain-qt6-dev  # the synchronization password in the desktop's keyring
  python3-radicale xandikos apache2-utils curl  # the sync tests' CalDAV servers, logins and foreign client
)
# The export tests read iCalendar files back with ical.js (a pinned version,
# installed below under .deps/) run by node; a node installed otherwise will do.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  PACKAGES+=(nodejs npm)
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# ical.js, pinned, for the tests' second reader of our iCalendar files.
ICALJS_VERSION=2.2.1
ICALJS_DIR="$(cd "$(dirname "$0")/.." && pwd)/.deps/icaljs"
if [ ! -f "$ICALJS_DIR/node_modules/ical.js/package.json" ] ||
   ! grep -q "\"version\": \"$ICALJS_VERSION\"" "$ICALJS_DIR/node_modules/ical.js/package.json"; then
  mkdir -p "$ICALJS_DIR"
  npm install --no-save --no-audit --no-fund --no-package-lock --prefix "$ICALJS_DIR" "ical.js@$ICALJS_VERSION"
fi

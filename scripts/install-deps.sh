#!/usr/bin/env bash
# Installs everything the launcher, its demo and its tests need, from
# Debian's archive.  Safe to run again.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libgtest-dev libgmock-dev
  # the web process sandbox
  bubblewrap xdg-dbus-proxy
  # fonts for the Chinese captions and portal pages
  fonts-wqy-microhei
  # Tahoma with its own metrics, the launcher layout's font (from Wine's fonts)
  fonts-wine
  # the demo portal and the display tests
  python3 python3-xlib xvfb xauth xdotool x11-utils imagemagick trayer desktop-file-utils
  # the display tests on a Wayland compositor, natively and through XWayland
  weston xwayland
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"

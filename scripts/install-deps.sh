#!/usr/bin/env bash
# Installs everything the launcher, its demo and its tests need, from
# Debian's archive.  Safe to run again.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libgtest-dev libgmock-dev
  # the in-process browser tests: their HTTP server
  libsoup-3.0-dev
  # the tray's StatusNotifier item
  libayatana-appindicator3-dev
  # the web process sandbox
  bubblewrap xdg-dbus-proxy
  # fonts for the Chinese captions and portal pages
  fonts-wqy-microhei
  # Tahoma with its own metrics, the launcher layout's font (from Wine's fonts)
  fonts-wine
  # the fuzz targets: clang and libFuzzer's runtime for it
  clang libclang-rt-14-dev
  # the demo portal and the display tests
  python3 python3-xlib xvfb xauth xdotool x11-utils imagemagick trayer desktop-file-utils
  # the tray tests: a window manager, a private session bus and a
  # StatusNotifier watcher written with GLib's D-Bus API
  openbox dbus python3-gi gir1.2-glib-2.0
  # the Debian package and its test: dpkg-shlibdeps (and file, with which
  # CPack finds the binaries to give it), lintian, appstreamcli
  dpkg-dev file lintian appstream
  # the display tests on a Wayland compositor, natively and through XWayland
  weston xwayland
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "install-deps.sh: missing Debian packages: ${missing[*]}" >&2
    echo "install-deps.sh: neither root nor sudo here; as root, run:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"

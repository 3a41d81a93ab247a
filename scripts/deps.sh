#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, only when some are missing.
# Usage: scripts/deps.sh [build|run|test]
set -euo pipefail

kind=${1:-test}

build_pkgs=(cmake g++ make pkg-config libglib2.0-dev-bin libgtk-3-dev libwebkit2gtk-4.1-dev
  libayatana-appindicator3-dev libkeybinder-3.0-dev libxi-dev libxtst-dev libxcomposite-dev
  libxrender-dev libxdamage-dev nlohmann-json3-dev
  libsqlite3-dev dpkg-dev libgtk-layer-shell-dev libwayland-dev)
# libgl1-mesa-dri: WebKit needs a GL driver (software GL will do) even when it renders on the CPU;
# without one its web process aborts at start.
run_pkgs=(xvfb xcompmgr dbus dbus-x11 sound-theme-freedesktop pulseaudio-utils libgl1-mesa-dri)
# desktop-file-utils and appstream validate the install tree. Xorg's dummy driver and xrandr give
# the app tests a display with two monitors (Xvfb shows one). sqlite3 takes the README's backup.
# sway (headless, software rendering), grim and wtype: the Wayland app tests' compositor,
# screenshots and keys. kwin-wayland (~200 MB, ~45 s to install) and the fake-input protocol's
# XML: the KDE app test's compositor and its input tool. gnome-settings-daemon-common (~5 MB,
# ~4 s): the schemas of GNOME's custom keybindings, which the GNOME keybindings test writes.
test_pkgs=(libgtest-dev libgmock-dev clang-16 libclang-rt-16-dev chromium dunst imagemagick
  libglib2.0-bin procps x11-utils xdotool desktop-file-utils appstream xclip
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils sqlite3
  sway grim wtype xwayland
  kwin-wayland plasma-wayland-protocols gnome-settings-daemon-common)

pkgs=("${build_pkgs[@]}")
case "$kind" in
  build) ;;
  run) pkgs+=("${run_pkgs[@]}") ;;
  test) pkgs+=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  *) echo "usage: $0 [build|run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js may come from elsewhere than Debian (with npm inside); only add Debian's when absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Checks what an install and the Debian package leave: the files, the validators' verdict, the
# desktop entry's commands, and the installed binary answering without a display.
# Usage: scripts/check-install.sh BUILD_DIR   (BUILD_DIR built, `make package` done or not)
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
app_id=app.inkveil.Inkveil
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
passed=0
failed=0

check() {  # check NAME COMMAND...
  local name=$1
  shift
  local out
  if out=$("$@" 2>&1); then
    passed=$((passed + 1))
    echo "ok - $name"
  else
    failed=$((failed + 1))
    echo "not ok - $name"
    printf '%s\n' "$out" | sed 's/^/    /'
  fi
}

# Runs the installed binary as a user with no display and no session bus would.
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS "$@"; }

# Width and height from the PNG header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

files_present() {
  local prefix=$1 missing=0
  for f in bin/inkveil share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/man/man1/inkveil.1 share/icons/hicolor/scalable/apps/$app_id.svg; do
    [ -e "$prefix/$f" ] || { echo "missing $f"; missing=1; }
  done
  for size in 16 22 24 32 48 64 128 256 512; do
    local png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -e "$png" ] || { echo "missing $png"; missing=1; continue; }
    [ "$(png_size "$png")" = "$size $size" ] || { echo "$png is not $size px"; missing=1; }
  done
  return $missing
}

# desktop-file-validate and appstreamcli succeed on warnings too: any line they print fails.
validators_quiet() {
  local prefix=$1 out
  out=$(desktop-file-validate "$prefix/share/applications/$app_id.desktop" 2>&1) || { echo "$out"; return 1; }
  [ -z "$out" ] || { echo "$out"; return 1; }
  out=$(appstreamcli validate --no-net --no-color "$prefix/share/metainfo/$app_id.metainfo.xml" 2>&1) ||
    { echo "$out"; return 1; }
  if printf '%s\n' "$out" | grep -E '^(E|W):'; then return 1; fi
  grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    { echo "metainfo does not name release $version"; return 1; }
}

# Every Exec of the entry runs the installed binary with options it accepts.
entry_commands_resolve() {
  local prefix=$1 help
  help=$(headless "$prefix/bin/inkveil" --help) || return 1
  while IFS= read -r exec; do
    set -- $exec
    [ "$1" = inkveil ] || { echo "Exec runs $1, not inkveil"; return 1; }
    shift
    for option in "$@"; do
      printf '%s\n' "$help" | grep -q -- "^  $option " || { echo "$option is not in --help"; return 1; }
    done
  done < <(sed -n 's/^Exec=//p' "$prefix/share/applications/$app_id.desktop")
  local actions
  actions=$(sed -n 's/^Actions=//p' "$prefix/share/applications/$app_id.desktop" | tr ';' ' ')
  for action in $actions; do
    grep -q "^\[Desktop Action $action\]" "$prefix/share/applications/$app_id.desktop" ||
      { echo "no section for action $action"; return 1; }
  done
}

answers_headless() {
  local bin=$1 out
  out=$(headless "$bin" --version) || return 1
  [ "$out" = "Inkveil $version" ] || { echo "--version said: $out"; return 1; }
  out=$(headless "$bin" --help) || return 1
  printf '%s\n' "$out" | grep -q -- '--toggle' || { echo "--help said: $out"; return 1; }
  local status=0
  out=$(headless "$bin" --timer 0 2>&1) || status=$?
  [ "$status" = 2 ] && [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] ||
    { echo "--timer 0: status $status, said: $out"; return 1; }
}

prefix=$temp/prefix
check "cmake --install" cmake --install "$build" --prefix "$prefix"
check "install tree: files present" files_present "$prefix"
check "install tree: validators pass without warnings" validators_quiet "$prefix"
check "install tree: desktop entry commands resolve" entry_commands_resolve "$prefix"
check "install tree: --version, --help and a bad value without a display" answers_headless "$prefix/bin/inkveil"

deb=$(ls "$build"/inkveil_"$version"_*.deb 2>/dev/null | head -n1)
if [ -z "$deb" ]; then
  echo "not ok - no package in $build (run make package)"
  failed=$((failed + 1))
else
  deb_depends() {
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    printf '%s\n' "$depends" | grep -q 'libwebkit2gtk-4.1-0' || { echo "Depends: $depends"; return 1; }
    dpkg-deb -f "$deb" Recommends | grep -q sound-theme-freedesktop
  }
  check "package: depends on WebKitGTK, recommends the sound theme" deb_depends
  check "package: unpacks" dpkg-deb -x "$deb" "$temp/root"
  check "package: the unpacked binary answers --version" answers_headless "$temp/root/usr/bin/inkveil"
  check "package: files present" files_present "$temp/root/usr"
  if [ "$(id -u)" -eq 0 ] && [ "${INKVEIL_SKIP_DPKG_INSTALL:-0}" != 1 ]; then
    if dpkg-query -W -f='${Status}' inkveil 2>/dev/null | grep -q 'install ok installed'; then
      echo "ok - package: dpkg -i skipped (# SKIP inkveil is installed on this machine already)"
    else
      dpkg_round_trip() {
        dpkg -i "$deb" >/dev/null || return 1
        answers_headless /usr/bin/inkveil || { dpkg -r inkveil >/dev/null; return 1; }
        dpkg -r inkveil >/dev/null || return 1
        [ ! -e /usr/bin/inkveil ] || { echo "/usr/bin/inkveil left behind"; return 1; }
      }
      check "package: dpkg -i installs and dpkg -r removes it" dpkg_round_trip
    fi
  else
    echo "ok - package: dpkg -i skipped (# SKIP not root)"
  fi
fi

echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

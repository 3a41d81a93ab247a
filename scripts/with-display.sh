#!/usr/bin/env bash
# Runs a command on the current display, or on a fresh virtual one (Xvfb plus a compositor, so
# transparent windows really are transparent) when there is none or INKVEIL_XVFB=1. Also gives
# the command a session bus of its own when there is none.
set -euo pipefail

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

if [ -z "${DISPLAY:-}" ] || [ "${INKVEIL_XVFB:-0}" = 1 ]; then
  size=${INKVEIL_XVFB_SIZE:-1280x800x24}
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$display_file" ] && break
    sleep 0.05
  done
  [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
  [ "${INKVEIL_QUIET_DISPLAY:-0}" = 1 ] || echo "No display given: running on virtual display $DISPLAY (Xvfb $size with a compositor)" >&2
  xcompmgr >/dev/null 2>&1 &
  pids+=($!)
fi

export NO_AT_BRIDGE=1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  dbus-run-session -- "$@"
else
  "$@"
fi

#!/usr/bin/env bash
# Runs a command on the current display, or on a fresh virtual one (Xvfb plus a compositor, so
# transparent windows really are transparent) when there is none or INKVEIL_XVFB=1. Also gives
# the command a session bus of its own when there is none; the bus daemon's own chatter
# (service activations, the accessibility bus) stays out of the terminal.
set -euo pipefail

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# Waits until a helper has written a line to file.
wait_for_line() {
  for _ in $(seq 1 100); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

if [ -z "${DISPLAY:-}" ] || [ "${INKVEIL_XVFB:-0}" = 1 ]; then
  size=${INKVEIL_XVFB_SIZE:-1280x800x24}
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  pids+=($!)
  wait_for_line "$display_file" || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
  # The app would take a Wayland session's display over an X one: the virtual display is the one.
  unset WAYLAND_DISPLAY
  export XDG_SESSION_TYPE=x11
  if [ "${INKVEIL_QUIET_DISPLAY:-0}" != 1 ]; then
    echo "No display here: running on virtual display $DISPLAY (Xvfb ${size%x*}). See it:" \
      "DISPLAY=$DISPLAY import -window root screen.png (imagemagick). Stop: Ctrl+C." >&2
  fi
  xcompmgr >/dev/null 2>&1 &
  pids+=($!)
fi

export NO_AT_BRIDGE=1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  bus_file=$(mktemp)
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$bus_file" >/dev/null 2>&1 &
  pids+=($!)
  wait_for_line "$bus_file" || { echo "the session bus did not start" >&2; exit 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$bus_file")
  export DBUS_SESSION_BUS_ADDRESS
  rm -f "$bus_file"
fi
"$@"

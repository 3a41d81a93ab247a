#!/usr/bin/env bash
# Start-up time and memory of the real app, and the main loop's worst delay while a countdown
# ends (run on a display; `make bench` provides one).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/inkveil}")
INKVEIL_BIN=$bin node bench/startup.mjs
# A private session bus: the silent notification daemon must own the name there.
INKVEIL_BIN=$bin dbus-run-session -- node bench/finish_latency.mjs

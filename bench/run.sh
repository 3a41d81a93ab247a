#!/usr/bin/env bash
# Start-up time and memory of the real app, and how long a countdown's end holds up its main
# loop (run on a display with a session bus of its own; `make bench` provides both).
set -euo pipefail
cd "$(dirname "$0")/.."
export INKVEIL_BIN=${1:-build/inkveil}
node bench/startup.mjs
node bench/finish_latency.mjs

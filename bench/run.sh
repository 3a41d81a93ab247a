#!/usr/bin/env bash
# Start-up time and memory of the real app (run on a display; `make bench` provides one).
set -euo pipefail
cd "$(dirname "$0")/.."
INKVEIL_BIN=${1:-build/inkveil} node bench/startup.mjs

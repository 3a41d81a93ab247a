#!/usr/bin/env bash
# Builds and runs bench/store_rows.cpp against the store sources of a tree (default: this one)
# and the configured build's core library: `bench/store_rows.sh [store-tree] [build]`. Giving an
# older checkout's root as store-tree compares its store with this one's on the same machine.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-$PWD}
build=${2:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
c++ -std=c++23 -O2 -I"$tree" -I"$PWD" bench/store_rows.cpp "$tree"/store/*.cpp \
  "$build/libinkveil_core.a" $(pkg-config --cflags --libs sqlite3) -lpthread -o "$out/store_rows"
"$out/store_rows" "$out/data"

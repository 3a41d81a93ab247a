#!/usr/bin/env bash
# Installs the page's npm dependencies from the lock file when they are missing or stale, with a
# Node the page's toolchain accepts.
set -euo pipefail
source "$(dirname "$0")/node-env.sh"
inkveil_use_node
cd "$(dirname "$0")/../ui"
stamp=node_modules/.package-lock.json
if [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi

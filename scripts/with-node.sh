#!/usr/bin/env bash
# Runs a command with a Node the page's toolchain accepts first on PATH (see node-env.sh).
set -euo pipefail
source "$(dirname "$0")/node-env.sh"
inkveil_use_node
exec "$@"

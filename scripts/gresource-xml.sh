#!/usr/bin/env bash
# Lists every file of the built page (which already holds the shared assets) in a GResource
# manifest; the page scheme serves exactly these files under /app/inkveil/page/.
set -euo pipefail
dist=$1
out=$2
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<gresources>'
  echo '  <gresource prefix="/app/inkveil/page">'
  (cd "$dist" && find . -type f | LC_ALL=C sort) | while IFS= read -r f; do
    f=${f#./}
    f=${f//&/&amp;}
    f=${f//</&lt;}
    echo "    <file>$f</file>"
  done
  echo '  </gresource>'
  echo '</gresources>'
} >"$out.tmp"
mv "$out.tmp" "$out"

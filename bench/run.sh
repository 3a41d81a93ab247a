#!/usr/bin/env bash
# Start-up time and memory of the real app, the overlay's drawing frame rate and panel latency,
# how long a countdown's end holds up its main loop, the pointer highlights' idle cost and follow
# latency, the drawings store's save and load (a stroke on a 5 MB page, the log through 60 strokes,
# a large paste and a large page's opening), and how fast hostile bridge messages are refused
# (run on a display with a session bus of its own; `make bench` provides both, at 1920x1080).
# Every benchmark runs; a missed target fails the whole.
set -uo pipefail
cd "$(dirname "$0")/.."
export INKVEIL_BIN=${1:-build/inkveil}
status=0
# The figures each benchmark records, printed as one table at the end.
export INKVEIL_BENCH_SUMMARY
INKVEIL_BENCH_SUMMARY=$(mktemp)
trap 'rm -f "$INKVEIL_BENCH_SUMMARY"' EXIT
# Each on a session bus of its own (scripts/with-display.sh starts one quietly and keeps the
# display): a notification daemon the bus started on demand for one benchmark (Chromium's, in
# draw_frames) would keep the silent stand-in of finish_latency off the bus.
for bench in startup draw_frames panels finish_latency highlights store_save page_save \
  store_session large_pages hostile_messages pointer_modes; do
  env -u DBUS_SESSION_BUS_ADDRESS INKVEIL_XVFB=0 scripts/with-display.sh node "bench/$bench.mjs" ||
    status=1
done
bench/store_rows.sh || status=1
node bench/summary_table.mjs "$INKVEIL_BENCH_SUMMARY" || status=1
exit $status

#!/usr/bin/env bash
# Every test suite: native unit tests, the same under ASan/UBSan, a short fuzz run of the
# bridge, page logic (Vitest), the page in chromium, the real app under Xvfb, and the install
# tree and Debian package.
# Usage: scripts/test-all.sh [stage ...]   (stages: native asan fuzz page browser app install)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# The page's tests and the app tests' driver need the page's Node.
source scripts/node-env.sh
inkveil_use_node || exit 1
jobs=$(nproc)
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(native asan fuzz page browser app install)

build_app() {
  cmake -S . -B build >/dev/null && cmake --build build -j"$jobs"
}

stage_native() {
  build_app && ctest --test-dir build --output-on-failure -j"$jobs"
}

stage_asan() {
  cmake -S . -B build-asan -DINKVEIL_APP=OFF -DINKVEIL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    >/dev/null &&
    cmake --build build-asan -j"$jobs" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir build-asan --output-on-failure -j"$jobs"
}

stage_fuzz() {
  CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -DINKVEIL_APP=OFF -DINKVEIL_TESTS=OFF \
    -DINKVEIL_FUZZ=ON -DINKVEIL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null &&
    cmake --build build-fuzz -j"$jobs" || return 1
  local corpus
  corpus=$(mktemp -d)
  cp fuzz/corpus/* "$corpus"/
  build-fuzz/dispatch_fuzzer -max_total_time="${INKVEIL_FUZZ_SECONDS:-30}" -print_final_stats=0 \
    "$corpus" 2>&1 | tail -n 3
  local rc=${PIPESTATUS[0]}
  rm -rf "$corpus"
  [ "$rc" -eq 0 ] && echo "fuzz: 1 passed, 0 failed"
  return "$rc"
}

stage_page() {
  (cd ui && npm run --silent lint && npm test --silent)
}

stage_browser() {
  build_app >/dev/null || return 1
  (cd ui && UI_DIST="$root/build/page-dist" npm run --silent e2e)
}

stage_app() {
  build_app >/dev/null || return 1
  local screen_truth=tests/e2e/screen-truth.test.mjs rest=() file status=0
  for file in tests/e2e/*.test.mjs; do
    [ "$file" = "$screen_truth" ] || rest+=("$file")
  done
  INKVEIL_BIN="$root/build/inkveil" INKVEIL_XVFB=1 INKVEIL_QUIET_DISPLAY=1 \
    scripts/with-display.sh node --test --test-reporter=spec --test-concurrency=1 "${rest[@]}" ||
    status=1
  # What is on screen against what the pages rendered, at the size presenters use.
  INKVEIL_BIN="$root/build/inkveil" INKVEIL_XVFB=1 INKVEIL_XVFB_SIZE=1920x1080x24 \
    INKVEIL_QUIET_DISPLAY=1 scripts/with-display.sh node --test --test-reporter=spec \
    --test-concurrency=1 "$screen_truth" || status=1
  return "$status"
}

stage_install() {
  build_app >/dev/null && cmake --build build --target package >/dev/null &&
    scripts/check-install.sh build
}

passed=0
failed=0
failed_names=()
for stage in "${stages[@]}"; do
  echo "=== $stage ==="
  if "stage_$stage"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failed_names+=("$stage")
  fi
done
echo
[ $failed -gt 0 ] && echo "failed suites: ${failed_names[*]}"
echo "suites: $passed passed, $failed failed"
[ $failed -eq 0 ]

#!/usr/bin/env bash
# Installs the packages, builds everything and runs every test:
#  1. every test but the package's under AddressSanitizer and
#     UndefinedBehaviorSanitizer (storage, controls, editor, calendar, panes,
#     shell, the tool),
#  2. the file-reader fuzzer for a minute,
#  3. the whole test suite (ends with CTest's summary).
# The project's own code is built with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
JOBS=$(nproc)
if command -v ccache >/dev/null 2>&1; then export CMAKE_CXX_COMPILER_LAUNCHER=ccache; fi

echo "== tests under ASan/UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKESTRIX_SANITIZE=ON -DKESTRIX_BENCH=OFF -DKESTRIX_WERROR=ON
cmake --build build-asan -j "$JOBS"
# Qt and the font libraries keep some memory until the process ends; those
# are not ours to report.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE package

echo "== fuzzing the file readers"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRIX_FUZZ=ON -DKESTRIX_TESTS=OFF -DKESTRIX_BENCH=OFF
cmake --build build-fuzz -j "$JOBS"
for fuzzer in build-fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  mkdir -p build-fuzz/corpus/"$(basename "$fuzzer")"
  "$fuzzer" -max_total_time="${KESTRIX_FUZZ_SECONDS:-60}" -print_final_stats=1 \
    build-fuzz/corpus/"$(basename "$fuzzer")" fuzz/seeds
done

echo "== all tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIX_WERROR=ON
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

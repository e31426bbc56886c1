#!/usr/bin/env bash
# Installs what is missing, builds the program twice (optimised, and with
# AddressSanitizer + UBSan, leak detection on), checks the layers and runs
# every test of both builds, then runs each fuzz target for a few seconds on
# its corpus (a third build, with clang).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
scripts/layers.sh build
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEK2_SANITIZE=ON -DVEK2_BENCH=OFF
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
# Leaks are reported, except the system libraries' own (SDL, X, fontconfig...).
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build --output-on-failure -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
scripts/fuzz/campaign.sh --ci
echo "All tests passed."

#!/usr/bin/env bash
# Installs the packages, builds Kestrix and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target kestrix
exec ./build/kestrix "$@"

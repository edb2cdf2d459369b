#!/usr/bin/env bash
# Builds everything and runs all tests (windows on Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest -j"$(nproc)" --output-on-failure --timeout 600 "$@"

#!/usr/bin/env bash
# Builds the program and starts it from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --target quexel4
exec build/program/quexel4 "$@"

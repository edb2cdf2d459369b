#!/usr/bin/env bash
# Configures and builds everything into build/ (the program folder is build/program).
# QX_WERROR=ON in the environment makes compiler warnings errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
"$(dirname "$0")/setup.sh"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_WERROR="${QX_WERROR:-OFF}" >/dev/null
cmake --build build "$@"

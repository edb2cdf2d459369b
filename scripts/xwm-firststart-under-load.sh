#!/usr/bin/env bash
# Repeats the first start under twm on a 1024x768 screen
# (xwm.FirstStartFramesEveryWindowOnA1024x768Screen, tests/shell/xwm/onscreen.sh)
# many times while a full build of the project runs beside it, and counts the
# runs in which a frame was left off the screen. A check of how the start holds
# up on a busy machine, not a test for CI: it takes long.
# Usage: scripts/xwm-firststart-under-load.sh [runs]   (200 by default)
# QX_BUILD_DIR: the build folder whose program is started (build/ by default;
#   the program is built there when it is missing).
# QX_LOAD_JOBS: the compile jobs of the build beside it (the cores by default);
#   0 runs the checks without that load.
# QX_PARALLEL: how many first starts run at once (1 by default), each on an X
#   server of its own; more of them load the machine further.
# QX_KEEP: a folder that keeps the output of each failed run (off by default).
# Ends with "N passed, N failed"; exits 1 when a run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
runs="${1:-200}"
build="${QX_BUILD_DIR:-build}"
jobs="${QX_LOAD_JOBS:-$(nproc)}"
parallel="${QX_PARALLEL:-1}"
keep="${QX_KEEP:-}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [runs]" >&2; exit 2; }
[[ "$parallel" =~ ^[1-9][0-9]*$ ]] || { echo "QX_PARALLEL must be a count" >&2; exit 2; }
for tool in xvfb-run Xvfb twm xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
if [ ! -x "$build/program/quexel4" ]; then
  if [ "$build" = build ]; then scripts/build.sh --target quexel4; else cmake --build "$build" --target quexel4; fi
fi
program="$(realpath "$build/program")"
[ -n "$keep" ] && mkdir -p "$keep"

scratch="$(mktemp -d)"
load=""
stop_load() {
  # The load runs in a process group of its own: the build's compilers go with it.
  if [ -n "$load" ]; then
    kill -- "-$load" 2>/dev/null || true
    wait "$load" 2>/dev/null || true
  fi
  load=""
  rm -rf "$scratch"
}
trap stop_load EXIT

# A full build into a scratch folder, started again from nothing each time it
# ends, until the runs are done.
if [ "$jobs" -gt 0 ]; then
  set -m
  (
    while true; do
      rm -rf "$scratch/build"
      cmake -S "$root" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null 2>&1 || sleep 1
      cmake --build "$scratch/build" -j"$jobs" >/dev/null 2>&1 || sleep 1
    done
  ) &
  load=$!
  set +m
  # The first runs already meet the compilers.
  sleep 20
fi

failed=0
done_runs=0
started=0
declare -A running=()
# One first start: its output in $scratch/run-N.log, its outcome in run-N.rc.
one_run() {
  local n="$1" rc=0
  QX_XWM_VERBOSE=1 tests/shell/xwm/onscreen.sh "$program" scripts/twmrc 1024x768 \
    >"$scratch/run-$n.log" 2>&1 || rc=$?
  echo "$rc" >"$scratch/run-$n.rc"
}
collect() {
  local n="$1" rc
  rc="$(cat "$scratch/run-$n.rc")"
  done_runs=$((done_runs + 1))
  if [ "$rc" -ne 0 ]; then
    failed=$((failed + 1))
    echo "run $n: FAILED (exit $rc): $(grep -m1 '^FAIL' "$scratch/run-$n.log" || echo 'no reason given')"
    [ -n "$keep" ] && cp "$scratch/run-$n.log" "$keep/"
  fi
  rm -f "$scratch/run-$n.log" "$scratch/run-$n.rc"
  if [ $((done_runs % 10)) -eq 0 ]; then
    echo "$done_runs of $runs runs, $failed failed ($(cut -d' ' -f1-3 /proc/loadavg) load)"
  fi
}
while [ "$done_runs" -lt "$runs" ]; do
  while [ "$started" -lt "$runs" ] && [ "${#running[@]}" -lt "$parallel" ]; do
    started=$((started + 1))
    one_run "$started" &
    running[$started]=$!
  done
  wait -n "${running[@]}" 2>/dev/null || true
  for n in "${!running[@]}"; do
    if [ -f "$scratch/run-$n.rc" ]; then
      wait "${running[$n]}" 2>/dev/null || true
      unset "running[$n]"
      collect "$n"
    fi
  done
done
stop_load
trap - EXIT
echo "first start on a 1024x768 screen under twm: $runs runs, $failed failed," \
  "beside $([ "$jobs" -gt 0 ] && echo "a full build with $jobs jobs" || echo "no build"), $parallel at once"
echo "$((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]

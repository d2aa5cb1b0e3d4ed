#!/usr/bin/env bash
# Start to first idle of the system library with three test modules, beside a bare Qt Widgets
# program showing one window, in one run:  bench/startup.sh [build-dir] [runs]
# Uses the offscreen platform unless DISPLAY is set.
set -euo pipefail
build=${1:-build-release}
runs=${2:-30}
modules="$build/tests/system/host/start/modules"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Tools" "$home/cfg" "$home/run"
chmod 700 "$home/run"
cp "$modules"/{a_gamma,b_alpha,c_beta}.lqx "$home/Tools/"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
export LQ_HOME="$home" XDG_CONFIG_HOME="$home/cfg" XDG_RUNTIME_DIR="$home/run"

time_ms() {  # one run of the program, in milliseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

lq=() bare=()
for _ in $(seq "$runs"); do
  rm -f "$home/host_log.txt"
  lq+=("$(time_ms "$build/bin/lq_first_idle")")
  bare+=("$(time_ms "$build/bin/bare_qt")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
lqm=$(median "${lq[@]}")
barem=$(median "${bare[@]}")
echo "runs: $runs, platform: ${QT_QPA_PLATFORM:-xcb}"
echo "system library, 3 modules, start to first idle: median $((lqm / 1000)).$(((lqm % 1000) / 100)) ms"
echo "bare Qt Widgets window, start to first idle:   median $((barem / 1000)).$(((barem % 1000) / 100)) ms"
awk -v a="$lqm" -v b="$barem" 'BEGIN {printf "ratio: %.2f (target at most 2)\n", a / b}'

#!/usr/bin/env bash
# Times the command-line road end to end: the built program runs batch
# configuration 0 of a copy of the example project that holds only its first
# simulation (30 years, 1985-2014), N times (default 21), and the median,
# fastest and slowest wall times are printed in milliseconds, with the median
# processor time, the peak memory of one run and the number of shared
# libraries the program maps.
#   bench/cli_startup.sh [path/to/quillaby] [N] [path/to/other/quillaby]
# Given a second program (an older build, say), the two run alternately, run
# by run, so that both see the same load; the ratio of the medians is printed
# and the result files of the two must be byte for byte the same.
# Build the programs first (Release builds in folders of their own give the
# figures worth quoting). The copy and its results live in a temporary folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$here/build/src/app/quillaby}"
runs="${2:-21}"
other="${3:-}"
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
for program in "$exe" ${other:+"$other"}; do
  if [ ! -x "$program" ]; then
    echo "cli_startup: no program at $program (build the target quillaby first)" >&2
    exit 1
  fi
done
exe="$(absolute "$exe")"
[ -z "$other" ] || other="$(absolute "$other")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/examples/champion" "$work/project"
project="$work/project/Champion.qyk"
# The first batch configuration runs the first simulation only.
sed -E -i '0,/<Simulations>[0-9][0-9,]*<\/Simulations>/s//<Simulations>1<\/Simulations>/' "$project"

cd "$work"
# The processor time (user and system) of the shell's ended children so far,
# in microseconds, into the variable cpu: bash's own account of them (to the
# millisecond), taken in this shell (a subshell would count its own).
cpu=0
children_cpu() {
  local line user system
  times >"$work/cpu"
  line=$(tail -1 "$work/cpu")
  cpu=0
  [[ $line =~ ^([0-9]+)m([0-9]+)[.,]([0-9]+)s\ ([0-9]+)m([0-9]+)[.,]([0-9]+)s$ ]] || return 0
  user=$(( (10#${BASH_REMATCH[1]} * 60 + 10#${BASH_REMATCH[2]}) * 1000 + 10#${BASH_REMATCH[3]} ))
  system=$(( (10#${BASH_REMATCH[4]} * 60 + 10#${BASH_REMATCH[5]}) * 1000 + 10#${BASH_REMATCH[6]} ))
  cpu=$(( (user + system) * 1000 ))
}

# One run of a program: its wall time in microseconds is appended to the file
# named second and its processor time to the same name with ".cpu"; its
# results are moved to the folder named third.
run() {
  rm -rf "$work/project/results"
  # Bash's own clock: a date command forked before and after would add its
  # own start-up to every figure.
  local start end status=0 cpu_before cpu_after
  children_cpu
  cpu_before=$cpu
  start=${EPOCHREALTIME/[.,]/}
  "$1" -b0 "-p$project" >/dev/null 2>"$work/stderr" || status=$?
  end=${EPOCHREALTIME/[.,]/}
  children_cpu
  cpu_after=$cpu
  if [ "$status" -ne 1 ]; then
    echo "cli_startup: the run of $1 failed (exit code $status):" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  echo $((end - start)) >>"$2"
  echo $((cpu_after - cpu_before)) >>"$2.cpu"
  rm -rf "$3"
  mv "$work/project/results" "$3"
}

for ((i = 0; i < runs; ++i)); do
  run "$exe" "$work/times" "$work/results"
  if [ -n "$other" ]; then
    run "$other" "$work/other-times" "$work/other-results"
  fi
done

ms() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
median=0
cpu_median=0
summary() {
  local sorted cpus
  sorted=($(sort -n "$1"))
  median=${sorted[$((runs / 2))]}
  cpus=($(sort -n "$1.cpu"))
  cpu_median=${cpus[$((runs / 2))]}
  echo "runs: $runs  median: $(ms "$median") ms  fastest: $(ms "${sorted[0]}") ms  slowest: $(ms "${sorted[$((runs - 1))]}") ms"
  echo "  processor time (user + system), median: $(ms "$cpu_median") ms"
}
# The peak resident memory of one run, in KiB (GNU time, when installed).
peak() {
  if [ -x /usr/bin/time ]; then
    rm -rf "$work/project/results"
    /usr/bin/time -f '%M' -o "$work/peak" "$1" -b0 "-p$project" >/dev/null 2>&1 || true
    echo "  peak memory: $(tail -1 "$work/peak") KiB"
  fi
  if command -v ldd >/dev/null; then
    echo "  shared libraries mapped: $(ldd "$1" 2>/dev/null | grep -c /)"
  fi
}

echo "$exe"
summary "$work/times"
new_median=$median
new_cpu=$cpu_median
peak "$exe"
if [ -n "$other" ]; then
  echo "$other"
  summary "$work/other-times"
  peak "$other"
  echo "ratio of the medians (first / second): $(awk -v a="$new_median" -v b="$median" 'BEGIN { printf "%.3f", a / b }')"
  echo "ratio of the processor times (first / second): $(awk -v a="$new_cpu" -v b="$cpu_median" 'BEGIN { printf "%.3f", b ? a / b : 0 }')"
  # The files name the time they were simulated at; nothing else may differ.
  if diff -r -I "^#Simulated: " "$work/results" "$work/other-results" >/dev/null; then
    echo "result files: identical"
  else
    echo "cli_startup: the result files of the two programs differ:" >&2
    diff -r -I "^#Simulated: " "$work/results" "$work/other-results" | head -20 >&2
    exit 1
  fi
fi

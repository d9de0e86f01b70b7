#!/usr/bin/env bash
# Times the command-line road end to end: the built program runs batch
# configuration 0 of a copy of the example project that holds only its first
# simulation, N times (default 21), and the median, fastest and slowest wall
# times are printed in milliseconds.
#   bench/cli_startup.sh [path/to/quillaby] [N]
# Build the program first (a Release build in a folder of its own gives the
# figures worth quoting). The copy and its results live in a temporary folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$here/build/src/app/quillaby}"
runs="${2:-21}"
if [ ! -x "$exe" ]; then
  echo "cli_startup: no program at $exe (build the target quillaby first)" >&2
  exit 1
fi
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/examples/champion" "$work/project"
project="$work/project/Champion.qyk"
# The first batch configuration runs the first simulation only.
sed -E -i '0,/<Simulations>[0-9][0-9,]*<\/Simulations>/s//<Simulations>1<\/Simulations>/' "$project"

cd "$work"
times=()
for ((i = 0; i < runs; ++i)); do
  rm -rf "$work/project/results"
  # Bash's own clock: a date command forked before and after would add its
  # own start-up to every figure.
  start=${EPOCHREALTIME/[.,]/}
  status=0
  "$exe" -b0 "-p$project" >/dev/null 2>"$work/stderr" || status=$?
  end=${EPOCHREALTIME/[.,]/}
  if [ "$status" -ne 1 ]; then
    echo "cli_startup: the run failed (exit code $status):" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  times+=($((end - start)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
ms() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
echo "runs: $runs  median: $(ms "${sorted[$((runs / 2))]}") ms  fastest: $(ms "${sorted[0]}") ms  slowest: $(ms "${sorted[$((runs - 1))]}") ms"

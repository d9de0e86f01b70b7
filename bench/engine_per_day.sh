#!/usr/bin/env bash
# The engine's cost per simulated day: runs the full-model cases of the
# engine benchmark (without outputs and with every daily output written)
# N rounds (default 9) and prints each case's median in microseconds per day,
# with a check against the day's budget of 0.35 us. Given a second benchmark
# program (an older build, say), the two run alternately, round by round, so
# that both see the same load, and the ratio of the medians is printed too.
#   bench/engine_per_day.sh [path/to/quillaby_bench] [path/to/other_bench] [N]
# A case that writes outputs must store the same values in every run (and in
# both builds, when the other one gives them too); the check says so.
# Build the programs as Release builds in folders of their own; figures from a
# loaded machine are worth quoting only as medians of alternating rounds.
# On a host whose speed drifts from one minute to the next, give two free
# cores (QY_ENGINE_CORES="3 5"): the two programs then run at the same time,
# each on one of the cores, swapping cores every round, so that both see the
# same host; the median of the rounds' own ratios is printed as well.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
new="${1:-$here/build/bench/quillaby_bench}"
old="${2:-}"
rounds="${3:-9}"
filter="${QY_ENGINE_FILTER:-^BM_FullModelHundredYears(AllOutputs)?\$}"
budget_ns=350
for exe in "$new" ${old:+"$old"}; do
  if [ ! -x "$exe" ]; then
    echo "engine_per_day: no program at $exe (build the target quillaby_bench first)" >&2
    exit 1
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One round of one program: "name ns_per_day" lines (the JSON gives the
# inverted rate in seconds per day).
# A case writing outputs also gives the fingerprint of the values it stored,
# kept in a file of its own ("name fingerprint" lines).
# Given a core (the third argument), the program runs on that core alone.
run() {
  ${3:+taskset -c "$3"} "$1" --benchmark_filter="$filter" --benchmark_format=json 2>/dev/null |
    awk -F'"' -v prints="$2" '/"name":/ { name = $4 }
      /"ns_per_day":/ { split($0, v, ": "); sub(/,$/, "", v[2]); printf "%s %.3f\n", name, v[2] * 1e9 }
      /"output_fingerprint":/ { split($0, v, ": "); sub(/,$/, "", v[2]); print name, v[2] >> prints }'
}

cores=(${QY_ENGINE_CORES:-})
if [ ${#cores[@]} -ne 0 ] && { [ ${#cores[@]} -ne 2 ] || [ -z "$old" ] || ! command -v taskset >/dev/null; }; then
  echo "engine_per_day: QY_ENGINE_CORES takes two cores, a second program and taskset" >&2
  exit 1
fi

# Side by side, the two programs take turns at each core. One after the
# other, the program that runs first in a round measures a little slower, so
# the two take turns at going first.
for ((r = 0; r < rounds; ++r)); do
  if [ ${#cores[@]} -eq 2 ]; then
    a=${cores[r % 2]} b=${cores[(r + 1) % 2]}
    run "$new" "$work/new.prints" "$a" >"$work/new.round" &
    run "$old" "$work/old.prints" "$b" >"$work/old.round" &
    wait
    cat "$work/new.round" >>"$work/new"
    cat "$work/old.round" >>"$work/old"
    join <(sort "$work/new.round") <(sort "$work/old.round") | awk '{ print $1, $2 / $3 }' >>"$work/ratios"
  elif [ -n "$old" ] && ((r % 2)); then
    run "$old" "$work/old.prints" >>"$work/old"
    run "$new" "$work/new.prints" >>"$work/new"
  else
    run "$new" "$work/new.prints" >>"$work/new"
    [ -z "$old" ] || run "$old" "$work/old.prints" >>"$work/old"
  fi
done

# The median ns per day of a case in a results file.
median() {
  awk -v n="$2" '$1 == n { print $2 }' "$1" | sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}

status=0
for name in $(awk '{ print $1 }' "$work/new" | sort -u); do
  m=$(median "$work/new" "$name")
  line=$(awk -v m="$m" -v b="$budget_ns" 'BEGIN { printf "%.3f us per day (%s, budget %.2f us)", m / 1000, m <= b ? "within" : "OVER", b / 1000 }')
  if [ -n "$old" ]; then
    o=$(median "$work/old" "$name")
    if [ -n "$o" ]; then
      line+=$(awk -v m="$m" -v o="$o" 'BEGIN { printf "; other build %.3f us per day, ratio %.3f", o / 1000, m / o }')
    fi
    if [ -s "$work/ratios" ]; then
      line+=$(awk -v n="$name" '$1 == n { print $2 }' "$work/ratios" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR) printf "; side by side, median ratio %.3f (%.3f to %.3f)", v[int((NR + 1) / 2)], v[1], v[NR] }')
    fi
  fi
  echo "$name: $line  [median of $rounds rounds]"
  if awk -v m="$m" -v b="$budget_ns" 'BEGIN { exit !(m > b) }'; then
    status=2
  fi
done
# The values a case stored must not change from run to run, nor between the
# two builds when both give them.
for name in $(awk '{ print $1 }' "$work/new.prints" 2>/dev/null | sort -u); do
  prints=$(awk -v n="$name" '$1 == n { print $2 }' "$work/new.prints" ${old:+"$work/old.prints"} 2>/dev/null | sort -u | wc -l)
  if [ "$prints" -eq 1 ]; then
    echo "$name: the stored outputs are the same in every run${old:+ of both builds}"
  else
    echo "$name: the stored outputs DIFFER between runs${old:+ or builds}"
    status=3
  fi
done
exit "$status"

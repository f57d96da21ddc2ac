#!/usr/bin/env bash
# Whole runs of two builds side by side, alternating, on the same files at the same moment:
# the median wall time and peak memory of each, and the speed-up of NEW over OLD.
#   bench/against_baseline.sh OLD NEW REPEATS "THREADS..." DATA...
# OLD runs as it is (it takes no --threads); NEW runs once per thread count. Every run is
# "run DATA -q" in a scratch folder; a sim20000x4 DATA is made with NEW's simulate --seed 1.
#   bench/against_baseline.sh /work/baseline/build/cli/orlo-duk build/release/cli/orlo-duk 5 "1 2 8" \
#       examples/sim/simA.txt examples/swirl/swirl_bgsub.txt examples/sim/simB.txt sim20000x4
set -euo pipefail
old=$(realpath "$1") new=$(realpath "$2") repeats=$3 threads=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

measure() {  # measure BINARY DATA [options]: prints "seconds kilobytes"
  local binary=$1 data=$2
  shift 2
  (cd "$work" && /usr/bin/time -f "%e %M" -o time.txt "$binary" run "$data" -q "$@" \
      >/dev/null 2>&1) || true
  cat "$work/time.txt"
}

printf "%-14s %8s %10s %10s %10s %10s %8s\n" data threads old_s new_s old_MB new_MB speedup
for data in "$@"; do
  if [ "$data" = sim20000x4 ]; then
    "$new" simulate --genes 20000 --replicates 4 --seed 1 "$work/sim20000x4.txt" >/dev/null
    path=$work/sim20000x4.txt
  else
    path=$(realpath "$data")
  fi
  for n in $threads; do
    : >"$work/old" && : >"$work/new"
    for ((r = 0; r < repeats; r++)); do
      measure "$old" "$path" >>"$work/old"
      measure "$new" "$path" --threads "$n" >>"$work/new"
    done
    old_s=$(cut -d' ' -f1 "$work/old" | median) new_s=$(cut -d' ' -f1 "$work/new" | median)
    old_kb=$(cut -d' ' -f2 "$work/old" | median) new_kb=$(cut -d' ' -f2 "$work/new" | median)
    printf "%-14s %8s %10.2f %10.2f %10.1f %10.1f %7.2fx\n" "$(basename "$data" .txt)" "$n" \
      "$old_s" "$new_s" "$(echo "$old_kb/1024" | bc -l)" "$(echo "$new_kb/1024" | bc -l)" \
      "$(echo "$old_s/$new_s" | bc -l)"
  done
done

#!/usr/bin/env bash
# Whole runs of two builds side by side, alternating, on the same files at the same moment:
# the median wall time, CPU time and peak memory of each, and the speed-up of NEW over OLD.
#   bench/against_baseline.sh OLD NEW REPEATS "THREADS..." DATA...
# OLD runs as it is (it takes no --threads); NEW runs once per thread count. Each round runs OLD
# once and then NEW at every thread count, so all runs of one round share the machine's state.
# Every run is "run data.txt -q" on a copy of DATA in a scratch folder (the files next to DATA
# are left alone); a sim20000x4 or sim200000x4 DATA is made with NEW's simulate --seed 1.
# Pin the cores for a fair comparison on a shared machine, and say which:
#   taskset -c 0-7 bench/against_baseline.sh /work/baseline/build/cli/orlo-duk \
#       build/release/cli/orlo-duk 5 "1 2 8" \
#       examples/sim/simA.txt examples/swirl/swirl_bgsub.txt examples/sim/simB.txt sim20000x4
# Columns: median wall and CPU (user + system) seconds of OLD and of NEW, median peak resident
# memory of each, and the wall-time speed-up OLD / NEW.
set -euo pipefail
old=$(realpath "$1") new=$(realpath "$2") repeats=$3 threads=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

measure() {  # measure BINARY [options]: appends "wall cpu kilobytes" of one run to $work/times
  local binary=$1
  shift
  rm -rf "$work/run" && mkdir "$work/run" && cp "$work/data.txt" "$work/run/data.txt"
  (cd "$work/run" && /usr/bin/time -f "%e %U %S %M" -o ../time.txt "$binary" run data.txt -q \
      "$@" >/dev/null 2>&1) || true
  awk '{print $1, $2 + $3, $4}' "$work/time.txt"
}

column() { cut -d' ' -f"$2" "$1" | median; }

printf "%-14s %7s %8s %8s %8s %8s %8s %8s %8s\n" data threads old_s old_cpu new_s new_cpu \
  old_MB new_MB speedup
for data in "$@"; do
  case $data in
    sim*x4) "$new" simulate --genes "$(echo "$data" | sed -E 's/sim([0-9]+)x4/\1/')" \
              --replicates 4 --seed 1 "$work/data.txt" >/dev/null ;;
    *) cp "$data" "$work/data.txt" ;;
  esac
  : >"$work/old"
  for n in $threads; do : >"$work/new-$n"; done
  for ((r = 0; r < repeats; r++)); do
    measure "$old" >>"$work/old"
    for n in $threads; do measure "$new" --threads "$n" >>"$work/new-$n"; done
  done
  old_s=$(column "$work/old" 1) old_cpu=$(column "$work/old" 2) old_kb=$(column "$work/old" 3)
  for n in $threads; do
    new_s=$(column "$work/new-$n" 1) new_cpu=$(column "$work/new-$n" 2)
    new_kb=$(column "$work/new-$n" 3)
    printf "%-14s %7s %8.2f %8.2f %8.2f %8.2f %8.1f %8.1f %7.2fx\n" "$(basename "$data" .txt)" \
      "$n" "$old_s" "$old_cpu" "$new_s" "$new_cpu" "$(echo "$old_kb/1024" | bc -l)" \
      "$(echo "$new_kb/1024" | bc -l)" "$(echo "$old_s/$new_s" | bc -l)"
  done
done

#!/usr/bin/env bash
# Whole-process times of orlo-duk (ORLO by the Newton method, then DUK) and of limma
# (bench/limma_whole.R) on the same files, run alternately, REPEATS times each; prints the
# medians and their ratio as a Markdown table.
#   bench/side_by_side.sh [BUILD_DIR] [REPEATS] [WORK_DIR] [THREADS]
# The files: simA (examples/sim), `simulate --genes 20000 --replicates 4 --seed 1` and
# `simulate --genes 200000 --replicates 4 --seed 1`. THREADS (default: all cores) is passed to
# --threads; run it with 1 for the one-core comparison.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
repeats=${2:-5}
work=${3:-$(mktemp -d)}
threads=${4:-}
cli=$build/cli/orlo-duk
mkdir -p "$work"
cp "$here/examples/sim/simA.txt" "$work/simA.txt"
[ -f "$work/sim20k.txt" ] || "$cli" simulate "$work/sim20k.txt" --genes 20000 --replicates 4 --seed 1
[ -f "$work/sim200k.txt" ] || "$cli" simulate "$work/sim200k.txt" --genes 200000 --replicates 4 --seed 1
thread_flag=()
[ -n "$threads" ] && thread_flag=(--threads "$threads")

seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); echo "$end - $start" | bc; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "| file | orlo-duk --method newton (s) | limma (s) | ratio |"
echo "|---|---|---|---|"
for name in simA sim20k sim200k; do
  data=$work/$name.txt
  ours=(); theirs=()
  for ((r = 0; r < repeats; ++r)); do
    ours+=("$(seconds "$cli" run "$data" --method newton "${thread_flag[@]}" -q \
               -m "$work/$name.mod" -o "$work/$name.sig")")
    theirs+=("$(seconds Rscript "$here/bench/limma_whole.R" "$data" "$work/$name.limma.tsv")")
  done
  o=$(printf '%s\n' "${ours[@]}" | median); l=$(printf '%s\n' "${theirs[@]}" | median)
  awk -v n="$name" -v o="$o" -v l="$l" 'BEGIN { printf "| %s | %.2f | %.2f | %.2f |\n", n, o, l, o / l }'
done

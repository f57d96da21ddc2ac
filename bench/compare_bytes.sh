#!/usr/bin/env bash
# Records the files of one full run (model, .sig, evolution, both debug traces, console log)
# on four data sets, or compares a build's files with a recorded set byte for byte.
#   bench/compare_bytes.sh record BINARY REFDIR
#   bench/compare_bytes.sh compare BINARY REFDIR [THREADS...]   (default threads: 1 2 4 8 15)
# Every run happens in a directory of its own with the data file named data.txt, so the paths
# that the log prints are the same for every build. The one log line that reports wall time,
# "Total elapsed time was : ...", is masked before the comparison, and the closing count of the
# results table ("N genes at adj.P.Val <= ..."), which later builds add to the log, is dropped.
# Builds that write the additive deviations as absolute values (ORLO keeps them non-negative) may
# differ from older recordings in the sign of those numbers only: such a file is reported as
# "differs only in minus signs and spacing" and counted apart, and every other difference fails.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
mode=$1 binary=$(realpath "$2") refdir=$3
shift 3
sets=(${SETS:-simA simB swirl_bgsub sim20000x4})  # SETS="simA" to choose
files=(data.mod data.sig data.txt.evolution data.txt.ORLOdebug data.txt.DUKdebug log)

prepare() {  # prepare SET DIR: put the set's data file into DIR as data.txt
  local set=$1 dir=$2
  mkdir -p "$dir"
  case $set in
    simA | simB) cp "$repo/examples/sim/$set.txt" "$dir/data.txt" ;;
    swirl_bgsub) cp "$repo/examples/swirl/swirl_bgsub.txt" "$dir/data.txt" ;;
    sim20000x4) "$binary" simulate --genes 20000 --replicates 4 --seed 1 "$dir/data.txt" >/dev/null ;;
  esac
}

run_set() {  # run_set DIR [extra run options...]
  local dir=$1
  shift
  (cd "$dir" && "$binary" run data.txt --evolution --orlo-verbose --duk-verbose "$@" \
      >log.raw 2>&1 || true)
  sed -E -e 's/^(Total elapsed time was : ).*/\1(masked)/' -e '/^[0-9]+ genes at adj\.P\.Val/d' \
    "$dir/log.raw" >"$dir/log"
}

case $mode in
  record)
    for set in "${sets[@]}"; do
      prepare "$set" "$refdir/$set"
      run_set "$refdir/$set"
      echo "recorded $set"
    done
    ;;
  compare)
    threads=("$@")
    [ ${#threads[@]} -eq 0 ] && threads=(1 2 4 8 15)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    status=0 sign_only=0
    for set in "${sets[@]}"; do
      for n in "${threads[@]}"; do
        dir=$work/$set-$n
        prepare "$set" "$dir"
        cmp -s "$dir/data.txt" "$refdir/$set/data.txt" || { echo "$set: input differs"; status=1; }
        run_set "$dir" --threads "$n"
        for f in "${files[@]}"; do
          if cmp -s "$dir/$f" "$refdir/$set/$f"; then
            :
          elif cmp -s <(tr -d -- '- ' <"$dir/$f") <(tr -d -- '- ' <"$refdir/$set/$f"); then
            echo "$set at $n threads: $f differs only in minus signs and spacing"
            sign_only=$((sign_only + 1))
          else
            cmp "$dir/$f" "$refdir/$set/$f" || true
            status=1
          fi
        done
        echo "$set at $n threads: compared ${#files[@]} files"
      done
    done
    if [ $status -ne 0 ]; then
      echo "DIFFERENCES FOUND"
    elif [ $sign_only -gt 0 ]; then
      echo "all files identical but for minus signs and spacing in $sign_only of them"
    else
      echo "all files identical"
    fi
    exit $status
    ;;
  *) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac

#!/usr/bin/env bash
# Accuracy of ORLO's Newton method: its final negative log-likelihood against the alternating
# method's and a direct L-BFGS-B fit over all 2G + 5 unknowns (bench/lbfgsb_reference.R), on the
# example sets and three simulations (2 pairs, 8 pairs, additive error near zero).
#   bench/newton_accuracy.sh [BUILD_DIR] [WORK_DIR]
# Prints a Markdown table; "Newton - best" must be at most 0.001. Slow (the alternating method
# and the reference take minutes); not part of the tests. The references are kept in WORK_DIR
# (NAME.lbfgsb) and reused by a later run with the same WORK_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
work=${2:-$(mktemp -d)}
cli=$build/cli/orlo-duk
mkdir -p "$work"
cp "$here"/examples/sim/simA.txt "$here"/examples/sim/simB.txt "$work"/
cp "$here"/examples/swirl/swirl_bgsub.txt "$here"/examples/swirl/swirl_fg.txt "$work"/
"$cli" simulate "$work/sim_2pairs.txt" --genes 5000 --replicates 2 --seed 2
"$cli" simulate "$work/sim_8pairs.txt" --genes 3000 --replicates 8 --seed 8
"$cli" simulate "$work/sim_del_near_0.txt" --genes 4000 --replicates 4 \
  --params 0.15,0.15,0.5,0.5,0.5 --seed 3

final_objective() { grep -o 'Final objective value [0-9.]*' | awk '{print $4}'; }
iterations() { grep -o 'completed in [0-9]*' | awk '{print $3}'; }

echo "| set | alternating | iterations | Newton | iterations | L-BFGS-B | iterations | Newton - best |"
echo "|---|---|---|---|---|---|---|---|"
for name in simA simB swirl_bgsub swirl_fg sim_2pairs sim_8pairs sim_del_near_0; do
  data=$work/$name.txt
  alt_log=$("$cli" run "$data" --no-duk -q -m "$work/$name.alt.mod" 2>&1)
  newton_log=$("$cli" run "$data" --no-duk -q --method newton -m "$work/$name.newton.mod" 2>&1)
  # The reference takes the longest and does not depend on the build: kept in WORK_DIR.
  [ -s "$work/$name.lbfgsb" ] || Rscript "$here/bench/lbfgsb_reference.R" "$data" >"$work/$name.lbfgsb"
  reference=$(cat "$work/$name.lbfgsb")
  alt=$(final_objective <<<"$alt_log"); newton=$(final_objective <<<"$newton_log")
  lbfgsb=$(awk '{print $2}' <<<"$reference")
  awk -v name="$name" -v alt="$alt" -v ai="$(iterations <<<"$alt_log")" -v nt="$newton" \
      -v ni="$(iterations <<<"$newton_log")" -v lb="$lbfgsb" -v li="$(awk '{print $4}' <<<"$reference")" \
      'BEGIN { best = alt; if (nt < best) best = nt; if (lb < best) best = lb;
               printf "| %s | %.6f | %s | %.6f | %s | %.6f | %s | %.6f |\n", name, alt, ai, nt, ni, lb, li, nt - best }'
done

/*
 * Turns a short recipe into simulator settings and returns the simulated genes as data file text,
 * optionally reporting which genes were changed.
 */
#include "support/simulated_data.h"

#include "simulation/simulate.h"

std::string simulated_data_text(const SimulationRecipe& recipe, std::vector<bool>* changed) {
  SimulationSettings settings;
  settings.gene_count = recipe.genes;
  settings.replicate_count = recipe.replicates;
  // Element 0 is skipped because the recipe counts its parameters from one.
  settings.model = {recipe.params[1], recipe.params[2], recipe.params[3], recipe.params[4],
                    recipe.params[5]};
  settings.de_fraction = recipe.changed_fraction;
  settings.seed = recipe.seed;
  settings.min_mean = 100.0;
  settings.max_mean = 10000.0;
  settings.min_log2_fold = 2.0;  // fourfold up or down
  settings.max_log2_fold = 2.0;
  const std::vector<SimulatedGene> genes = simulate_genes(settings);
  if (changed != nullptr) {
    // Old contents are dropped so that entry i belongs to gene i.
    changed->clear();
    for (const SimulatedGene& gene : genes) changed->push_back(gene.changed);
  }
  return format_expression_data(genes);
}

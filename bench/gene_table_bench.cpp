// The results window's gene table with 100,000 genes: sorting by a column, searching the names,
// and the first look at the top rows, as the window does them.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <string>

#include "simulation/portable_random.h"
#include "ui/gene_filter_model.h"
#include "ui/gene_table_model.h"

namespace {

constexpr int kGeneCount = 100000;

// The seed is fixed, so each benchmark sorts and searches the same genes.
std::shared_ptr<GeneResults> many_genes() {
  PortableRandom random(3);
  auto results = std::make_shared<GeneResults>();
  results->has_p_value = results->has_adj_p_value = true;
  for (int i = 0; i < kGeneCount; ++i) {
    GeneResult gene;
    gene.id = "G" + std::to_string(i);
    gene.name = "gene" + std::to_string(i);
    gene.line = i + 2;
    gene.mu_x = 100 + 1000 * random.uniform();
    gene.mu_y = 100 + 1000 * random.uniform();
    gene.lambda = 10 * random.uniform();
    gene.p_value = random.uniform();
    gene.adj_p_value = gene.p_value;
    results->genes.push_back(gene);
  }
  return results;
}

// `genes` is declared before `shown`, so it is destroyed after the filter model that holds a
// pointer to it. The results go in first, and the filter is then attached to a table that is
// already full.
struct Table {
  Table() {
    genes.set_results(many_genes());
    shown.set_genes(&genes);
  }
  GeneTableModel genes;
  GeneFilterModel shown;
};

void BM_SortHundredThousandGenesByLambda(benchmark::State& state) {
  Table table;
  // Views address columns by number, so the enumerator is turned into the table's current index
  // once, outside the loop.
  const int lambda = table.genes.column_of(GeneTableModel::Column::lambda);
  bool down = true;
  for (auto _ : state) {
    // Turning the direction round each time means that no iteration asks for the order already in
    // place.
    table.shown.sort(lambda, down ? Qt::DescendingOrder : Qt::AscendingOrder);
    down = !down;
  }
}
BENCHMARK(BM_SortHundredThousandGenesByLambda)->Unit(benchmark::kMillisecond);

void BM_SortHundredThousandGenesByName(benchmark::State& state) {
  Table table;
  const int name = table.genes.column_of(GeneTableModel::Column::name);
  bool down = true;
  for (auto _ : state) {
    table.shown.sort(name, down ? Qt::DescendingOrder : Qt::AscendingOrder);
    down = !down;
  }
}
BENCHMARK(BM_SortHundredThousandGenesByName)->Unit(benchmark::kMillisecond);

void BM_SearchHundredThousandGenes(benchmark::State& state) {
  Table table;
  // Sorted before timing, so that the loop measures the change of search text on a table already
  // in its top-first order.
  table.shown.sort_top_first();
  bool which = true;
  for (auto _ : state) {
    // Two texts alternate so that the filter changes each time. Of the generated names, 11 contain
    // "gene4242" and 1111 contain "gene77".
    table.shown.set_search_text(which ? "gene4242" : "gene77");
    which = !which;
    benchmark::DoNotOptimize(table.shown.rowCount());
  }
}
BENCHMARK(BM_SearchHundredThousandGenes)->Unit(benchmark::kMillisecond);

void BM_TextOfAScreenOfRows(benchmark::State& state) {
  Table table;
  table.shown.sort_top_first();
  for (auto _ : state) {
    // Forty rows stand for one screen; the text is asked for cell by cell through the filter
    // model, as a view would.
    for (int row = 0; row < 40; ++row)
      for (int column = 0; column < table.shown.columnCount(); ++column)
        benchmark::DoNotOptimize(table.shown.index(row, column).data());
  }
}
BENCHMARK(BM_TextOfAScreenOfRows)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Filters and orders the rows of a gene table for a view. Both the free functions and the proxy
 * decide a match through gene_matches, so a list of matching indices and the visible rows agree
 * for the same text. The proxy reads the genes through genes_ by source row, which is also the
 * index into the results, and bypasses the model's data().
 */
#include "ui/gene_filter_model.h"

#include <cmath>

#include "ui/gene_table_model.h"

bool gene_matches(const GeneResult& gene, const QString& text) {
  if (text.isEmpty()) return true;
  return QString::fromStdString(gene.id).contains(text, Qt::CaseInsensitive) ||
         QString::fromStdString(gene.name).contains(text, Qt::CaseInsensitive);
}

std::vector<int> matching_genes(const GeneResults& results, const QString& text) {
  std::vector<int> genes;
  for (std::size_t i = 0; i < results.genes.size(); ++i)
    if (gene_matches(results.genes[i], text)) genes.push_back(static_cast<int>(i));
  return genes;
}

GeneFilterModel::GeneFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void GeneFilterModel::set_genes(GeneTableModel* genes) {
  // Set before setSourceModel, whose reset can make an attached view ask for rows at once and so
  // call filterAcceptsRow.
  genes_ = genes;
  setSourceModel(genes);
}

void GeneFilterModel::set_search_text(const QString& text) {
  if (text == search_text_) return;
  search_text_ = text;
  invalidateFilter();
}

void GeneFilterModel::sort_top_first() {
  if (genes_ == nullptr) return;
  // column_of gives -1 when the results carry no p-values; lambda is in every table.
  const int p_column = genes_->column_of(GeneTableModel::Column::p_value);
  if (p_column >= 0) {
    sort(p_column, Qt::AscendingOrder);
  } else {
    sort(genes_->column_of(GeneTableModel::Column::lambda), Qt::DescendingOrder);
  }
}

bool GeneFilterModel::filterAcceptsRow(int source_row, const QModelIndex&) const {
  if (genes_ == nullptr || search_text_.isEmpty()) return true;
  return gene_matches(genes_->results().genes[source_row], search_text_);
}

// For a descending sort the base class swaps the arguments, so "true" then puts left after right.
// The results below that must not flip with the direction are therefore mirrored: descending, with
// left NaN and right 2, this returns true and the NaN goes last.
bool GeneFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const int column = left.column();
  const int a = left.row(), b = right.row();
  const GeneTableModel::Column kind = genes_->column_at(column);
  if (kind == GeneTableModel::Column::id || kind == GeneTableModel::Column::name) {
    const GeneResult& ga = genes_->results().genes[a];
    const GeneResult& gb = genes_->results().genes[b];
    const std::string& ta = kind == GeneTableModel::Column::id ? ga.id : ga.name;
    const std::string& tb = kind == GeneTableModel::Column::id ? gb.id : gb.name;
    const int order = QString::compare(QString::fromStdString(ta), QString::fromStdString(tb),
                                       Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  }
  const double va = genes_->sort_value(a, column), vb = genes_->sort_value(b, column);
  const bool descending = sortOrder() == Qt::DescendingOrder;
  // Missing values stay at the bottom whichever way the column sorts.
  if (std::isnan(va) || std::isnan(vb)) {
    if (std::isnan(va) && std::isnan(vb)) return descending ? a > b : a < b;
    return descending ? std::isnan(va) : std::isnan(vb);
  }
  if (va != vb) return va < vb;
  // Ties keep file order in both directions.
  return descending ? a > b : a < b;
}

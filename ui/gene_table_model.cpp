/*
 * Presents a shared, read-only set of gene results as a flat table. set_results decides which
 * columns exist and in what order; from then on every lookup turns a column number into a Column
 * through columns_ and a row number directly into an index of genes. Displayed text comes from
 * gene_value_text and sorting numbers from number_of, so rounding for display never affects the
 * order.
 */
#include "ui/gene_table_model.h"

#include <cmath>

#include "results/results_columns.h"

namespace {

const char* header_of(GeneTableModel::Column column) {
  using C = GeneTableModel::Column;
  switch (column) {
    case C::id:
      return kColumnId;
    case C::name:
      return kColumnName;
    case C::line:
      return kColumnLine;
    case C::mu_x:
      return kColumnMuX;
    case C::mu_y:
      return kColumnMuY;
    case C::log_fc:
      return kColumnLogFc;
    case C::ave_expr:
      return kColumnAveExpr;
    case C::lambda:
      return kColumnLambda;
    case C::p_value:
      return kColumnPValue;
    case C::adj_p_value:
      return kColumnAdjPValue;
  }
  return "";
}

// Gives the unrounded number behind a cell. The text columns have none and fall through to the
// missing value.
double number_of(GeneTableModel::Column column, const GeneResult& gene) {
  using C = GeneTableModel::Column;
  switch (column) {
    case C::line:
      return gene.line;
    case C::mu_x:
      return gene.mu_x;
    case C::mu_y:
      return gene.mu_y;
    case C::log_fc:
      return gene.log_fc;
    case C::ave_expr:
      return gene.ave_expr;
    case C::lambda:
      return gene.lambda;
    case C::p_value:
      return gene.p_value;
    case C::adj_p_value:
      return gene.adj_p_value;
    case C::id:
    case C::name:
      break;
  }
  return GeneResult::kMissing;
}

// Infinities are shown as missing too, not only NaN.
QString fixed(double value, int decimals) {
  if (!std::isfinite(value)) return kMissingValueText;
  return QString::number(value, 'f', decimals);
}

}  // namespace

QString gene_value_text(GeneTableModel::Column column, const GeneResult& gene) {
  using C = GeneTableModel::Column;
  switch (column) {
    case C::id:
      return QString::fromStdString(gene.id);
    case C::name:
      return QString::fromStdString(gene.name);
    case C::line:
      return QString::number(gene.line);
    case C::mu_x:
      return fixed(gene.mu_x, 2);
    case C::mu_y:
      return fixed(gene.mu_y, 2);
    case C::log_fc:
      return fixed(gene.log_fc, 3);
    case C::ave_expr:
      return fixed(gene.ave_expr, 3);
    case C::lambda:
      return fixed(gene.lambda, 3);
    case C::p_value:
    case C::adj_p_value: {
      const double p = number_of(column, gene);
      // Three significant digits keep small p-values readable where fixed decimals would show
      // zero: 0.04567 gives 0.0457 and 0.000012345 gives 1.23e-05.
      return std::isfinite(p) ? QString::number(p, 'g', 3) : QString(kMissingValueText);
    }
  }
  return {};
}

// Starting from an empty result set keeps results_ non-null, so the other methods dereference it
// without a test.
GeneTableModel::GeneTableModel(QObject* parent)
    : QAbstractTableModel(parent), results_(std::make_shared<GeneResults>()) {
  set_results(results_);
}

// The pointer must not be null. Rows and columns change together between beginResetModel and
// endResetModel, so that views drop their old indexes and never combine a new column list with old
// genes.
void GeneTableModel::set_results(std::shared_ptr<const GeneResults> results) {
  beginResetModel();
  results_ = std::move(results);
  columns_ = {Column::id,   Column::name,   Column::line,     Column::mu_x,
              Column::mu_y, Column::log_fc, Column::ave_expr, Column::lambda};
  // The optional columns come last, so the positions of the first eight are the same for every
  // result set.
  if (results_->has_p_value) columns_.push_back(Column::p_value);
  if (results_->has_adj_p_value) columns_.push_back(Column::adj_p_value);
  endResetModel();
}

int GeneTableModel::column_of(Column column) const {
  for (std::size_t k = 0; k < columns_.size(); ++k)
    if (columns_[k] == column) return static_cast<int>(k);
  return -1;
}

// Neither index is checked: row must be below the gene count and column below columnCount().
double GeneTableModel::sort_value(int row, int column) const {
  return number_of(columns_[column], results_->genes[row]);
}

// A valid parent is a cell, and cells have no children; without this a view could take the table
// for a tree.
int GeneTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(results_->genes.size());
}

int GeneTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GeneTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const GeneResult& gene = results_->genes[index.row()];
  const Column column = columns_[index.column()];
  switch (role) {
    case Qt::DisplayRole:
      return gene_value_text(column, gene);
    case kSortRole:
      return sort_value(index.row(), index.column());
    case kGeneRole:
      // A proxy may reorder rows, so this hands a view the index into genes whatever row it shows.
      return index.row();
    case Qt::TextAlignmentRole:
      return column == Column::id || column == Column::name
                 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                 : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant GeneTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row labels count from 1, while gene indices count from 0.
  if (orientation == Qt::Vertical) return section + 1;
  return QString(header_of(columns_[section]));
}

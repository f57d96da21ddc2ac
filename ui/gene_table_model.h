#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "results/gene_results.h"

// The genes of a run as a table for a view: one row per gene in file order, the columns ID,
// Name, line, mu_X, mu_Y, logFC, AveExpr, lambda and, when the results have them, P.Value and
// adj.P.Val. Qt::DisplayRole gives the text shown ("NA" for a missing value), kSortRole the value
// to sort by. No widget: a view and a proxy read it.
class GeneTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum class Column { id, name, line, mu_x, mu_y, log_fc, ave_expr, lambda, p_value, adj_p_value };
  static constexpr int kSortRole = Qt::UserRole + 1;
  // The row's gene index, for any column.
  static constexpr int kGeneRole = Qt::UserRole + 2;

  explicit GeneTableModel(QObject* parent = nullptr);

  // Replaces the genes shown.
  void set_results(std::shared_ptr<const GeneResults> results);
  const GeneResults& results() const { return *results_; }

  // The column of `column` in this table, -1 when it is not shown.
  int column_of(Column column) const;
  Column column_at(int index) const { return columns_[index]; }
  // The value a column sorts by: the number, NaN for a missing one; text columns give NaN.
  double sort_value(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::shared_ptr<const GeneResults> results_;
  std::vector<Column> columns_;
};

// The text of a value as the table shows it: fixed decimals for means and ratios, three
// significant digits for p-values, "NA" for a missing value.
QString gene_value_text(GeneTableModel::Column column, const GeneResult& gene);

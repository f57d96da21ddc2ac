#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <string>
#include <vector>

#include "results/gene_results.h"

class GeneTableModel;

// Whether a gene's ID or Name holds `text`, ignoring case; every gene matches an empty text.
bool gene_matches(const GeneResult& gene, const QString& text);
// The indices of the genes that match, in file order.
std::vector<int> matching_genes(const GeneResults& results, const QString& text);

// The gene table as the window shows it: only the genes whose ID or Name holds the search text,
// sorted by any column. Numbers sort as numbers with missing values last in either direction,
// text case-insensitively; ties keep file order. Sorting reads the genes directly, so a hundred
// thousand rows sort in a blink.
class GeneFilterModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit GeneFilterModel(QObject* parent = nullptr);
  void set_genes(GeneTableModel* genes);
  void set_search_text(const QString& text);
  const QString& search_text() const { return search_text_; }
  // The top genes first: by P.Value ascending when the results have it, else by lambda
  // descending.
  void sort_top_first();

 protected:
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  GeneTableModel* genes_ = nullptr;
  QString search_text_;
};

#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "join/comparison_summary.h"

namespace varnolt::ui {

// How many rows differ and how: "1,204 rows differ — 1,000 changed, 150 only in table 1,
// 54 only in table 2"; where `rows` is more than those that differ (the equal rows
// written too), "1,504 rows, 1,204 differ — …".
std::string DifferingRows(const join::ComparisonSummary& summary, std::int64_t rows);

// The headings of the details' table, and its rows: one per compared column pair, its
// counts as the page writes numbers.
QStringList DetailHeadings();
std::vector<QStringList> DetailRows(const join::ComparisonSummary& summary);

// What a comparison found in each compared column, in a window of its own beside the
// page: the tables and their rows, a table of the columns' counts, and the columns that
// only one table has. Closing it deletes it.
class ComparisonDetails final : public QDialog {
 public:
  ComparisonDetails(QWidget* page, const join::ComparisonSummary& summary);
};

}  // namespace varnolt::ui

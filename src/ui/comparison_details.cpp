#include "ui/comparison_details.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/dialogs.h"
#include "core/thousands.h"
#include "ui/page_controls.h"
#include "ui/twips.h"

namespace varnolt::ui {
namespace {

QString Number(std::int64_t number) { return QString::fromStdString(core::WithThousands(number)); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string Rows(std::int64_t rows) { return core::WithThousands(rows) + (rows == 1 ? " row" : " rows"); }

QString Names(const std::vector<std::string>& names) {
  QStringList list;
  for (const std::string& name : names) list << Q(name);
  return list.join(", ");
}

// "Table 1: DEPT, 8 rows · Table 2: LOC, 9 rows · in both: 6, 4 of them equal".
QString Heading(const join::ComparisonSummary& s) {
  return QString("Table 1: %1, %2 · Table 2: %3, %4 · In both: %5, %6 equal")
      .arg(Q(s.tableA), Q(Rows(s.rowsA)), Q(s.tableB), Q(Rows(s.rowsB)), Number(s.matched), Number(s.equal));
}

QString NotCompared(const join::ComparisonSummary& s) {
  QStringList parts;
  if (!s.onlyInA.empty()) parts << "only table 1 has " + Names(s.onlyInA);
  if (!s.onlyInB.empty()) parts << "only table 2 has " + Names(s.onlyInB);
  return parts.isEmpty() ? QString() : "Not compared: " + parts.join("; ") + ".";
}

}  // namespace

std::string DifferingRows(const join::ComparisonSummary& s, std::int64_t rows) {
  const std::int64_t differ = s.changed + s.aOnly + s.bOnly;
  const std::string verb = differ == 1 ? " differs" : " differ";
  const std::string count = rows == differ ? Rows(differ) + verb : Rows(rows) + ", " + core::WithThousands(differ) + verb;
  return count + " — " + core::WithThousands(s.changed) + " changed, " + core::WithThousands(s.aOnly) +
         " only in table 1, " + core::WithThousands(s.bOnly) + " only in table 2";
}

QStringList DetailHeadings() {
  return {"Table 1 column", "Table 2 column",       "Compared as",          "Equal",
          "Changed",        "Both empty",           "Empty in table 1 only", "Empty in table 2 only",
          "Largest difference"};
}

std::vector<QStringList> DetailRows(const join::ComparisonSummary& summary) {
  std::vector<QStringList> rows;
  for (const join::ComparedColumnCounts& c : summary.columns) {
    rows.push_back({Q(c.a), Q(c.b), Q(join::CompareAsName(c.as)), Number(c.equal), Number(c.changed),
                    Number(c.bothNull), Number(c.nullInAOnly), Number(c.nullInBOnly),
                    c.maxAbsDifference ? Q(*c.maxAbsDifference) : QString()});
  }
  return rows;
}

ComparisonDetails::ComparisonDetails(QWidget* page, const join::ComparisonSummary& summary) : QDialog(page) {
  setObjectName("frmDetails");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString(core::kApplicationTitle) + " — Compared Columns");
  setFont(PageFont());

  auto* layout = new QVBoxLayout(this);
  auto* heading = MakeLabel(this, "lblCompared", Heading(summary));
  heading->setWordWrap(true);
  layout->addWidget(heading);

  auto* caption = MakeLabel(this, "lblColumns", "Compared columns:");
  layout->addWidget(caption);
  auto* grid = MakeControl<QTableWidget>(this, "grdColumns");
  LabelControl(caption, grid);
  const QStringList headings = DetailHeadings();
  const std::vector<QStringList> rows = DetailRows(summary);
  grid->setColumnCount(static_cast<int>(headings.size()));
  grid->setRowCount(static_cast<int>(rows.size()));
  grid->setHorizontalHeaderLabels(headings);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  for (int row = 0; row < grid->rowCount(); ++row) {
    for (int column = 0; column < grid->columnCount(); ++column) {
      auto* cell = new QTableWidgetItem(rows[row][column]);
      // Counts read down their column by their last digits.
      if (column >= 3) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid->setItem(row, column, cell);
    }
  }
  grid->resizeColumnsToContents();
  layout->addWidget(grid);

  const QString notCompared = NotCompared(summary);
  if (!notCompared.isEmpty()) {
    auto* line = MakeLabel(this, "lblNotCompared", notCompared);
    line->setWordWrap(true);
    layout->addWidget(line);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);

  int width = grid->verticalHeader()->width() + 2 * grid->frameWidth();
  for (int column = 0; column < grid->columnCount(); ++column) width += grid->columnWidth(column);
  resize(qMin(width + layout->contentsMargins().left() + layout->contentsMargins().right(), TwipsToPixels(18000, page)),
         sizeHint().height());
}

}  // namespace varnolt::ui

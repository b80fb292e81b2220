/*
 * Turns a comparison summary into text for standard error and an indented JSON report, and says
 * whether the tables differed. Both carry the same counts; the JSON has null where a largest
 * difference or the written table is absent.
 */
#include "cli/comparison_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <fstream>

#include "cli/command_failure.h"
#include "core/thousands.h"

namespace varnolt::cli {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QJsonArray Names(const std::vector<std::string>& names) {
  QJsonArray array;
  for (const std::string& name : names) array.append(Q(name));
  return array;
}

std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  // A comma and space go between names only: "X" and "Y" give "X, Y", and an empty list gives an
  // empty string.
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

}  // namespace

std::string ComparisonSummaryText(const join::ComparisonSummary& s) {
  using core::WithThousands;
  std::string text = "Compared " + s.tableA + " (" + WithThousands(s.rowsA) + " rows) with " + s.tableB + " (" +
                     WithThousands(s.rowsB) + " rows): " + WithThousands(s.matched) + " matched, " +
                     WithThousands(s.equal) + " equal, " + WithThousands(s.changed) + " changed, " +
                     WithThousands(s.aOnly) + " only in A, " + WithThousands(s.bOnly) + " only in B\n";
  for (const join::ComparedColumnCounts& c : s.columns) {
    // The B name follows only when it differs: SAL paired with SALARY reads "SAL = SALARY", while
    // SAL paired with SAL reads just "SAL".
    text += "  " + c.a + (c.b == c.a ? "" : " = " + c.b) + " (as " + join::CompareAsName(c.as) + "): " +
            WithThousands(c.equal) + " equal, " + WithThousands(c.changed) + " changed, " + WithThousands(c.bothNull) +
            " both empty, " + WithThousands(c.nullInAOnly) + " empty in A only, " + WithThousands(c.nullInBOnly) +
            " empty in B only";
    // The largest difference is appended as its text, and only for pairs that have one.
    if (c.maxAbsDifference) text += ", largest difference " + *c.maxAbsDifference;
    text += "\n";
  }
  if (!s.onlyInA.empty()) text += "  not compared, only in A: " + NameList(s.onlyInA) + "\n";
  if (!s.onlyInB.empty()) text += "  not compared, only in B: " + NameList(s.onlyInB) + "\n";
  return text;
}

std::string ComparisonReportJson(const join::ComparisonSummary& s, const std::string& result) {
  QJsonArray columns;
  for (const join::ComparedColumnCounts& c : s.columns) {
    // Counts go in as qint64 for the JSON numbers; the largest difference is its text read as a
    // double.
    columns.append(QJsonObject{
        {"a", Q(c.a)},
        {"b", Q(c.b)},
        {"compared_as", Q(join::CompareAsName(c.as))},
        {"equal", static_cast<qint64>(c.equal)},
        {"changed", static_cast<qint64>(c.changed)},
        {"both_null", static_cast<qint64>(c.bothNull)},
        {"null_in_a_only", static_cast<qint64>(c.nullInAOnly)},
        {"null_in_b_only", static_cast<qint64>(c.nullInBOnly)},
        {"max_abs_difference", c.maxAbsDifference ? QJsonValue(Q(*c.maxAbsDifference).toDouble()) : QJsonValue()},
    });
  }
  // An empty result means that no table was written, and it becomes a JSON null instead of an
  // empty string.
  const QJsonObject report{
      {"tables", QJsonObject{{"a", Q(s.tableA)}, {"b", Q(s.tableB)}}},
      {"rows", QJsonObject{{"a", static_cast<qint64>(s.rowsA)},
                           {"b", static_cast<qint64>(s.rowsB)},
                           {"matched", static_cast<qint64>(s.matched)},
                           {"equal", static_cast<qint64>(s.equal)},
                           {"changed", static_cast<qint64>(s.changed)},
                           {"a_only", static_cast<qint64>(s.aOnly)},
                           {"b_only", static_cast<qint64>(s.bOnly)}}},
      {"columns", columns},
      {"only_in_a", Names(s.onlyInA)},
      {"only_in_b", Names(s.onlyInB)},
      {"result", result.empty() ? QJsonValue() : QJsonValue(Q(result))},
  };
  return QJsonDocument(report).toJson(QJsonDocument::Indented).toStdString();
}

bool AnyDifference(const join::ComparisonSummary& summary) {
  // Matched equal rows do not count; a single changed row, or a row in only one table, does.
  return summary.changed > 0 || summary.aOnly > 0 || summary.bOnly > 0;
}

void WriteComparisonReport(const std::string& path, const join::ComparisonSummary& summary, const std::string& result) {
  // Any earlier file is replaced, not appended to, and the binary mode keeps the line ends exactly
  // as the JSON text has them.
  std::ofstream report(path, std::ios::binary | std::ios::trunc);
  report << ComparisonReportJson(summary, result);
  // A file that failed to open leaves the stream failed, so this one check covers opening, writing
  // and flushing.
  if (!report.flush()) throw CommandFailure(kExitFailed, "the report could not be written to " + path + ".");
}

}  // namespace varnolt::cli

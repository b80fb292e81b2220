#include "ui/match_counter.h"

#include <QStringList>

#include "core/thousands.h"
#include "oracle/oracle_connection.h"

namespace varnolt::ui {
namespace {

// The texts of the match line, each %n a count.
constexpr const char* kTableA = "Table 1: %1, %2 match";
constexpr const char* kTableB = "Table 2: %1, %2 match";
constexpr const char* kNewTable = "New table: %1";
constexpr const char* kOneRow = "%1 row";
constexpr const char* kRows = "%1 rows";
constexpr const char* kRowsOfOneKey = "Warning: one key value makes %1 rows";
constexpr const char* kSeparator = " · ";
constexpr const char* kCounting = "Counting…";

QString Text(const char* text) { return QString::fromUtf8(text); }

QString Number(std::int64_t number) { return QString::fromStdString(core::WithThousands(number)); }

QString Rows(std::int64_t rows) { return Text(rows == 1 ? kOneRow : kRows).arg(Number(rows)); }

}  // namespace

MatchCounter::MatchCounter(QObject* parent) : QObject(parent), work_(new LatestWork(this)) {}

MatchCounter::~MatchCounter() { cancel(); }

void MatchCounter::count(const MatchQuestion& question) {
  work_->start(
      [question](const LatestWork::Stopped& stopped) {
        db::OdbcConnection server = oracle::OpenOracle(question.login);
        return join::PreviewJoin(server, question.a, question.b, question.kind, question.options, question.values,
                                 stopped);
      },
      [this](const join::JoinPreview& preview) { emit counted(preview); },
      [this](const std::string& text) { emit failed(QString::fromStdString(text)); });
  emit counting();
}

void MatchCounter::cancel() { work_->cancel(); }

QString MatchLine(const join::JoinPreview& preview) {
  QStringList parts{Text(kTableA).arg(Rows(preview.rowsA), Number(preview.matchedA)),
                    Text(kTableB).arg(Rows(preview.rowsB), Number(preview.matchedB)),
                    Text(kNewTable).arg(Rows(preview.resultRows))};
  if (preview.largestKeyRows > 1) parts << Text(kRowsOfOneKey).arg(Number(preview.largestKeyRows));
  return parts.join(Text(kSeparator));
}

QString CountingText() { return Text(kCounting); }

}  // namespace varnolt::ui

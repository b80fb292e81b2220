/*
 * Counts a join's matches on a worker thread through LatestWork and turns each outcome into one of
 * the counter's signals; it also words the counts for the page. CountOf opens its own sessions
 * from the question's login, either previews the join or binds and counts a comparison, and folds
 * any std::exception into NotCounted. count() then emits counted(), compared() or failed()
 * according to the alternative that comes back.
 */
#include "ui/match_counter.h"

#include <QStringList>
#include <optional>
#include <variant>

#include "core/thousands.h"
#include "join/count_failure.h"
#include "join/join_sessions.h"
#include "ui/comparison_details.h"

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

// The texts are read as UTF-8 because the separator and the ellipsis are not ASCII.
QString Text(const char* text) { return QString::fromUtf8(text); }

QString Number(std::int64_t number) { return QString::fromStdString(core::WithThousands(number)); }

// Rows(1) gives "1 row"; any other count, zero included, takes the plural text.
QString Rows(std::int64_t rows) { return Text(rows == 1 ? kOneRow : kRows).arg(Number(rows)); }

// why stays empty for a count that was stopped, since that outcome is never shown.
struct NotCounted {
  std::string providerText;
  std::string why;
};

// What the server counted for the question, or why it counted nothing.
using Counts = std::variant<join::JoinPreview, join::ComparisonSummary, NotCounted>;

Counts CountOf(const MatchQuestion& question, const LatestWork::Stopped& stopped) {
  // Optional so that the catch can tell whether the sessions were opened, and pass their
  // connection to WhyNotCounted only then.
  std::optional<join::JoinSessions> sessions;
  try {
    sessions.emplace(question.login, std::nullopt);
    db::OdbcConnection& server = sessions->a();
    if (!question.options.compare)
      return join::PreviewJoin(server, question.a, question.b, question.kind, question.options, question.values,
                               stopped);
    const join::JoinDefinition definition{.a = question.a,
                                          .b = question.b,
                                          .kind = question.kind,
                                          .options = question.options,
                                          .values = question.values};
    // Both sides are bound over the one connection of session a.
    const join::BoundJoin bound = join::BindJoin(server, server, definition, oracle::TableUse::Count);
    return join::CountComparison(*sessions, bound, stopped);
  } catch (const std::exception& failure) {
    // A cancelled count is never shown: it needs no reason.
    if (stopped()) return NotCounted{failure.what(), {}};
    return NotCounted{failure.what(), join::WhyNotCounted(failure, sessions ? &sessions->a() : nullptr, question.login,
                                                          question.a, question.b)};
  }
}

}  // namespace

MatchCounter::MatchCounter(QObject* parent) : QObject(parent), work_(new LatestWork(this)) {}

MatchCounter::~MatchCounter() { cancel(); }

void MatchCounter::count(const MatchQuestion& question) {
  // The question is captured by value because the worker runs after count() has returned.
  work_->start([question](const LatestWork::Stopped& stopped) { return CountOf(question, stopped); },
               [this](const Counts& counts) {
                 // Exactly one alternative of the variant holds, so each answer emits exactly one
                 // signal.
                 if (const auto* preview = std::get_if<join::JoinPreview>(&counts)) emit counted(*preview);
                 if (const auto* summary = std::get_if<join::ComparisonSummary>(&counts)) emit compared(*summary);
                 if (const auto* none = std::get_if<NotCounted>(&counts))
                   emit failed(QString::fromStdString(none->providerText), QString::fromStdString(none->why));
               },
               [this](const std::string& text) {
                 // A failure thrown past CountOf has no worded reason, so its text serves as both
                 // arguments.
                 const QString providerText = QString::fromStdString(text);
                 emit failed(providerText, providerText);
               });
  // Emitted after start(), which has already stopped the previous count; this count's own outcome
  // arrives later on this thread.
  emit counting();
}

void MatchCounter::cancel() { work_->cancel(); }

QString MatchLine(const join::JoinPreview& preview) {
  QStringList parts{Text(kTableA).arg(Rows(preview.rowsA), Number(preview.matchedA)),
                    Text(kTableB).arg(Rows(preview.rowsB), Number(preview.matchedB)),
                    Text(kNewTable).arg(Rows(preview.resultRows))};
  // For example largestKeyRows 3 adds "Warning: one key value makes 3 rows"; 1 or 0 adds nothing.
  if (preview.largestKeyRows > 1) parts << Text(kRowsOfOneKey).arg(Number(preview.largestKeyRows));
  return parts.join(Text(kSeparator));
}

QString ComparisonLine(const join::ComparisonSummary& summary) {
  // The one matched count serves both tables; with 3 changed, 2 only in a and 1 only in b,
  // DifferingRows is given 6.
  return QStringList{Text(kTableA).arg(Rows(summary.rowsA), Number(summary.matched)),
                     Text(kTableB).arg(Rows(summary.rowsB), Number(summary.matched)),
                     QString::fromStdString(DifferingRows(summary, summary.changed + summary.aOnly + summary.bOnly))}
      .join(Text(kSeparator));
}

QString CountingText() { return Text(kCounting); }

}  // namespace varnolt::ui

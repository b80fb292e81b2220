#pragma once

#include <QObject>
#include <QString>

#include "join/comparison_summary.h"
#include "join/join_page_model.h"
#include "join/join_preview.h"
#include "ui/latest_work.h"

namespace varnolt::ui {

using join::MatchQuestion;

// Counts a join in the background while the window goes on: each question is counted by
// the server (the preview's query, join::PreviewJoin; a comparison's counts,
// join::CountComparison) over a connection of its own, as LatestWork runs it. Only the latest question is answered: a new question, cancel() or
// the counter's end cancels the server's statement of the one before, whose result, even
// one already on its way, is never emitted.
class MatchCounter : public QObject {
  Q_OBJECT

 public:
  explicit MatchCounter(QObject* parent = nullptr);
  // Cancels the count in progress without waiting for its worker (see LatestWork).
  ~MatchCounter() override;

  // Cancels the count in progress, emits counting() at once, and starts counting the
  // question; later emits counted() (compared() for a comparison) or failed() for it.
  void count(const MatchQuestion& question);
  // Cancels the count in progress; nothing more is emitted for it.
  void cancel();

 signals:
  void counting();
  void counted(const varnolt::join::JoinPreview& preview);
  void compared(const varnolt::join::ComparisonSummary& summary);
  // The failure's text as the server or the driver gave it, and why nothing was counted
  // in words (join::WhyNotCounted).
  void failed(const QString& providerText, const QString& why);

 private:
  LatestWork* work_;
};

// The page's one line of counts, e.g. "Table 1: 14 rows, 12 match · Table 2: 4 rows,
// 3 match · New table: 15 rows", warning when one key value makes more than one row of
// the join.
QString MatchLine(const join::JoinPreview& preview);

// The line of a comparison's counts, e.g. "Table 1: 14 rows, 12 match · Table 2: 13 rows,
// 12 match · 5 rows differ — 3 changed, 2 only in table 1, 1 only in table 2".
QString ComparisonLine(const join::ComparisonSummary& summary);

// What the page shows while it counts.
QString CountingText();

}  // namespace varnolt::ui

#include "ui/match_counter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <limits>
#include <mutex>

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

// The workers' threads, one for each count still running, so that a worker still
// logging in, which no cancel reaches, never delays the next count. A child of the
// application object, whose end waits for them: the window has gone by then, and no
// worker is left inside the driver while the program ends.
QThreadPool& Workers() {
  static QPointer<QThreadPool> pool;
  if (!pool) {
    pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(std::numeric_limits<int>::max());
  }
  return *pool;
}

}  // namespace

// One count, shared by its counter and the worker that runs it. The mutex orders the
// worker's handing over of its outcome and the counter's stop: once stop() has returned,
// nothing more is posted to the counter, which may then go.
class MatchCounter::Count : public std::enable_shared_from_this<Count> {
 public:
  explicit Count(MatchCounter* owner) : owner_(owner) {}

  // On the worker's thread: counts over a connection of its own, cancelled on the server
  // once the count is stopped.
  void run(const MatchQuestion& question) {
    if (stopped_) return;
    try {
      db::OdbcConnection server = oracle::OpenOracle(question.login);
      hand(join::PreviewJoin(server, question.a, question.b, question.kind, question.options, question.values,
                             [this] { return stopped_.load(); }));
    } catch (const std::exception& failure) {
      hand(std::string(failure.what()));
    }
  }

  // On the counter's thread.
  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    owner_ = nullptr;
  }

 private:
  // Posts the outcome to the counter's thread; the posted call keeps this count alive,
  // so that the counter can tell whether it is still the latest.
  void hand(Outcome outcome) {
    std::lock_guard lock(mutex_);
    if (!owner_) return;
    QMetaObject::invokeMethod(
        owner_,
        [owner = owner_, self = shared_from_this(), outcome = std::move(outcome)] { owner->finish(*self, outcome); },
        Qt::QueuedConnection);
  }

  std::atomic<bool> stopped_ = false;
  std::mutex mutex_;
  MatchCounter* owner_;
};

MatchCounter::MatchCounter(QObject* parent) : QObject(parent) {}

// Waits for no worker: one may be logging in, which can take the whole login time-out.
// Its statement is cancelled, its outcome dropped, and it ends on its own thread.
MatchCounter::~MatchCounter() { cancel(); }

void MatchCounter::count(const MatchQuestion& question) {
  cancel();
  latest_ = std::make_shared<Count>(this);
  Workers().start([count = latest_, question] { count->run(question); });
  emit counting();
}

void MatchCounter::cancel() {
  if (latest_) latest_->stop();
  latest_.reset();
}

void MatchCounter::finish(const Count& count, const Outcome& outcome) {
  // A result posted just before its question was replaced.
  if (&count != latest_.get()) return;
  latest_.reset();
  if (const auto* preview = std::get_if<join::JoinPreview>(&outcome))
    emit counted(*preview);
  else
    emit failed(QString::fromStdString(std::get<std::string>(outcome)));
}

QString MatchLine(const join::JoinPreview& preview) {
  QStringList parts{Text(kTableA).arg(Rows(preview.rowsA), Number(preview.matchedA)),
                    Text(kTableB).arg(Rows(preview.rowsB), Number(preview.matchedB)),
                    Text(kNewTable).arg(Rows(preview.resultRows))};
  if (preview.largestKeyRows > 1) parts << Text(kRowsOfOneKey).arg(Number(preview.largestKeyRows));
  return parts.join(Text(kSeparator));
}

QString CountingText() { return Text(kCounting); }

}  // namespace varnolt::ui

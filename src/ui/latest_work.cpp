#include "ui/latest_work.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace varnolt::ui {
namespace {

// The workers' threads, one for each piece of work still running, so that a worker still
// logging in, which no cancel reaches, never delays the next. A child of the application
// object, whose end joins them: the window has gone by then, and no worker is left inside
// the driver, nor in its libraries' clean-up of a thread's own state, while the program
// ends. Joined, not merely waited for: a thread that has said it is done still runs that
// clean-up, and the end of the program frees what it frees.
class WorkerThreads : public QObject {
 public:
  explicit WorkerThreads(QObject* parent) : QObject(parent) {}
  ~WorkerThreads() override {
    for (Worker& worker : workers_) worker.thread.join();
  }

  // On the application's thread, as every call here.
  void start(std::function<void()> work) {
    joinFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([work = std::move(work), done] {
                          work();
                          *done = true;
                        }),
                        done});
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  // Joins the threads whose work has ended: they have at most their clean-up left.
  void joinFinished() {
    std::erase_if(workers_, [](Worker& worker) {
      if (!*worker.done) return false;
      worker.thread.join();
      return true;
    });
  }

  std::vector<Worker> workers_;
};

WorkerThreads& Workers() {
  static QPointer<WorkerThreads> workers;
  if (!workers) workers = new WorkerThreads(QCoreApplication::instance());
  return *workers;
}

}  // namespace

// One piece of work, shared by its owner and the worker that runs it. The mutex orders the
// worker's handing over of its outcome and the owner's stop: once stop() has returned,
// nothing more is posted to the owner, which may then go.
class LatestWork::Job : public std::enable_shared_from_this<Job> {
 public:
  explicit Job(LatestWork* owner) : owner_(owner) {}

  // On the worker's thread.
  void run(const std::function<Handing(const Stopped&)>& work) {
    if (stopped_) return;
    hand(work([this] { return stopped_.load(); }));
  }

  // On the owner's thread.
  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    owner_ = nullptr;
  }

 private:
  // Posts the outcome to the owner's thread; the posted call keeps this job alive, so
  // that the owner can tell whether it is still the latest.
  void hand(Handing handing) {
    std::lock_guard lock(mutex_);
    if (!owner_) return;
    QMetaObject::invokeMethod(
        owner_,
        [owner = owner_, self = shared_from_this(), handing = std::move(handing)] { owner->finish(*self, handing); },
        Qt::QueuedConnection);
  }

  std::atomic<bool> stopped_ = false;
  std::mutex mutex_;
  LatestWork* owner_;
};

LatestWork::LatestWork(QObject* parent) : QObject(parent) {}

// Waits for no worker: one may be logging in, which can take the whole login time-out.
// Its statement is cancelled where the work can, its outcome dropped, and it ends on its
// own thread.
LatestWork::~LatestWork() { cancel(); }

void LatestWork::startHanding(std::function<Handing(const Stopped&)> work) {
  cancel();
  latest_ = std::make_shared<Job>(this);
  Workers().start([job = latest_, work = std::move(work)] { job->run(work); });
}

void LatestWork::cancel() {
  if (latest_) latest_->stop();
  latest_.reset();
}

void LatestWork::finish(const Job& job, const Handing& handing) {
  // An outcome posted just before its work was replaced.
  if (&job != latest_.get()) return;
  latest_.reset();
  handing();
}

}  // namespace varnolt::ui

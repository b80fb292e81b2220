#pragma once

#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace varnolt::ui {

// Asks the server in the background while the window goes on: each piece of work runs on
// a worker thread (over a connection of its own, as the work opens it) and its outcome
// comes back on this object's thread. Only the latest work is answered: a new start,
// cancel() or this object's end stops the one before, whose outcome, even one already on
// its way, is never handed over. Needs the application object, which owns the workers'
// threads and joins them as it ends: cancel or destroy this object before then.
class LatestWork : public QObject {
 public:
  // Whether the work was stopped, for work that can cancel its statement on the server.
  using Stopped = std::function<bool()>;

  explicit LatestWork(QObject* parent);
  // Stops the work in progress without waiting for its worker (see the source).
  ~LatestWork() override;

  // Stops the work in progress and starts `work(stopped)` on a worker; later calls
  // `answered` with what it returns, or `failed` with the text of what it threw, on this
  // object's thread.
  template <class Work, class Answered, class Failed>
  void start(Work work, Answered answered, Failed failed) {
    startHanding([work = std::move(work), answered = std::move(answered),
                  failed = std::move(failed)](const Stopped& stopped) -> Handing {
      try {
        return [answered, answer = work(stopped)] { answered(answer); };
      } catch (const std::exception& failure) {
        return [failed, text = std::string(failure.what())] { failed(text); };
      }
    });
  }

  // Stops the work in progress; nothing more is handed over for it.
  void cancel();

 private:
  class Job;
  // The outcome of a piece of work, as the call to make with it on this object's thread.
  using Handing = std::function<void()>;

  void startHanding(std::function<Handing(const Stopped&)> work);
  // On this object's thread: hands over what the worker of `job` found while that job is
  // the latest.
  void finish(const Job& job, const Handing& handing);

  std::shared_ptr<Job> latest_;
};

}  // namespace varnolt::ui

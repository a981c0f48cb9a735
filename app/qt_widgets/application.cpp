// The Qt side of the application: timers, calls handed to the window's
// thread, the event loop and the texts the application shows of itself.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "widgets/widget_set.h"

namespace {

/// The loops of ProcessMessagesUntil going on, innermost last: each ends
/// once its `done` gives true.
struct Wait {
  const std::function<bool()>* done;
  QEventLoop* loop;
};
std::vector<Wait> waits;

void CheckWaits() {
  for (const Wait& wait : waits) {
    if ((*wait.done)()) wait.loop->quit();
  }
}

class QtTimer : public WSTimer {
 public:
  explicit QtTimer(TTimer& timer) {
    QObject::connect(&timer_, &QTimer::timeout, [&timer] {
      if (timer.OnTimer) Application::HandleEvent(timer.OnTimer);
      CheckWaits();
    });
  }
  void SetInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
  void SetEnabled(bool enabled) override {
    if (enabled) {
      timer_.start();
    } else {
      timer_.stop();
    }
  }
  bool Enabled() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

/// Calls handed to the window's thread, each run by an event of its own in
/// the order they came. The calls pass through a mutex of ours rather than
/// inside Qt's events: Qt orders its queue with atomics and futexes that
/// ThreadSanitizer cannot see, as Qt is not built with it.
class QtMainThreadCalls : public WSMainThreadCalls {
 public:
  void Post(std::function<void()> call) override {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
    }
    // Queued to the receiver, which lives on the window's thread: a call
    // still waiting when it is destroyed is dropped with it.
    QCoreApplication::postEvent(&receiver_, new QEvent(QEvent::User));
  }

 private:
  class Receiver : public QObject {
   public:
    explicit Receiver(QtMainThreadCalls& calls) : calls_(calls) {}
    // The events posted to it, which the receiver takes as they are and
    // reads nothing of.
    void customEvent(QEvent* /*event*/) override { calls_.RunFirst(); }

   private:
    QtMainThreadCalls& calls_;
  };

  void RunFirst() {
    std::function<void()> call;
    {
      std::lock_guard lock(mutex_);
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    call();
    CheckWaits();
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
  Receiver receiver_{*this};
};

}  // namespace

namespace widget_set {

std::unique_ptr<WSTimer> CreateTimer(TTimer& timer) {
  return std::make_unique<QtTimer>(timer);
}

std::unique_ptr<WSMainThreadCalls> CreateMainThreadCalls() {
  return std::make_unique<QtMainThreadCalls>();
}

void ProcessMessagesUntil(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  // Every other event: asked each time the loop has handled what was there.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   &loop, [&] {
                     if (done()) loop.quit();
                   });
  waits.push_back({&done, &loop});
  // The application quitting ends every event loop, this one too.
  loop.exec();
  waits.pop_back();
}

int Run() {
  return QApplication::exec();
}

std::string ExecutableName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

std::string ExecutablePath() {
  return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

std::string FailureText(std::string_view what) {
  // The messages' bytes as the window has always shown them: one character
  // each.
  return QString::fromLatin1(what.data(), static_cast<qsizetype>(what.size())).toStdString();
}

}  // namespace widget_set

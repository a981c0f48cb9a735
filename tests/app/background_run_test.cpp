// "Rotate" on boards of some megabytes: the run goes on its own thread while
// the window takes input, shows its progress, hands its log to the memo as
// a run without the window logs it, and stops when the window closes. The
// input comes through a pipe, held back half-way until the test has done
// what it does during the run.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <thread>

#include "form/unit1.h"
#include "modal_script.h"
#include "run/rotate_run.h"
#include "test_files.h"

namespace {

// The executable is background_run_test.
const QString kDone = R"(box "background_run_test" no icon "done" OK*)";

QString OpenDialogShowing(const QString& name) {
  return QStringLiteral("open dialog \"%1\" [PCB files (*.pcb)]").arg(name);
}
QString SaveDialogShowing(const QString& name) {
  return QStringLiteral("save dialog \"%1\" [PCB files (*.pcb)]").arg(name);
}

/// A board of `points` free vias, none on the centre, each turned and logged.
QByteArray Board(int points) {
  QByteArray board = "PCB FILE 4\r\n";
  for (int i = 0; i < points; ++i) {
    board += "FV\r\n" + QByteArray::number(3000 + i % 5000) + ' ' +
             QByteArray::number(100 + i / 5000) + " 50 25\r\n";
  }
  return board;
}

class LogLines : public velmaro::LogSink {
 public:
  void Append(std::string_view line) override {
    lines.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
  }
  QStringList lines;
};

/// What a run without the window gives for `input` with the fields'
/// defaults: the output and the log, up to a failure.
struct DirectRun {
  QByteArray output;
  QStringList log;
};

DirectRun RunDirectly(const QString& input, const QString& output, char decimal_separator) {
  velmaro::ParameterTexts parameters;
  LogLines log;
  try {
    velmaro::RotateRun(velmaro::SystemFileSystem(), input.toStdString(), output.toStdString(),
                       {parameters, log, decimal_separator});
  } catch (const std::exception&) {
    // The log up to the failure is what counts.
  }
  return {ReadFile(output), log.lines};
}

/// Feeds `bytes` into the pipe `path` from a thread of its own: the first
/// `held_from` bytes as soon as the pipe is opened for reading, the rest
/// once Release() is called.
class HeldBackInput {
 public:
  HeldBackInput(const QString& path, QByteArray bytes, qsizetype held_from)
      : path_(path.toStdString()), bytes_(std::move(bytes)), held_from_(held_from) {
    QVERIFY(mkfifo(path_.c_str(), 0600) == 0);
    feeder_ = std::thread([this] { Feed(); });
  }
  ~HeldBackInput() {
    Release();
    feeder_.join();
  }
  void Release() { released_ = true; }

 private:
  void Feed() {
    int pipe = -1;
    // Opened without blocking, so that a run that never reads lets the
    // test end.
    while ((pipe = open(path_.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && !released_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (pipe < 0) return;
    fcntl(pipe, F_SETFL, 0);
    Write(pipe, 0, held_from_);
    while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Write(pipe, held_from_, bytes_.size());
    close(pipe);
  }
  void Write(int pipe, qsizetype from, qsizetype to) {
    while (from < to) {
      const ssize_t written = write(pipe, bytes_.constData() + from, to - from);
      if (written <= 0) return;  // the reader has gone
      from += written;
    }
  }

  std::string path_;
  QByteArray bytes_;
  qsizetype held_from_;
  std::atomic<bool> released_{false};
  std::thread feeder_;
};

}  // namespace

class BackgroundRunTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A run stopped early leaves the pipe without a reader.
    std::signal(SIGPIPE, SIG_IGN);
  }
  void init() {
    QVERIFY(folder_.isValid());
    for (const QString& name : QDir(folder_.path()).entryList(QDir::Files | QDir::System)) {
      QFile::remove(folder_.filePath(name));
    }
    board_ = folder_.filePath("board.pcb");
    output_ = folder_.filePath("turned.pcb");
    form_ = std::make_unique<TForm1>();
    QtWidgetOf(form_.get())->show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidgetOf(form_.get())));
  }
  void cleanup() { form_.reset(); }

  void theWindowTakesInputWhileTheRunGoesAndShowsItsProgress() {
    const QByteArray board = Board(100000);  // 2.3 MB
    WriteFile(folder_.filePath("direct input.pcb"), board);
    const DirectRun direct =
        RunDirectly(folder_.filePath("direct input.pcb"), folder_.filePath("direct output.pcb"),
                    form_->DecimalSeparator());
    QCOMPARE(direct.log.size(), 100000);

    HeldBackInput input(board_, board, board.size() / 2);
    bool busy_seen = false;
    bool buttons_disabled = false;
    qsizetype lines_then = 0;
    WhileBarShows([&] {
      // The pipe tells no size: the bar moves to and fro.
      busy_seen = QtWidgetOf(form_->RunProgressBar)->minimum() == 0 &&
                  QtWidgetOf(form_->RunProgressBar)->maximum() == 0;
      buttons_disabled =
          !QtWidgetOf(form_->Button4)->isEnabled() && !QtWidgetOf(form_->Button3)->isEnabled();
      QTest::keyClicks(QtWidgetOf(form_->Edit3), "5");  // the run goes on by 90 degrees
      QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), {}, QPoint(0, -120), Qt::NoButton, {},
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(QtWidgetOf(form_->Memo1)->viewport(), &wheel);
      lines_then = QtWidgetOf(form_->Memo1)->blockCount();
      input.Release();
    });
    const QStringList seen = Rotate();

    QCOMPARE(seen, QStringList({OpenDialogShowing(""), SaveDialogShowing(""), kDone}));
    QVERIFY(busy_seen);
    QVERIFY(buttons_disabled);
    // Lines had come before the rest of the input.
    QVERIFY(lines_then > 1);
    QCOMPARE(QtWidgetOf(form_->Edit3)->text(), QString("905"));
    QCOMPARE(ReadFile(output_), direct.output);
    QCOMPARE(MemoLines(*form_), QStringList{"Memo1"} + direct.log);
    QVERIFY(QtWidgetOf(form_->RunProgressBar)->isHidden());
    QVERIFY(QtWidgetOf(form_->Button4)->isEnabled() && QtWidgetOf(form_->Button3)->isEnabled());
  }

  void closingTheWindowStopsTheRunAndKeepsTheOldOutput() {
    WriteFile(output_, "old");
    HeldBackInput input(board_, Board(100000), 1000000);
    WhileBarShows([&] {
      QtWidgetOf(form_.get())->close();
      input.Release();
    });
    const QStringList seen = Rotate();

    // Neither "done" nor the error box.
    QCOMPARE(seen, QStringList({OpenDialogShowing(""), SaveDialogShowing("")}));
    QVERIFY(!QtWidgetOf(form_.get())->isVisible());
    QCOMPARE(ReadFile(output_), QByteArray("old"));
    QCOMPARE(QDir(folder_.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
             QStringList({"board.pcb", "turned.pcb"}));
  }

  void aFailureMidRunKeepsTheEarlierLinesAndShowsTheErrorBox() {
    WriteFile(board_, Board(20000) + "FV\r\n1e400 0\r\n");
    WriteFile(output_, "old");
    const DirectRun direct =
        RunDirectly(board_, folder_.filePath("direct.pcb"), form_->DecimalSeparator());
    QCOMPARE(direct.log.size(), 20000);

    const QStringList seen = Rotate();

    QCOMPARE(seen.value(2),
             QString(R"(box "background_run_test" stop "Floating point overflow." OK*)"));
    QCOMPARE(MemoLines(*form_), QStringList{"Memo1"} + direct.log);
    QCOMPARE(ReadFile(output_), QByteArray("old"));
  }

 private:
  /// Calls `action` once, as soon as the progress bar shows during the run.
  void WhileBarShows(std::function<void()> action) {
    during_ = std::move(action);
    watch_.setInterval(5);
    connect(&watch_, &QTimer::timeout, this, [this] {
      if (!QtWidgetOf(form_->RunProgressBar)->isVisible() || !during_) return;
      const std::function<void()> action = std::exchange(during_, nullptr);
      action();
    });
    watch_.start();
  }

  QStringList Rotate() {
    ModalScript script({TypeFileName(board_), TypeFileName(output_), Press(QMessageBox::Ok)});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    watch_.stop();
    watch_.disconnect();
    return script.Seen();
  }

  QTemporaryDir folder_;
  QString board_;
  QString output_;
  std::unique_ptr<TForm1> form_;
  QTimer watch_;
  std::function<void()> during_;
};

QTEST_MAIN(BackgroundRunTest)
#include "background_run_test.moc"

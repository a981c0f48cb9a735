// The window driven as a user drives it, with real input events on a virtual
// X display: start with DEMO as the dropped board, named in the title, check
// "Show board" and see the preview at once, type an angle and see it turn,
// press "Board centre", then "Rotate" into a file. Skipped where Xvfb, xdotool or ImageMagick's
// import is missing.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "arithmetic/numbers.h"
#include "files/file_system.h"
#include "run/board_box.h"
#include "support/test_boards.h"
#include "test_files.h"

namespace {

// Where the stored layout puts the window and its controls; the virtual
// display has no window manager, so the window has no frame.
const QPoint kWindow(192, 114);
const QPoint kShowBoard(56, 392);
const QPoint kAngle(70, 266);
const QPoint kBoardCentre(200, 366);
const QPoint kRotate(85, 156);
// The board view, and the preview's mark in its upper right corner.
const QRect kViewPlace(656, 8, 448, 448);
const QPoint kPreviewMark(656 + 448 - 14, 8 + 10);
const QColor kMarkColour(0xe0, 0xb0, 0x00);

bool IsNear(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
         std::abs(a.blue() - b.blue()) <= 8;
}

}  // namespace

class EndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (QStandardPaths::findExecutable(tool).isEmpty()) {
        QSKIP(qPrintable(
            QString("%1 is not installed (apt-get install xvfb xdotool imagemagick)").arg(tool)));
      }
    }
    QVERIFY(folder_.isValid());
    // Xvfb picks a free display itself and tells its number on the
    // descriptor given: its standard output.
    xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1400x900x24", "-nolisten", "tcp"});
    QVERIFY(xvfb_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(xvfb_.canReadLine(), 20000);
    display_ = ":" + QString::fromLatin1(xvfb_.readLine()).trimmed();
    QVERIFY(display_.size() > 1);
  }

  void cleanupTestCase() {
    for (QProcess* process : {&velmaro_, &xvfb_}) {
      if (process->state() != QProcess::NotRunning) {
        process->terminate();
        process->waitForFinished(5000);
      }
    }
  }

  void dropTypeSeeThePreviewTakeTheBoardCentreAndRotate() {
    const QString demo =
        QString::fromStdString(velmaro::testing_support::TestBoardPath("kicad_DEMO.PCB"));
    const QString output = folder_.filePath("turned.pcb");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display_);
    environment.insert("XDG_CONFIG_HOME", folder_.filePath("config"));
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("WAYLAND_DISPLAY");
    // Under AddressSanitizer: libxkbcommon-x11, which Qt's X11 platform
    // loads, hands strndup a string that is not terminated within its
    // buffer; the interceptor's check reads the whole buffer, strndup itself
    // reads no further than it may.
    if (environment.contains("ASAN_OPTIONS")) {
      environment.insert("ASAN_OPTIONS",
                         environment.value("ASAN_OPTIONS") + ":intercept_strndup=0");
    }
    velmaro_.setProcessEnvironment(environment);
    velmaro_.start(VELMARO_WINDOW, {demo});  // as if DEMO had been dropped
    QVERIFY(velmaro_.waitForStarted());

    const QString window =
        Xdotool({"search", "--sync", "--onlyvisible", "--name", "Protel Autotrax Velmaro"})
            .section('\n', 0, 0);
    QVERIFY(!window.isEmpty());
    // The board given is named in the title.
    QCOMPARE(Xdotool({"getwindowname", window}),
             QString("kicad_DEMO.PCB - Protel Autotrax Velmaro"));
    Xdotool({"windowfocus", "--sync", window});
    // Ticking "Show board" previews DEMO at once, by the fields as they are.
    Click(window, kShowBoard);
    QTRY_VERIFY_WITH_TIMEOUT(IsNear(Screen().pixelColor(kWindow + kPreviewMark), kMarkColour),
                             10000);
    const QRect view(kWindow + kViewPlace.topLeft(), kViewPlace.size());
    const QImage at_90 = Screen().copy(view);

    // Typing the angle previews DEMO turned by it.
    Click(window, kAngle);
    Xdotool({"key", "ctrl+a"});
    Xdotool({"type", "45"});
    QTRY_VERIFY_WITH_TIMEOUT(Screen().copy(view) != at_90, 10000);
    QVERIFY(IsNear(Screen().pixelColor(kWindow + kPreviewMark), kMarkColour));
    QVERIFY(!QFile::exists(output));

    Click(window, kBoardCentre);
    Click(window, kRotate);
    // Only the save dialog: the dropped board is the input.
    const QString save = Xdotool({"search", "--sync", "--onlyvisible", "--name", "Save As"});
    QVERIFY(!save.isEmpty());
    Xdotool({"windowfocus", "--sync", save.section('\n', 0, 0)});
    Xdotool({"type", output});
    Xdotool({"key", "Return"});
    // The output is put in place whole, then "done" comes.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output), 30000);
    const QString done = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Velmaro$"});
    QVERIFY(!done.isEmpty());
    Xdotool({"windowfocus", "--sync", done.section('\n', 0, 0)});
    Xdotool({"key", "Return"});

    // velmaro-cli with the same texts: the angle typed and the board's centre.
    const auto box = velmaro::ReadBoardBox(velmaro::SystemFileSystem(), Path(demo),
                                           velmaro::TurnMode::kPositions);
    QVERIFY(box);
    const velmaro::Coordinates middle = velmaro::BoxCentre(*box);
    const QString expected = folder_.filePath("cli.pcb");
    QProcess cli;
    cli.start(
        VELMARO_CLI,
        {"-q", "--angle=45", "--center-x=" + QString::fromStdString(velmaro::DecimalText(middle.x)),
         "--center-y=" + QString::fromStdString(velmaro::DecimalText(middle.y)), demo, expected});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    QFile turned(output);
    QVERIFY(turned.open(QIODevice::ReadOnly));
    QFile from_cli(expected);
    QVERIFY(from_cli.open(QIODevice::ReadOnly));
    QVERIFY(turned.readAll() == from_cli.readAll());
  }

 private:
  QString Xdotool(const QStringList& arguments) {
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display_);
    xdotool.setProcessEnvironment(environment);
    xdotool.start("xdotool", arguments);
    if (!xdotool.waitForFinished(15000)) {
      xdotool.kill();
      xdotool.waitForFinished();
      return {};
    }
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
  }

  void Click(const QString& window, QPoint at) {
    Xdotool({"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
             "click", "1"});
    QTest::qWait(100);
  }

  QImage Screen() {
    QProcess import;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display_);
    import.setProcessEnvironment(environment);
    import.start("import", {"-window", "root", "png:-"});
    if (!import.waitForFinished(15000)) return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
  }

  QTemporaryDir folder_;
  QString display_;
  QProcess xvfb_;
  QProcess velmaro_;
};

QTEST_MAIN(EndToEndTest)
#include "end_to_end_test.moc"

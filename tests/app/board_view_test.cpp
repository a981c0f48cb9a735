// "Show board": the window widens by the board view and takes its stored
// size again; the view shows the last run as the picture library draws it,
// and the mouse zooms it about the pointer, pans it and fits it again.

#include <cairo.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "board/board_drawing.h"
#include "form/unit1.h"
#include "modal_script.h"
#include "picture/layer_colours.h"
#include "picture/turn_picture.h"
#include "qt_widgets/view_legend.h"
#include "test_files.h"

namespace {

// A wide top copper track; the fields turn it by 90 degrees about (2500, 1800)
// onto x = 2300, from y = 1300 to 2300.
const QByteArray kBoard =
    "PCB FILE 4\r\n"
    "FT\r\n"
    "2000 2000 3000 2000 100 1\r\n";
// The track turns, then the via's coordinate overflows.
const QByteArray kOverflowingBoard =
    "PCB FILE 4\r\n"
    "FT\r\n"
    "2000 2000 3000 2000 100 1\r\n"
    "FV\r\n"
    "1e400 0 50 25\r\n";
// The midpoint of the track in both boards, from x = 2000 to 3000 at y = 2000.
const QPointF kTrackMiddle(2500, 2000);
// The same midpoint after the turn: its offset from the centre (2500, 1800) is (0, 200), which a
// 90 degree turn makes (-200, 0).
const QPointF kTurnedTrackMiddle(2300, 1800);

// What a row expects in the view: input and output together, the input without an output, or a
// blank view that has no matrix.
enum class Shown { kRun, kInputAlone, kNothing };

/// The picture as the picture library draws it into an image of `size`.
QImage LibraryPicture(const velmaro::TurnPicture& picture, QSize size) {
  // Cairo's ARGB32 holds premultiplied pixels in native byte order, the same layout as the Qt
  // format used below, so the pixels need no conversion.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width(), size.height());
  cairo_t* cr = cairo_create(surface);
  velmaro::DrawPicture(cr, picture, {size.width(), size.height()});
  cairo_destroy(cr);
  // Cairo may still hold back drawing; the flush has to come before the pixels are read directly.
  cairo_surface_flush(surface);
  // This QImage merely wraps the surface's memory, with cairo's stride because rows may be padded.
  // The copy gives the result its own pixels, so that it outlives the surface destroyed below.
  const QImage image =
      QImage(cairo_image_surface_get_data(surface), size.width(), size.height(),
             cairo_image_surface_get_stride(surface), QImage::Format_ARGB32_Premultiplied)
          .copy();
  cairo_surface_destroy(surface);
  return image;
}

/// The picture with the view's legend over it, as the view paints it.
QImage WithLegend(QImage image, const QWidget& view) {
  QPainter painter(&image);
  // A painter on an image does not take the widget's font by itself, and the legend's text must
  // match the view's pixel for pixel.
  painter.setFont(view.font());
  DrawLegend(painter, image.size());
  return image;
}

QImage Grab(QWidget* widget) {
  // QImage comparison also compares formats, so a grab is brought to the format of LibraryPicture
  // before the two can be equal.
  return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Recognises the blank view: one colour everywhere, with a grey value below 40 of 255. A picture
// or a legend would break the uniformity.
bool IsUniformAndDark(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    }
  }
  return qGray(image.pixel(0, 0)) < 40;
}

QPointF Apply(const cairo_matrix_t& matrix, QPointF point) {
  double x = point.x();
  double y = point.y();
  // Cairo transforms the coordinates in place, hence the local copies.
  cairo_matrix_transform_point(&matrix, &x, &y);
  return {x, y};
}

// Takes the matrix by value because cairo inverts it in place; the caller's fitted matrix stays as
// it was.
QPointF ApplyInverse(cairo_matrix_t matrix, QPointF point) {
  cairo_matrix_invert(&matrix);
  return Apply(matrix, point);
}

bool IsNear(QPointF a, QPointF b) {
  // Matrices are built up by repeated multiplication, so points are compared with a small
  // tolerance instead of exactly.
  return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

QColor ColourOf(const velmaro::Colour& colour) {
  return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                          static_cast<float>(colour.blue));
}

bool IsNear(QColor a, QColor b) {
  // One step per channel is allowed for rounding between the library's fractional colours and
  // 8-bit pixels.
  return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
         std::abs(a.blue() - b.blue()) <= 1;
}

}  // namespace

// Lets Shown be a test data column. The macro has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Shown)

class BoardViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(folder_.isValid());
    board_ = folder_.filePath("board.pcb");
    output_ = folder_.filePath("turned.pcb");
    // The folder is shared by all tests and a row may overwrite the board, so each one starts from
    // the plain track again and without an old output.
    WriteFile(board_, kBoard);
    QFile::remove(output_);
    form_ = std::make_unique<TForm1>();
    // The turn's centre (2500, 1800), the same pair that the expected pictures are drawn with.
    QtWidgetOf(form_->Edit4)->setText("2500");
    QtWidgetOf(form_->Edit5)->setText("1800");
    view_ = QtWidgetOf(form_->RunBoardView);
    QtWidgetOf(form_.get())->show();
    // Window geometry, clicks and grabs are dependable once the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(QtWidgetOf(form_.get())));
  }
  void cleanup() { form_.reset(); }

  void showBoardWidensTheWindowByTheViewAndUncheckedRestoresTheStoredSize() {
    const QRect stored(192, 114, 696, 510);
    QVERIFY(!view_->isVisible());
    // The second round shows that opening and closing leaves nothing behind, such as a window that
    // grows a little each time.
    for (int round = 0; round < 2; ++round) {
      QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
      QVERIFY(view_->isVisible());
      QVERIFY(view_->width() >= 400 && view_->height() >= 400);
      QVERIFY(view_->x() > QtWidgetOf(form_->Memo1)->geometry().right());
      QVERIFY(QtWidgetOf(form_.get())->rect().contains(view_->geometry()));
      QCOMPARE(QtWidgetOf(form_.get())->frameGeometry().topLeft(), stored.topLeft());
      QCOMPARE(QtWidgetOf(form_.get())->frameGeometry().height(), stored.height());
      // At least, not exactly: the window may also gain a gap beside the view.
      QVERIFY(QtWidgetOf(form_.get())->frameGeometry().width() >= stored.width() + view_->width());
      QVERIFY(IsUniformAndDark(Grab(view_)));  // no run yet

      QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
      QVERIFY(!view_->isVisible());
      QCOMPARE(QtWidgetOf(form_.get())->frameGeometry(), stored);
    }
  }

  // The offscreen screens (offscreen_screens.json): "wide" has room for the
  // view at the right, "narrow" only below, "low" a little at the right.
  void showBoardKeepsTheWindowWithinTheWorkAreaOfItsScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QPoint>("offset");  // of the window in the screen
    QTest::addColumn<bool>("right");
    QTest::addColumn<QSize>("view");
    // clang-format off
    QTest::newRow("wide, room at the right")  << "wide"   << QPoint(192, 114) << true  << QSize(448, 448);
    QTest::newRow("wide, near its right edge") << "wide"  << QPoint(600, 300) << true  << QSize(448, 448);
    QTest::newRow("narrow: below")            << "narrow" << QPoint(100, 50)  << false << QSize(593, 448);
    QTest::newRow("low: narrower at the right") << "low"  << QPoint(100, 50)  << true  << QSize(312, 448);
    // clang-format on
  }
  void showBoardKeepsTheWindowWithinTheWorkAreaOfItsScreen() {
    QFETCH(QString, screen);
    QFETCH(QPoint, offset);
    QFETCH(bool, right);
    QFETCH(QSize, view);
    QWidget* window = QtWidgetOf(form_.get());
    QScreen* target = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
      if (candidate->name() == screen) target = candidate;
    }
    QVERIFY(target != nullptr);
    const QRect work = target->availableGeometry();
    // The offset counts from the work area's corner, not from the screen's, so a reserved strip at
    // the edge does not shift the case.
    window->move(work.topLeft() + offset);
    // The window learns of its new screen through events, so this waits; the starting geometry
    // below is taken after the move has settled.
    QTRY_COMPARE(window->screen(), target);
    const QRect before = window->frameGeometry();

    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    QVERIFY(work.contains(window->frameGeometry()));
    QCOMPARE(view_->size(), view);
    QVERIFY(window->rect().contains(view_->geometry()));
    const QRect memo = QtWidgetOf(form_->Memo1)->geometry();
    // The window grows in one direction per case: at the right its height stays, below its width
    // stays.
    if (right) {
      QVERIFY(view_->x() > memo.right());
      QCOMPARE(window->frameGeometry().height(), before.height());
    } else {
      QVERIFY(view_->y() > QtWidgetOf(form_->WarningsLabel)->geometry().bottom());
      QCOMPARE(window->frameGeometry().width(), before.width());
    }
    // The view grows with the window, and the window cannot hide it.
    window->resize(window->size() + QSize(40, 30));
    // The view takes up the whole growth, for example from 448 x 448 to 488 x 478.
    QCOMPARE(view_->size(), view + QSize(40, 30));
    // Asks for less than the window's minimum; the view must keep at least 64 pixels each way and
    // still lie inside the window.
    window->resize(QSize(100, 100));
    QVERIFY(view_->width() >= 64 && view_->height() >= 64);
    QVERIFY(window->rect().contains(view_->geometry()));

    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    // Closing the view brings back the size from before it was opened, despite the two resizes in
    // between. The position is not compared.
    QCOMPARE(window->frameGeometry().size(), before.size());
  }

  void theLegendNamesTheOutsideMarksOnAPanelThatHidesThePicture() {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);  // a picture as light as can be under it
    QPainter painter(&image);
    painter.setFont(view_->font());
    DrawLegend(painter, image.size());
    painter.end();
    // LegendPlace is asked with the same image size and font as DrawLegend used, so the rectangle
    // is the one just painted.
    const QRect place = LegendPlace(image.size(), QFontMetrics(view_->font()));
    const QColor panel = QColor::fromRgbF(velmaro::kBackground.red, velmaro::kBackground.green,
                                          velmaro::kBackground.blue);
    for (const QPoint corner : {place.topLeft(), place.topRight(), place.bottomLeft()}) {
      QCOMPARE(image.pixelColor(corner).rgb(), panel.rgb());
    }
    // The last row: the mark's square outline, its inside the panel's.
    const QColor mark = QColor::fromRgbF(velmaro::kOutsideMark.red, velmaro::kOutsideMark.green,
                                         velmaro::kOutsideMark.blue);
    // A strip one text line high and 40 pixels wide at the panel's left, ending 6 pixels above its
    // bottom.
    const QRect row(place.left(), place.bottom() - 6 - QFontMetrics(view_->font()).height(), 40,
                    QFontMetrics(view_->font()).height());
    int marked = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
      for (int x = row.left(); x <= row.right(); ++x) {
        const QColor seen = image.pixelColor(x, y);
        // Counts pixels by red and green, within 2 steps, so that slight blending does not lose
        // the mark.
        marked +=
            std::abs(seen.red() - mark.red()) <= 2 && std::abs(seen.green() - mark.green()) <= 2
                ? 1
                : 0;
      }
    }
    QVERIFY(marked >= 20);
    // The mark's middle lies 6 + 11 = 17 pixels from the panel's left, halfway down the row.
    QCOMPARE(image.pixelColor(place.left() + 6 + 22 / 2, row.center().y()).rgb(), panel.rgb());
  }

  void showsTheLastRunAsThePictureLibraryDrawsIt_data() {
    QTest::addColumn<QByteArray>("board");
    QTest::addColumn<QString>("input");
    QTest::addColumn<Shown>("shown");
    // clang-format off
    QTest::newRow("turned")      << kBoard            << "board.pcb"   << Shown::kRun;
    // 1e400 is beyond the range of a double, about 1.8e308, so this run yields no output to draw,
    // and the input is shown by itself.
    QTest::newRow("overflow")    << kOverflowingBoard << "board.pcb"   << Shown::kInputAlone;
    // No test writes missing.pcb, so the run finds no input.
    QTest::newRow("input missing") << kBoard          << "missing.pcb" << Shown::kNothing;
    // clang-format on
  }
  void showsTheLastRunAsThePictureLibraryDrawsIt() {
    QFETCH(QByteArray, board);
    QFETCH(QString, input);
    QFETCH(Shown, shown);
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    // A first run at 45 degrees fills the view. Otherwise a blank view in the last row could not
    // be told from one that was never drawn on.
    QtWidgetOf(form_->Edit3)->setText("45");
    Rotate(board_, output_);  // a different picture before
    QVERIFY(!IsUniformAndDark(Grab(view_)));

    WriteFile(board_, board);
    QFile::remove(output_);
    QtWidgetOf(form_->Edit3)->setText("90");
    // Button3 is clicked before both of the compared runs, here and at the end, so that their logs
    // start from the same state.
    QTest::mouseClick(QtWidgetOf(form_->Button3), Qt::LeftButton);
    const QStringList seen = Rotate(folder_.filePath(input), output_);
    // The log and the output are kept now, because the closing run replaces both.
    const QStringList log = MemoLines(*form_);
    const QByteArray output = ReadFile(output_);

    const QImage picture = Grab(view_);
    if (shown == Shown::kNothing) {
      QVERIFY(IsUniformAndDark(picture));
      QVERIFY(!view_->Matrix());
    } else {
      // Both drawings are read from the files themselves, independently of the form. They must
      // stay alive while the picture is drawn, since it holds pointers to them.
      const velmaro::BoardDrawing before =
          velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), Path(board_));
      std::optional<velmaro::BoardDrawing> after;
      if (shown == Shown::kRun) {
        after = velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), Path(output_));
      }
      // An absent output is passed as a null pointer. The comparison is exact and covers the
      // legend too.
      QCOMPARE(picture, WithLegend(LibraryPicture({&before, after ? &*after : nullptr, 2500, 1800},
                                                  view_->size()),
                                   *view_));
      // The output's copper where the turn put it, or else the input's.
      const QPointF copper = Apply(*view_->Matrix(), after ? kTurnedTrackMiddle : kTrackMiddle);
      // Comparing with the library alone would also pass if both pictures lacked the copper, so
      // one known board point is checked through the view's own matrix.
      QVERIFY(IsNear(picture.pixelColor(copper.toPoint()),
                     ColourOf(velmaro::LayerColour(velmaro::Layer::kTopCopper))));
    }

    // The view only watches: without it the run shows the same box after
    // the two file dialogs, logs the same lines and writes the same bytes.
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    QFile::remove(output_);
    QTest::mouseClick(QtWidgetOf(form_->Button3), Qt::LeftButton);
    QCOMPARE(Rotate(folder_.filePath(input), output_).mid(2), seen.mid(2));
    QCOMPARE(MemoLines(*form_), log);
    QCOMPARE(ReadFile(output_), output);
  }

  void aCancelKeepsThePictureAndARunWithoutTheViewDropsIt() {
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    Rotate(board_, output_);
    const QImage picture = Grab(view_);
    QVERIFY(!IsUniformAndDark(picture));

    // The dialogs are cancelled once at the input name and once at the output name, after an input
    // was already given.
    for (const std::vector<ModalScript::Step>& steps :
         {std::vector<ModalScript::Step>{CancelDialog()},
          std::vector<ModalScript::Step>{TypeFileName(output_), CancelDialog()}}) {
      ModalScript script(steps);
      script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
      QCOMPARE(Grab(view_), picture);
    }

    // The view is closed during this run, so on opening it again the earlier picture must be gone
    // rather than stand for a run it does not show.
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    Rotate(board_, output_);
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    QVERIFY(IsUniformAndDark(Grab(view_)));
  }

  void theWheelZoomsAboutThePointerWithinItsBounds_data() {
    QTest::addColumn<int>("notches");
    QTest::addColumn<double>("zoom");
    // clang-format off
    QTest::newRow("one notch in")   << 1   << 1.25;
    // One notch out is the inverse of one in: 1 / 1.25 = 0.8.
    QTest::newRow("one notch out")  << -1  << 0.8;
    // Sixty notches would give 1.25^60, about 650000; the zoom passes 2000 at the 35th notch and
    // is held there.
    QTest::newRow("far in")         << 60  << 2000.0;
    // Unbounded, 0.8^20 would be about 0.012; the seventh notch would already fall below 0.25,
    // where the zoom stops.
    QTest::newRow("far out")        << -20 << 0.25;
    // clang-format on
  }
  void theWheelZoomsAboutThePointerWithinItsBounds() {
    QFETCH(int, notches);
    QFETCH(double, zoom);
    ShowARun();
    const cairo_matrix_t fitted = *view_->Matrix();
    const QImage fitted_picture = Grab(view_);
    const QPointF pointer(120, 310);
    // The board point under the pointer is taken once, before any zoom, so that drift adding up
    // over many notches would show.
    const QPointF board_point = ApplyInverse(fitted, pointer);

    for (int i = 0; i < std::abs(notches); ++i) {
      // An angle delta of 120 is one notch of a usual mouse wheel; positive turns zoom in.
      QWheelEvent wheel(pointer, view_->mapToGlobal(pointer), QPoint(),
                        QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(view_, &wheel);
      // Checked after each notch, so the point must also stay put once the zoom has reached its
      // bound.
      QVERIFY(IsNear(Apply(*view_->Matrix(), board_point), pointer));
    }
    // The zoom is relative to the fitted scale. The fuzzy comparison absorbs the rounding of
    // repeated factors.
    QVERIFY(qFuzzyCompare(view_->Matrix()->xx / fitted.xx, zoom));
    QVERIFY(Grab(view_) != fitted_picture);
  }

  void aDragPansAndADoubleClickFitsAgain() {
    ShowARun();
    const cairo_matrix_t fitted = *view_->Matrix();
    const QImage fitted_picture = Grab(view_);

    QTest::mousePress(view_, Qt::LeftButton, {}, QPoint(100, 100));
    // The moves shift by (30, -20) and then (30, 70), which add up to the (60, 50) expected below.
    // Two steps show that each move counts from the one before it.
    QTest::mouseMove(view_, QPoint(130, 80));
    QTest::mouseMove(view_, QPoint(160, 150));
    QTest::mouseRelease(view_, Qt::LeftButton, {}, QPoint(160, 150));
    QTest::mouseMove(view_, QPoint(10, 10));  // no button: no pan
    const cairo_matrix_t panned = *view_->Matrix();
    // A pan changes the offset and leaves the scale alone.
    QCOMPARE(panned.xx, fitted.xx);
    QCOMPARE(panned.x0 - fitted.x0, 60.0);
    QCOMPARE(panned.y0 - fitted.y0, 50.0);
    QVERIFY(Grab(view_) != fitted_picture);

    // The double click is away from where the drag ended, and the fit must still restore the very
    // same offsets and pixels.
    QTest::mouseDClick(view_, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(view_->Matrix()->x0, fitted.x0);
    QCOMPARE(view_->Matrix()->y0, fitted.y0);
    QCOMPARE(Grab(view_), fitted_picture);
  }

 private:
  /// A whole rotate run of `input` into `output`, answering "done" or the
  /// error box; gives what the dialogs and boxes showed.
  QStringList Rotate(const QString& input, const QString& output) {
    // The answers are set up before the click, because the dialogs are modal and the click does
    // not return until they are closed. They are used in this order: input name, output name,
    // closing box.
    ModalScript script({TypeFileName(input), TypeFileName(output), Press(QMessageBox::Ok)});
    script.Run([&] { QTest::mouseClick(QtWidgetOf(form_->Button4), Qt::LeftButton); });
    return script.Seen();
  }

  void ShowARun() {
    // The view is opened before the run, since a run made while it is closed leaves no picture in
    // it.
    QTest::mouseClick(QtWidgetOf(form_->ShowBoardCheckBox), Qt::LeftButton);
    Rotate(board_, output_);
    QVERIFY(view_->Matrix());
  }

  QTemporaryDir folder_;
  QString board_;
  QString output_;
  std::unique_ptr<TForm1> form_;
  // Not owned: init points it at the view of each new form.
  BoardView* view_ = nullptr;
};

// Supplies a main function with a QApplication, which the widgets need, and runs the private slots
// as tests.
QTEST_MAIN(BoardViewTest)
#include "board_view_test.moc"

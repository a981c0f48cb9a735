// The Qt parts of the form and its controls, and the factories that make
// them.

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QLocale>
#include <QScreen>
#include <QShortcut>
#include <utility>

#include "qt_widgets/board_image_data.h"
#include "qt_widgets/board_view.h"
#include "qt_widgets/form_widget.h"
#include "qt_widgets/memo.h"
#include "qt_widgets/qt_widget_of.h"
#include "widgets/widget_set.h"

namespace {

// A string_view need not end in a null character, so the length is passed along.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Takes the width and height rather than the right and bottom edges, which QRect gives as one less
// than left + width and top + height.
TRect RectOf(const QRect& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

/// A control's part over its Qt widget, a `QtType` child of the form's
/// window; the part deletes it.
template <class Part, class QtType>
class QtControl : public Part, public QtWidgetHolder {
 public:
  // Takes over the widget, which must be made with new.
  explicit QtControl(QtType* widget) : widget_(widget) {}
  // Deleting a child takes it off its parent's list, so the window does not delete it again. The
  // part must therefore go before the form's window, which would otherwise delete the widget
  // first.
  ~QtControl() override { delete widget_; }
  QtControl(const QtControl&) = delete;
  QtControl& operator=(const QtControl&) = delete;

  QWidget* Widget() const override { return widget_; }

  void SetBounds(const TRect& bounds) override {
    // For a child widget these coordinates count from the window's client area, not from the
    // screen.
    widget_->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
  }
  TRect Bounds() const override { return RectOf(widget_->geometry()); }
  TSize PreferredSize() const override {
    const QSize size = widget_->sizeHint();
    return {size.width(), size.height()};
  }
  void SetVisible(bool visible) override { widget_->setVisible(visible); }
  // This is false as long as the window itself is not shown, even after SetVisible(true). Code
  // that lays out the form before showing it can't rely on it to tell which controls are meant to
  // be seen.
  bool Visible() const override { return widget_->isVisible(); }
  void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }
  // Likewise false while the window is disabled, whatever was set on the control itself.
  bool Enabled() const override { return widget_->isEnabled(); }
  bool Focused() const override { return widget_->hasFocus(); }
  void SetFocus() override { widget_->setFocus(); }
  void SetHint(std::string_view text) override { widget_->setToolTip(FromUtf8(text)); }
  std::string Hint() const override { return widget_->toolTip().toStdString(); }

 protected:
  QtType* widget_;
};

// Needs the form's own part to exist already, so a form's part is made before those of its
// controls.
QWidget* WindowOf(const TForm& owner) {
  return QtWidgetOf(&owner);
}

class QtLabel : public QtControl<WSLabel, QLabel> {
 public:
  using QtControl::QtControl;
  void SetCaption(std::string_view text) override { widget_->setText(FromUtf8(text)); }
  std::string Caption() const override { return widget_->text().toStdString(); }
  void SetWordWrap(bool wrap) override {
    widget_->setWordWrap(wrap);
    // Wrapped text starts at the top of the label, while a single line is centred in its height.
    widget_->setAlignment(wrap ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
  }
  void SetFontColor(TColor color) override {
    // The colour is read as 0xRRGGBB: 0xFF0000 gives "color: #ff0000". The style sheet is replaced
    // whole, so any other style set on the label this way would be lost.
    widget_->setStyleSheet(QStringLiteral("color: ") + QColor::fromRgb(color).name());
  }
};

class QtEdit : public QtControl<WSEdit, QLineEdit> {
 public:
  QtEdit(QLineEdit* widget, TEdit& edit) : QtControl(widget) {
    // textChanged comes for typing and for SetText alike, but not when the text set equals the
    // present one. The text given to the widget's constructor is in place before this connection
    // and so reports no change. The edit is held by reference and must outlive the widget's
    // signals.
    QObject::connect(widget, &QLineEdit::textChanged, [&edit] { Changed(edit); });
  }
  void SetText(std::string_view text) override { widget_->setText(FromUtf8(text)); }
  std::string Text() const override { return widget_->text().toStdString(); }
  void SetAcceptDrops(bool accept) override { widget_->setAcceptDrops(accept); }
};

class QtButton : public QtControl<WSButton, QPushButton> {
 public:
  QtButton(QPushButton* widget, TButton& button) : QtControl(widget) {
    QObject::connect(widget, &QPushButton::clicked, [&button] {
      // OnClick is looked up at each click, so it may be set or changed after the button is made.
      if (button.OnClick) Application::HandleEvent(button.OnClick);
    });
  }
  std::string Caption() const override { return widget_->text().toStdString(); }
};

class QtCheckBox : public QtControl<WSCheckBox, QCheckBox> {
 public:
  QtCheckBox(QCheckBox* widget, TCheckBox& box) : QtControl(widget) {
    // toggled also comes when SetChecked changes the state, so OnClick runs for changes made by
    // the program too. Setting the state it already has calls nothing.
    QObject::connect(widget, &QCheckBox::toggled, [&box] {
      if (box.OnClick) Application::HandleEvent(box.OnClick);
    });
  }
  std::string Caption() const override { return widget_->text().toStdString(); }
  bool Checked() const override { return widget_->isChecked(); }
  void SetChecked(bool checked) override { widget_->setChecked(checked); }
};

class QtProgressBar : public QtControl<WSProgressBar, QProgressBar> {
 public:
  using QtControl::QtControl;
  // A maximum of 0 moves the bar to and fro: the end is unknown.
  void SetMax(int max) override { widget_->setRange(0, max); }
  int Max() const override { return widget_->maximum(); }
  // Qt ignores a position outside the range, so the maximum has to be set before a position that
  // needs it.
  void SetPosition(int position) override { widget_->setValue(position); }
  // A new bar stands one below its minimum, so this gives -1 until a position is set.
  int Position() const override { return widget_->value(); }
};

class QtMemo : public QtControl<WSMemo, MemoWidget> {
 public:
  using QtControl::QtControl;
  void BeginLines() override { widget_->BeginLines(); }
  // The bytes are Latin-1 here but UTF-8 in SetText: the single byte 0xE9 is an e with an acute
  // accent in this method and malformed in the other. The QLatin1String only refers to the
  // caller's bytes.
  void AddLine(std::string_view latin1_line) override {
    widget_->AddLine(QLatin1String(latin1_line.data(), static_cast<qsizetype>(latin1_line.size())));
  }
  void EndLines() override { widget_->EndLines(); }
  void SetText(std::string_view text) override { widget_->setPlainText(FromUtf8(text)); }
  std::string Text() const override { return widget_->toPlainText().toStdString(); }
  void Clear() override { widget_->clear(); }
  std::ptrdiff_t LineCount() const override { return widget_->blockCount(); }
  std::string Line(std::ptrdiff_t index) const override {
    return widget_->Line(index).toStdString();
  }
  void ForEachDisplayLine(const std::function<void(std::string_view line)>& take) const override {
    // The string behind the view given to take lives only for that call, so take must copy what it
    // wants to keep.
    widget_->ForEachDisplayLine([&](const QString& line) { take(line.toStdString()); });
  }
  void MoveCaretToEnd() override { widget_->MoveCaretToEnd(); }
  void AddMenuItem(std::string_view caption, std::string_view shortcut,
                   TNotifyEvent action) override {
    widget_->AddMenuItem(FromUtf8(caption), QKeySequence(FromUtf8(shortcut)),
                         [action = std::move(action)] { Application::HandleEvent(action); });
  }
};

class QtBoardView : public QtControl<WSBoardView, BoardView> {
 public:
  using QtControl::QtControl;
  void ShowRun(RunBoards run) override { widget_->ShowRun(std::move(run)); }
  void ShowPreview(RunBoards run, BoardImage picture) override {
    // A null picture, as from a preview whose drawing failed, becomes a null image. Its size does
    // not match the view's, so BoardView draws the run itself.
    widget_->ShowPreview(std::move(run), picture ? picture->image : QImage());
  }
  bool ShowsPreview() const override { return widget_->ShowsPreview(); }
  void Clear() override { widget_->Clear(); }
};

class QtForm : public WSForm, public QtWidgetHolder {
 public:
  explicit QtForm(TForm& form) : window_(form) {}

  QWidget* Widget() const override { return &window_; }

  void SetCaption(std::string_view caption) override { window_.setWindowTitle(FromUtf8(caption)); }
  std::string Caption() const override { return window_.windowTitle().toStdString(); }
  void SetBounds(int left, int top, int outer_width, int outer_height) override {
    window_.SetBounds(left, top, outer_width, outer_height);
  }
  void SetOuterSize(TSize size) override { window_.SetOuterSize(QSize(size.width, size.height)); }
  TSize OuterSize() const override {
    // The outer size includes the title bar and borders that frameGeometry counts, while
    // ClientSize below leaves them out. The two must not be mixed when sizing the form.
    const QSize size = window_.frameGeometry().size();
    return {size.width(), size.height()};
  }
  TRect OuterBounds() const override { return RectOf(window_.frameGeometry()); }
  void SetMinimumSize(TSize size) override {
    window_.SetMinimumOuterSize(QSize(size.width, size.height));
  }
  // This is the screen the window is on, less the room that panels and task bars take.
  TRect WorkArea() const override { return RectOf(window_.screen()->availableGeometry()); }
  void AddShortcut(std::string_view shortcut, TNotifyEvent action) override {
    // The window is the shortcut's parent and deletes it, so no pointer to it is kept.
    auto* key = new QShortcut(QKeySequence(FromUtf8(shortcut)), &window_);
    QObject::connect(key, &QShortcut::activated,
                     [action = std::move(action)] { Application::HandleEvent(action); });
  }
  TSize ClientSize() const override { return {window_.width(), window_.height()}; }
  void SetFont(std::string_view family, int points) override {
    // Where the family is missing, font matching picks the nearest one.
    window_.setFont(QFont(FromUtf8(family), points));
  }
  void SetTabOrder(const std::vector<TControl*>& controls) override {
    // Links neighbours in order: A, B, C gives A to B, then B to C. Comparing i + 1 with the size
    // keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < controls.size(); ++i) {
      QWidget::setTabOrder(QtWidgetOf(controls[i]), QtWidgetOf(controls[i + 1]));
    }
  }
  void SetAcceptFiles(bool accept) override { window_.setAcceptDrops(accept); }
  void Show() override { window_.show(); }
  void Close() override { window_.close(); }

 private:
  mutable FormWidget window_;  // a widget is handed out whole, as Qt takes it
};

template <class Widget>
Widget* WidgetOf(const WSControl& handle) {
  // The handle's interface and QtWidgetHolder are separate bases of the same part, so only a
  // dynamic_cast gets across, and it throws std::bad_cast for a part that is not Qt's. The
  // static_cast after it is unchecked: Widget must be the type the factory below made for that
  // control.
  return static_cast<Widget*>(dynamic_cast<const QtWidgetHolder&>(handle).Widget());
}

}  // namespace

QWidget* QtWidgetOf(const TForm* form) {
  return dynamic_cast<const QtWidgetHolder&>(form->Handle()).Widget();
}
QWidget* QtWidgetOf(const TControl* control) {
  // The overload is chosen by the pointer's static type: a label held as a TControl comes back as
  // a plain QWidget.
  return WidgetOf<QWidget>(control->Handle());
}
QLabel* QtWidgetOf(const TLabel* label) {
  return WidgetOf<QLabel>(label->Handle());
}
QLineEdit* QtWidgetOf(const TEdit* edit) {
  return WidgetOf<QLineEdit>(edit->Handle());
}
QPushButton* QtWidgetOf(const TButton* button) {
  return WidgetOf<QPushButton>(button->Handle());
}
QCheckBox* QtWidgetOf(const TCheckBox* box) {
  return WidgetOf<QCheckBox>(box->Handle());
}
QProgressBar* QtWidgetOf(const TProgressBar* bar) {
  return WidgetOf<QProgressBar>(bar->Handle());
}
MemoWidget* QtWidgetOf(const TMemo* memo) {
  return WidgetOf<MemoWidget>(memo->Handle());
}
BoardView* QtWidgetOf(const TBoardView* view) {
  return WidgetOf<BoardView>(view->Handle());
}

namespace widget_set {

std::unique_ptr<WSForm> CreateForm(TForm& form) {
  return std::make_unique<QtForm>(form);
}

std::unique_ptr<WSLabel> CreateLabel(TForm& owner, std::string_view caption) {
  // The widget is made as a child of the window. Qt keeps a child hidden if it is added once the
  // window is showing, until SetVisible(true) is called.
  return std::make_unique<QtLabel>(new QLabel(FromUtf8(caption), WindowOf(owner)));
}

std::unique_ptr<WSEdit> CreateEdit(TForm& owner, TEdit& edit, std::string_view text) {
  return std::make_unique<QtEdit>(new QLineEdit(FromUtf8(text), WindowOf(owner)), edit);
}

std::unique_ptr<WSButton> CreateButton(TForm& owner, TButton& button, std::string_view caption) {
  return std::make_unique<QtButton>(new QPushButton(FromUtf8(caption), WindowOf(owner)), button);
}

std::unique_ptr<WSCheckBox> CreateCheckBox(TForm& owner, TCheckBox& box, std::string_view caption) {
  return std::make_unique<QtCheckBox>(new QCheckBox(FromUtf8(caption), WindowOf(owner)), box);
}

std::unique_ptr<WSProgressBar> CreateProgressBar(TForm& owner) {
  // Qt's range of 0 to 100 holds until SetMax is called.
  return std::make_unique<QtProgressBar>(new QProgressBar(WindowOf(owner)));
}

std::unique_ptr<WSMemo> CreateMemo(TForm& owner) {
  return std::make_unique<QtMemo>(new MemoWidget(WindowOf(owner)));
}

std::unique_ptr<WSBoardView> CreateBoardView(TForm& owner) {
  return std::make_unique<QtBoardView>(new BoardView(WindowOf(owner)));
}

char ReadDecimalSeparator(const TForm& form) {
  // The window's locale is the user's unless one was set on it.
  // Log lines are bytes: a separator beyond Latin-1 has no byte and counts
  // as unreadable.
  const QString separator = QtWidgetOf(&form)->locale().decimalPoint();
  // Only the first character counts. A comma is returned as it is, while the Arabic separator
  // U+066B lies beyond 0xFF and gives a point.
  if (separator.isEmpty() || separator.front().unicode() > 0xFF) return '.';
  return static_cast<char>(separator.front().unicode());
}

BoardImage DrawRunImage(const RunBoards& run, TSize size) {
  // Works on an image and no widget, so a preview can call it from its own thread. An empty size
  // gives a picture holding a null image, not a null pointer.
  return std::make_shared<BoardImageData>(RunPicture(run, QSize(size.width, size.height)));
}

}  // namespace widget_set

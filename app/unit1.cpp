#include "unit1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMimeData>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>
#include <array>

#include "arithmetic/numbers.h"
#include "board/board_capture.h"
#include "board/board_drawing.h"
#include "files/file_system.h"
#include "files/in_out_error.h"
#include "run/board_box.h"
#include "run/parameter_reading.h"
#include "run/point_transform.h"
#include "run/rotate_run.h"
#include "run/run_warnings.h"
#include "run_cancelled.h"

TForm1* Form1 = nullptr;

namespace {

constexpr QSize kStoredSize(696, 510);
// The board view stands right of the memo; the window widens by it and a
// margin like the memo's.
constexpr QRect kBoardViewPlace(656, 8, 448, 448);
constexpr QSize kSizeWithBoardView(kStoredSize.width() + kBoardViewPlace.width() + 16,
                                   kStoredSize.height());
// A window made smaller than that shrinks the view down to this.
constexpr int kLeastBoardView = 64;
// Beneath each field's label, as wide as the room left of the memo.
constexpr int kReadingLeft = 112;
constexpr int kReadingBelowField = 20;
constexpr QSize kReadingSize(145, 12);
constexpr QRect kBoardCentrePlace(152, 355, 96, 23);

template <class Control>
Control* Place(Control* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  return control;
}

TLabel* NewLabel(QWidget* owner, const char* text, int left, int top, int width) {
  auto* label = new TLabel(QString::fromLatin1(text), owner);
  // The stored width fits the text in the layout's own font; a wider font
  // standing in for it widens the label rather than cutting its text.
  return Place(label, left, top, std::max(width, label->sizeHint().width()), 13);
}

TEdit* NewEdit(QWidget* owner, const char* text, int top) {
  return Place(new TEdit(QString::fromLatin1(text), owner), 48, top, 57, 21);
}

TButton* NewButton(QWidget* owner, const char* text, int left, int top) {
  return Place(new TButton(QString::fromLatin1(text), owner), left, top, 75, 25);
}

/// The rotation parameters as the fields hold them at the moment of asking.
class FieldParameters : public velmaro::ParameterSource {
 public:
  explicit FieldParameters(const TForm1& form)
      : fields_{form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5} {}

  std::string_view Text(Field field) override {
    // The fields stand in the order of the Field values: Edit1 to Edit5.
    const auto index = static_cast<std::size_t>(field);
    const QString text = fields_[index]->text();
    // The byte text is made again only when the field's text differs from
    // the one it was made from: a whole run asks a million times.
    if (!text.isSharedWith(texts_[index]) && text != texts_[index]) {
      texts_[index] = text;
      bytes_[index] = ToBytes(text);
    }
    return bytes_[index];
  }

 private:
  std::array<const TEdit*, 5> fields_;
  std::array<QString, 5> texts_;
  std::array<std::string, 5> bytes_;
};

/// The rotation parameters as the fields hold them now.
velmaro::ParameterTexts FieldTexts(const TForm1& form) {
  velmaro::ParameterTexts texts;
  texts.x_offset = ToBytes(form.Edit1->text());
  texts.y_offset = ToBytes(form.Edit2->text());
  texts.angle = ToBytes(form.Edit3->text());
  texts.center_x = ToBytes(form.Edit4->text());
  texts.center_y = ToBytes(form.Edit5->text());
  return texts;
}

/// The one local file that a drag carries, or an empty name.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return {};
  const QString file_name = url.toLocalFile();
  return QFileInfo(file_name).isFile() ? file_name : QString();
}

/// The size of the file, or 0 when it has none to tell, as a pipe.
std::uint64_t FileSize(const QString& file_name) {
  return static_cast<std::uint64_t>(std::max<qint64>(0, QFileInfo(file_name).size()));
}

/// Hands the log lines of AdjustPoint to the memo as one change that shows
/// when the batch ends.
class MemoBatch : public velmaro::LogSink {
 public:
  explicit MemoBatch(TMemo& memo) : memo_(memo) {}
  ~MemoBatch() override {
    if (!open_) return;
    memo_.EndLines();
    memo_.MoveCaretToEnd();  // shows the newest line, as typing there would
  }

  void Append(std::string_view line) override {
    if (!open_) memo_.BeginLines();
    open_ = true;
    memo_.AddLine(QLatin1String(line.data(), static_cast<qsizetype>(line.size())));
  }

 private:
  TMemo& memo_;
  bool open_ = false;
};

}  // namespace

TForm1::TForm1() {
  setWindowTitle(QStringLiteral("Protel Autotrax Velmaro"));
  SetBounds(192, 114, kStoredSize.width(), kStoredSize.height());
  // Where "MS Sans Serif" is missing, font matching picks the nearest family.
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

  // In the order of the stored layout; the controls keep their place when
  // the window is resized.
  Label1 = NewLabel(this, "X Offset in 1/1000s", 112, 200, 92);
  Label2 = NewLabel(this, "Y Offset in 1/1000s", 112, 232, 92);
  Label3 = NewLabel(this, "Angle in degrees", 112, 264, 79);
  Label4 = NewLabel(this, "Center X", 112, 296, 41);
  Label5 = NewLabel(this, "Center Y", 112, 328, 41);
  Memo1 = Place(new TMemo(this), 264, 72, 377, 329);
  Memo1->setPlainText(QStringLiteral("Memo1"));
  Edit1 = NewEdit(this, "0", 192);
  Edit2 = NewEdit(this, "0", 224);
  Edit3 = NewEdit(this, "90", 256);
  Edit4 = NewEdit(this, "2000", 288);
  Edit5 = NewEdit(this, "2000", 320);
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->Filter = QStringLiteral("pcb files|*.pcb|all files|*.*");
  SaveDialog1->DefaultExt = QStringLiteral(".pcb");
  Button3 = NewButton(this, "Clear", 424, 424);
  Button4 = NewButton(this, "Rotate", 48, 144);
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->Filter = QStringLiteral("PCB files|*.pcb|All files|*.*");
  CheckBox1 = Place(new TCheckBox(QStringLiteral("Whole board"), this), 48, 360, 97, 17);
  CheckBox1->resize(std::max(97, CheckBox1->sizeHint().width()), 17);
  CheckBox2 = Place(new TCheckBox(QStringLiteral("Show board"), this), 48, 384, 97, 17);
  CheckBox2->resize(std::max(97, CheckBox2->sizeHint().width()), 17);
  BoardView1 = new BoardView(this);
  BoardView1->setGeometry(kBoardViewPlace);
  BoardView1->hide();
  // Beneath the check boxes, where the stored layout leaves room.
  ProgressBar1 = Place(new TProgressBar(this), 48, 416, 193, 17);
  ProgressBar1->hide();
  // Below everything, across the window: a line of text, never a box of its
  // own, so that a run still ends with "done" alone.
  Label6 = Place(new TLabel(this), 48, 452, 593, 26);
  Label6->setWordWrap(true);
  Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label6->setStyleSheet(QStringLiteral("color: #a04000"));

  const std::array<TEdit*, 5> fields{Edit1, Edit2, Edit3, Edit4, Edit5};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    ReadingLabels[i] = Place(new TLabel(this), kReadingLeft, fields[i]->y() + kReadingBelowField,
                             kReadingSize.width(), kReadingSize.height());
    ReadingLabels[i]->setStyleSheet(QStringLiteral("color: #808080"));
    // A board dropped on a field is dropped on the window, as anywhere on
    // it: the field's text stays.
    fields[i]->setAcceptDrops(false);
    connect(fields[i], &TEdit::textChanged, this, [this, i] {
      ShowReading(i);
      StartPreview();
    });
  }
  Button5 = Place(new TButton(QStringLiteral("Board centre"), this), kBoardCentrePlace.x(),
                  kBoardCentrePlace.y(), kBoardCentrePlace.width(), kBoardCentrePlace.height());
  Button5->setToolTip(QStringLiteral("Center X and Center Y to the middle of the board read last"));
  Button5->setEnabled(false);
  // The dialogs keep their folders across sessions; their titles stay the
  // platform's, the field says what is asked for.
  OpenDialog1->FolderKey = QStringLiteral("open");
  OpenDialog1->FileNameLabel = QStringLiteral("Board to turn:");
  SaveDialog1->FolderKey = QStringLiteral("save");
  Preview1 = new PreviewRun(this, [this](RunBoards boards, QImage picture) {
    ShowPreview(std::move(boards), std::move(picture));
  });
  setAcceptDrops(true);

  const std::array<QWidget*, 10> tab_order{Memo1, Edit1,   Edit2,   Edit3,     Edit4,
                                           Edit5, Button3, Button4, CheckBox1, CheckBox2};
  for (std::size_t i = 0; i + 1 < tab_order.size(); ++i) {
    setTabOrder(tab_order[i], tab_order[i + 1]);
  }
  setTabOrder(CheckBox2, Button5);

  BindClick(Button3, this, &TForm1::Button3Click);
  BindClick(Button4, this, &TForm1::Button4Click);
  BindClick(Button5, this, &TForm1::Button5Click);
  connect(CheckBox2, &TCheckBox::toggled, this, &TForm1::ShowBoard);
  connect(CheckBox1, &TCheckBox::toggled, this, &TForm1::StartPreview);
}

void TForm1::Button2Click(QObject* /*Sender*/) {
  SaveDialog1->FileNameLabel.clear();  // the platform's "File name:"
  if (!SaveDialog1->Execute()) return;
  const QString file_name = SaveDialog1->FileName;
  if (QFileInfo(file_name).isFile() &&
      MessageDlg(QStringLiteral("Confirm"), QStringLiteral("File exists, Replace?"),
                 QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) == TModalResult::mrNo) {
    return;
  }
  // Written under a temporary name and put in place only when complete, so
  // a failed save leaves an existing file as it was.
  velmaro::OutputTextFile file(velmaro::SystemFileSystem(), ToPath(file_name));
  Memo1->ForEachDisplayLine([&](const QString& line) {
    file.Write(ToBytes(line));
    file.WriteLineEnd();
  });
  file.Close();
}

void TForm1::Button3Click(QObject* /*Sender*/) {
  Memo1->clear();
}

void TForm1::ParseLine(QObject* /*Sender*/, velmaro::InputTextFile& F,
                       velmaro::TokenCount& TokenCount, velmaro::Tokens& Tokens) {
  velmaro::ParseLine(F, TokenCount, Tokens);
}

void TForm1::Button4Click(QObject* /*Sender*/) {
  // A dropped board is the input already.
  if (!input_dropped_ && !OpenDialog1->Execute()) return;
  SaveDialog1->FileNameLabel = QStringLiteral("Turned board:");
  if (!SaveDialog1->Execute()) return;
  input_dropped_ = false;
  Preview1->Cancel();
  // The drawings of the run before go first: a big board's are not held
  // twice.
  BoardView1->Clear();
  Label6->clear();
  try {
    if (CheckBox2->isChecked()) {
      RotateIntoBoardView();
    } else {
      // Without the view the run reads no drawing and none is kept: a big
      // board costs no memory. The view, checked later, shows no run until
      // the next one.
      RotateFiles(velmaro::SystemFileSystem());
    }
  } catch (const RunCancelled&) {
    return;  // the window closed during the run: there is no one to tell
  }
  SetBoardRead(OpenDialog1->FileName);
  // RotateRun returns only when the output is complete under its name.
  ShowMessage(QStringLiteral("done"));
}

void TForm1::ShowBoard(bool shown) {
  if (!shown) Preview1->Cancel();
  BoardView1->setVisible(shown);
  SetOuterSize(shown ? kSizeWithBoardView : kStoredSize);
  PlaceBoardView();
}

void TForm1::Button5Click(QObject* /*Sender*/) {
  const velmaro::TurnMode mode =
      CheckBox1->isChecked() ? velmaro::TurnMode::kWholeBoard : velmaro::TurnMode::kPositions;
  const std::optional<velmaro::BoardBox> box =
      velmaro::ReadBoardBox(velmaro::SystemFileSystem(), ToPath(board_read_), mode);
  if (!box) return;  // no point turns: any centre does
  const velmaro::Coordinates middle = velmaro::BoxCentre(*box);
  Edit4->setText(QString::number(middle.x));
  Edit5->setText(QString::number(middle.y));
}

void TForm1::TakeInput(const QString& file_name) {
  OpenDialog1->FileName = file_name;
  input_dropped_ = true;
  SetBoardRead(file_name);
  StartPreview();
}

void TForm1::SetBoardRead(const QString& file_name) {
  board_read_ = file_name;
  Button5->setEnabled(true);
}

void TForm1::ShowReading(std::size_t field) {
  const std::array<const TEdit*, 5> fields{Edit1, Edit2, Edit3, Edit4, Edit5};
  const std::string text = ToBytes(fields[field]->text());
  const std::string note =
      field == 2 ? velmaro::AngleReadingNote(text) : velmaro::IntegerReadingNote(text);
  ReadingLabels[field]->setText(FromBytes(note));
  ReadingLabels[field]->setToolTip(ReadingLabels[field]->text());
}

void TForm1::StartPreview() {
  // A run shows its own picture when it ends.
  if (!CheckBox2->isChecked() || board_read_.isEmpty() || run_ != nullptr) return;
  Preview1->Start(
      board_read_, FieldTexts(*this),
      CheckBox1->isChecked() ? velmaro::TurnMode::kWholeBoard : velmaro::TurnMode::kPositions,
      BoardView1->size());
}

void TForm1::ShowPreview(RunBoards boards, QImage picture) {
  if (!CheckBox2->isChecked() || run_ != nullptr) return;
  Application::HandleEvent([&] { BoardView1->ShowPreview(std::move(boards), std::move(picture)); });
}

void TForm1::PlaceBoardView() {
  // The view takes what the window gains beyond its size with the view.
  const QSize frame = frameGeometry().size() - size();
  const QSize gained = size() + frame - kSizeWithBoardView;
  BoardView1->resize(std::max(kLeastBoardView, kBoardViewPlace.width() + gained.width()),
                     std::max(kLeastBoardView, kBoardViewPlace.height() + gained.height()));
}

void TForm1::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  if (BoardView1->isVisible()) PlaceBoardView();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (run_ == nullptr && !DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  // Anything but one file is no board to turn; a run going on keeps its
  // files.
  const QString file_name = DraggedFile(event->mimeData());
  if (run_ != nullptr || file_name.isEmpty()) return;
  event->acceptProposedAction();
  TakeInput(file_name);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (run_ != nullptr) run_->Cancel();
  TForm::closeEvent(event);
}

void TForm1::RotateFiles(velmaro::FileSystem& fs) {
  // The run reads the fields as they stand at its start: typing into them
  // while it goes changes nothing, and a second thread may ask them.
  velmaro::ParameterTexts parameters = FieldTexts(*this);
  const char separator = DecimalSeparator();
  velmaro::RunSettings settings(CheckBox1->isChecked() ? velmaro::TurnMode::kWholeBoard
                                                       : velmaro::TurnMode::kPositions);
  settings.second_thread = true;
  const std::string input = ToPath(OpenDialog1->FileName);
  const std::string output = ToPath(SaveDialog1->FileName);

  // "Clear" waits too: cleared during the run, the memo would hold the
  // run's later lines only, which read like a whole log.
  BackgroundRun run(*Memo1, *ProgressBar1);
  const bool rotate_focused = Button4->hasFocus();
  run_ = &run;
  Button3->setEnabled(false);
  Button4->setEnabled(false);
  const auto ended = qScopeGuard([&] {
    run_ = nullptr;
    Button3->setEnabled(true);
    Button4->setEnabled(true);
    if (rotate_focused) Button4->setFocus();
  });
  // The log reaches the memo as the run goes, however it ends: after a
  // failure the lines of the points turned before it stay.
  velmaro::RunReport report;
  run.Run(FileSize(OpenDialog1->FileName),
          [&](velmaro::LogSink& log, velmaro::RunProgress& progress) {
            settings.progress = &progress;
            velmaro::RotateRun(fs, input, output, {parameters, log, separator}, settings, &report);
          });
  ShowWarnings(report);
}

void TForm1::ShowWarnings(const velmaro::RunReport& report) {
  QStringList lines;
  // The warnings name the input as the file system does.
  const std::string input = ToPath(QFileInfo(OpenDialog1->FileName).fileName());
  for (const std::string& warning : velmaro::RunWarnings(report, input)) {
    lines << QStringLiteral("Warning: ") + QFile::decodeName(QByteArray::fromStdString(warning));
  }
  Label6->setText(lines.join(QLatin1Char('\n')));
  Label6->setToolTip(Label6->text());
}

void TForm1::RotateIntoBoardView() {
  // The centre as the run reads it: the run takes the fields' texts at its
  // start, before any event could change them.
  const double centre_x = velmaro::IntegerReading(ToBytes(Edit4->text()));
  const double centre_y = velmaro::IntegerReading(ToBytes(Edit5->text()));
  // The capture only watches the bytes going through: the output and the
  // log are those of a run without it.
  velmaro::BoardCapture capture(velmaro::SystemFileSystem());
  try {
    RotateFiles(capture);
  } catch (const RunCancelled&) {
    throw;  // the window is closing: no picture is wanted
  } catch (...) {
    ShowInputAlone(centre_x, centre_y);
    throw;  // on to the error box
  }
  BoardView1->ShowRun({capture.before().Finish(), capture.after().Finish(), centre_x, centre_y});
}

void TForm1::ShowInputAlone(double centre_x, double centre_y) {
  // A failed run may have stopped reading early: the input is read whole.
  velmaro::BoardDrawing input;
  try {
    input = velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), ToPath(OpenDialog1->FileName));
  } catch (const velmaro::EInOutError&) {
    // An input that cannot be read has no picture; the run's failure,
    // shown next, says why.
    return;
  }
  BoardView1->ShowRun({std::move(input), std::nullopt, centre_x, centre_y});
}

void TForm1::AdjustPoint(QObject* /*Sender*/, std::string& X, std::string& Y) {
  FieldParameters parameters(*this);
  MemoBatch log(*Memo1);
  velmaro::AdjustPoint({parameters, log, DecimalSeparator()}, X, Y);
}

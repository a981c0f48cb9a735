#include "form/unit1.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>

#include "arithmetic/numbers.h"
#include "board/board_capture.h"
#include "board/board_drawing.h"
#include "files/file_system.h"
#include "files/in_out_error.h"
#include "form/latin1_text.h"
#include "form/program_files.h"
#include "form/run_cancelled.h"
#include "program/program_description.h"
#include "run/board_box.h"
#include "run/parameter_reading.h"
#include "run/point_transform.h"
#include "run/rotate_run.h"
#include "run/run_warnings.h"

TForm1* Form1 = nullptr;

namespace {

constexpr char kCaption[] = "Protel Autotrax Velmaro";
// The stored layout, the window's least size without the view. The memo
// grows with the window; "Clear" and the warnings stay beneath it.
constexpr TSize kStoredSize{696, 510};
constexpr TRect kMemoPlace{264, 72, 377, 329};
constexpr TRect kClearPlace{424, 424, 75, 25};
constexpr TRect kWarningsPlace{48, 452, 593, 26};
// The board view stands right of the memo; the window widens by it and a
// margin like the memo's.
constexpr TRect kBoardViewPlace{656, 8, 448, 448};
constexpr TSize kSizeWithBoardView{kStoredSize.width + kBoardViewPlace.width + 16,
                                   kStoredSize.height};
// Where the screen has more room below than at the right, the view stands
// beneath the warnings, as wide as they are, and the window lengthens.
constexpr TRect kBoardViewBelow{kWarningsPlace.left, 486, kWarningsPlace.width, 448};
constexpr TSize kSizeWithBoardViewBelow{
    kStoredSize.width, kStoredSize.height + kBoardViewBelow.top - kWarningsPlace.top -
                           kWarningsPlace.height + kBoardViewBelow.height};
// The view is never smaller than this either way: the window's least size
// with it, and the least room it is placed in.
constexpr int kLeastBoardView = 64;
// Above the memo and "Rotate", where the stored layout leaves room: the
// board read, two lines for a long name.
constexpr TRect kBoardReadPlace{48, 24, 593, 30};
// Both dialogs' filter, each entry showing its patterns.
constexpr char kBoardFilter[] = "PCB files (*.pcb)|*.pcb|All files (*.*)|*.*";
// Beneath each field's label, as wide as the room left of the memo.
constexpr int kReadingLeft = 112;
constexpr int kReadingBelowField = 20;
constexpr TSize kReadingSize{145, 12};
constexpr TRect kBoardCentrePlace{152, 355, 96, 23};
constexpr TColor kWarningColour = 0xa04000;
constexpr TColor kReadingColour = 0x808080;

template <class Control>
Control* Place(Control* control, int left, int top, int width, int height) {
  control->SetBounds(left, top, width, height);
  return control;
}

/// The stored width fits the text in the layout's own font; a wider font
/// standing in for it widens the control rather than cutting its text.
template <class Control>
Control* PlaceWide(Control* control, int left, int top, int width, int height) {
  return Place(control, left, top, std::max(width, control->PreferredSize().width), height);
}

TLabel* NewLabel(TForm* owner, const char* text, int left, int top, int width) {
  return PlaceWide(new TLabel(owner, text), left, top, width, 13);
}

TEdit* NewEdit(TForm* owner, const char* text, int top) {
  return Place(new TEdit(owner, text), 48, top, 57, 21);
}

TButton* NewButton(TForm* owner, const char* text, int left, int top) {
  return Place(new TButton(owner, text), left, top, 75, 25);
}

/// Runs `restore` when the scope ends, however it ends.
template <class Restore>
class ScopeExit {
 public:
  explicit ScopeExit(Restore restore) : restore_(std::move(restore)) {}
  ~ScopeExit() { restore_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Restore restore_;
};

/// A regular file or a link to one.
bool IsRegularFile(const std::string& file_name) {
  velmaro::FileInfo info;
  return velmaro::SystemFileSystem().Stat(file_name, info) == 0 &&
         info.kind == velmaro::FileKind::kRegular;
}

/// The file's name without its folder. Names are UTF-8 on Windows and bytes
/// elsewhere, which std::filesystem takes alike as UTF-8.
std::string NameWithoutFolder(const std::string& file_name) {
  const std::u8string name =
      std::filesystem::path(std::u8string(file_name.begin(), file_name.end()))
          .filename()
          .u8string();
  return {name.begin(), name.end()};
}

velmaro::TurnMode ModeOf(const TCheckBox& whole_board) {
  return whole_board.Checked() ? velmaro::TurnMode::kWholeBoard : velmaro::TurnMode::kPositions;
}

/// A centre field's text as a run reads it, in mils.
double CentreReading(const TEdit& field) {
  return static_cast<double>(velmaro::IntegerReading(Latin1FromUtf8(field.Text())));
}

/// The rotation parameters as the fields hold them at the moment of asking.
class FieldParameters : public velmaro::ParameterSource {
 public:
  explicit FieldParameters(const TForm1& form)
      : fields_{form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5} {}

  std::string_view Text(Field field) override {
    // The fields stand in the order of the Field values: Edit1 to Edit5.
    const auto index = static_cast<std::size_t>(field);
    const std::string& text = fields_[index]->Text();
    // The byte text is made again only when the field's text differs from
    // the one it was made from: a whole run asks a million times.
    if (text != texts_[index]) {
      texts_[index] = text;
      bytes_[index] = Latin1FromUtf8(text);
    }
    return bytes_[index];
  }

 private:
  std::array<const TEdit*, 5> fields_;
  std::array<std::string, 5> texts_;
  std::array<std::string, 5> bytes_;
};

/// The rotation parameters as the fields hold them now.
velmaro::ParameterTexts FieldTexts(const TForm1& form) {
  velmaro::ParameterTexts texts;
  texts.x_offset = Latin1FromUtf8(form.Edit1->Text());
  texts.y_offset = Latin1FromUtf8(form.Edit2->Text());
  texts.angle = Latin1FromUtf8(form.Edit3->Text());
  texts.center_x = Latin1FromUtf8(form.Edit4->Text());
  texts.center_y = Latin1FromUtf8(form.Edit5->Text());
  return texts;
}

/// The size of the file, or 0 when it has none to tell, as a pipe.
std::uint64_t FileSize(const std::string& file_name) {
  velmaro::FileInfo info;
  return velmaro::SystemFileSystem().Stat(file_name, info) == 0 ? info.size : 0;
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
    memo_.AddLine(line);
  }

 private:
  TMemo& memo_;
  bool open_ = false;
};

}  // namespace

TForm1::TForm1() : ProgramFolder(ProgramFolderOf(Application::ExeName())) {
  SetCaption(kCaption);
  SetBounds(192, 114, kStoredSize.width, kStoredSize.height);
  SetMinimumSize(kStoredSize);
  // Where "MS Sans Serif" is missing, font matching picks the nearest family.
  SetFont("MS Sans Serif", 8);

  // In the order of the stored layout; the controls keep their place when
  // the window is resized, but for the memo, "Clear", the warnings and the
  // view (PlaceControls).
  Label1 = NewLabel(this, "X Offset in 1/1000s", 112, 200, 92);
  Label2 = NewLabel(this, "Y Offset in 1/1000s", 112, 232, 92);
  Label3 = NewLabel(this, "Angle in degrees", 112, 264, 79);
  Label4 = NewLabel(this, "Center X", 112, 296, 41);
  Label5 = NewLabel(this, "Center Y", 112, 328, 41);
  Memo1 =
      Place(new TMemo(this), kMemoPlace.left, kMemoPlace.top, kMemoPlace.width, kMemoPlace.height);
  Memo1->SetText("Memo1");
  Edit1 = NewEdit(this, "0", 192);
  Edit2 = NewEdit(this, "0", 224);
  Edit3 = NewEdit(this, "90", 256);
  Edit4 = NewEdit(this, "2000", 288);
  Edit5 = NewEdit(this, "2000", 320);
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->Filter = kBoardFilter;
  SaveDialog1->DefaultExt = ".pcb";
  Button3 = NewButton(this, "Clear", kClearPlace.left, kClearPlace.top);
  Button4 = NewButton(this, "Rotate", 48, 144);
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->Filter = kBoardFilter;
  WholeBoardCheckBox = PlaceWide(new TCheckBox(this, "Whole board"), 48, 360, 97, 17);
  ShowBoardCheckBox = PlaceWide(new TCheckBox(this, "Show board"), 48, 384, 97, 17);
  RunBoardView = Place(new TBoardView(this), kBoardViewPlace.left, kBoardViewPlace.top,
                       kBoardViewPlace.width, kBoardViewPlace.height);
  RunBoardView->SetVisible(false);
  // Beneath the check boxes, where the stored layout leaves room.
  RunProgressBar = Place(new TProgressBar(this), 48, 416, 193, 17);
  RunProgressBar->SetVisible(false);
  // Below everything, across the window: a line of text, never a box of its
  // own, so that a run still ends with "done" alone.
  WarningsLabel = Place(new TLabel(this), kWarningsPlace.left, kWarningsPlace.top,
                        kWarningsPlace.width, kWarningsPlace.height);
  WarningsLabel->SetWordWrap(true);
  WarningsLabel->SetFontColor(kWarningColour);

  const std::array<TEdit*, 5> fields{Edit1, Edit2, Edit3, Edit4, Edit5};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    ReadingLabels[i] = Place(new TLabel(this), kReadingLeft, fields[i]->Top() + kReadingBelowField,
                             kReadingSize.width, kReadingSize.height);
    ReadingLabels[i]->SetFontColor(kReadingColour);
    // A board dropped on a field is dropped on the window, as anywhere on
    // it: the field's text stays.
    fields[i]->SetAcceptDrops(false);
    fields[i]->OnChange = [this, i] {
      ShowReading(i);
      // The points a run turns do not hang on the fields: without the view
      // an edit has nothing to show.
      if (ShowBoardCheckBox->Checked()) StartPreview();
    };
  }
  BoardCentreButton =
      Place(new TButton(this, "Board centre"), kBoardCentrePlace.left, kBoardCentrePlace.top,
            kBoardCentrePlace.width, kBoardCentrePlace.height);
  BoardCentreButton->SetHint("Center X and Center Y to the middle of the board read last");
  BoardCentreButton->SetEnabled(false);
  // The dialogs keep their folders across sessions; their titles stay the
  // platform's, the field says what is asked for.
  OpenDialog1->FolderKey = "open";
  OpenDialog1->FileNameLabel = "Board to turn:";
  SaveDialog1->FolderKey = "save";
  BoardPreview =
      new PreviewRun(this, [this](PreviewResult preview) { ShowPreview(std::move(preview)); });
  BoardReadLabel = Place(new TLabel(this), kBoardReadPlace.left, kBoardReadPlace.top,
                         kBoardReadPlace.width, kBoardReadPlace.height);
  BoardReadLabel->SetWordWrap(true);
  SetAcceptFiles(true);

  SetTabOrder({Memo1, Edit1, Edit2, Edit3, Edit4, Edit5, Button3, Button4, WholeBoardCheckBox,
               ShowBoardCheckBox, BoardCentreButton});

  Button3->OnClick = [this] { Button3Click(Button3); };
  Button4->OnClick = [this] { Button4Click(Button4); };
  BoardCentreButton->OnClick = [this] { BoardCentreButtonClick(BoardCentreButton); };
  ShowBoardCheckBox->OnClick = [this] { ShowBoard(ShowBoardCheckBox->Checked()); };
  WholeBoardCheckBox->OnClick = [this] {
    // A whole board turns more points: they are counted again.
    if (!board_read_.empty()) ShowPoints(std::nullopt);
    StartPreview();
  };
  Memo1->AddMenuItem("&Save log...", "Ctrl+S", [this] { Button2Click(Memo1); });
  AddShortcut("Ctrl+S", [this] { Button2Click(this); });
  Memo1->AddMenuItem("&Help", "F1", [this] { HelpClick(Memo1); });
  Memo1->AddMenuItem("&About Velmaro", "", [this] { AboutClick(Memo1); });
  AddShortcut("F1", [this] { HelpClick(this); });
}

void TForm1::Button2Click(TObject* /*Sender*/) {
  SaveDialog1->FileNameLabel.clear();  // the platform's "File name:"
  if (!SaveDialog1->Execute()) return;
  const std::string& file_name = SaveDialog1->FileName;
  if (IsRegularFile(file_name) &&
      MessageDlg("Confirm", "File exists, Replace?", TMsgDlgType::mtConfirmation,
                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TModalResult::mrNo) {
    return;
  }
  // Written under a temporary name and put in place only when complete, so
  // a failed save leaves an existing file as it was.
  velmaro::OutputTextFile file(velmaro::SystemFileSystem(), file_name, velmaro::kLogRole);
  Memo1->ForEachDisplayLine([&](std::string_view line) {
    file.Write(Latin1FromUtf8(line));
    file.WriteLineEnd();
  });
  file.Close();
}

void TForm1::Button3Click(TObject* /*Sender*/) {
  Memo1->Clear();
}

void TForm1::ParseLine(TObject* /*Sender*/, velmaro::InputTextFile& F,
                       velmaro::TokenCount& TokenCount, velmaro::Tokens& Tokens) {
  velmaro::ParseLine(F, TokenCount, Tokens);
}

void TForm1::Button4Click(TObject* /*Sender*/) {
  // A dropped board is the input already.
  if (!input_dropped_ && !OpenDialog1->Execute()) return;
  SaveDialog1->FileNameLabel = "Turned board:";
  if (!SaveDialog1->Execute()) return;
  BoardPreview->Cancel();
  // The drawings of the run before go first: a big board's are not held
  // twice.
  RunBoardView->Clear();
  WarningsLabel->SetCaption({});
  velmaro::RunReport report;
  try {
    // Without the view the run reads no drawing and none is kept: a big
    // board costs no memory.
    report = ShowBoardCheckBox->Checked() ? RotateIntoBoardView()
                                          : RotateFiles(velmaro::SystemFileSystem());
  } catch (const RunCancelled&) {
    return;  // the window closed during the run: there is no one to tell
  } catch (...) {
    // The board read stays, a dropped one the next input still; the count
    // that the run cut short is made again.
    if (!ShowBoardCheckBox->Checked()) StartPreview();
    throw;  // on to the error box
  }
  input_dropped_ = false;
  SetBoardRead(OpenDialog1->FileName, report.points);
  // RotateRun returns only when the output is complete under its name.
  ShowMessage("done");
}

void TForm1::ShowBoard(bool shown) {
  const TRect outer = OuterBounds();
  if (!shown) {
    BoardPreview->Cancel();
    RunBoardView->SetVisible(false);
    SetMinimumSize(kStoredSize);
    // The window gives back the view's room and keeps the rest of its size.
    SetOuterSize(view_place_ == ViewPlace::kRight ? TSize{kStoredSize.width, outer.height}
                                                  : TSize{outer.width, kStoredSize.height});
    PlaceControls();
    StartPreview();  // the points, if a preview was cut short counting them
    return;
  }
  // The view goes where the work area leaves it more room, at the right
  // when it has room enough for its stored size there.
  const TRect work = WorkArea();
  const int room_right = std::min(kBoardViewPlace.width,
                                  work.width - kSizeWithBoardView.width + kBoardViewPlace.width);
  const int room_below =
      std::min(kBoardViewBelow.height,
               work.height - kSizeWithBoardViewBelow.height + kBoardViewBelow.height);
  view_place_ = room_right >= room_below ? ViewPlace::kRight : ViewPlace::kBelow;
  const int room = std::max(kLeastBoardView, std::max(room_right, room_below));
  const TSize size =
      view_place_ == ViewPlace::kRight
          ? TSize{kSizeWithBoardView.width - kBoardViewPlace.width + room, outer.height}
          : TSize{outer.width, kSizeWithBoardViewBelow.height - kBoardViewBelow.height + room};
  // Moved back where it would pass the work area's right or bottom edge.
  const int left = std::max(work.left, std::min(outer.left, work.left + work.width - size.width));
  const int top = std::max(work.top, std::min(outer.top, work.top + work.height - size.height));
  RunBoardView->SetVisible(true);
  SetMinimumSize(view_place_ == ViewPlace::kRight
                     ? TSize{size.width - room + kLeastBoardView, kStoredSize.height}
                     : TSize{kStoredSize.width, size.height - room + kLeastBoardView});
  SetBounds(left, top, size.width, size.height);
  PlaceControls();
  StartPreview();
}

void TForm1::HelpClick(TObject* /*Sender*/) {
  const std::vector<std::string> places = GuidePlaces(ProgramFolder);
  const auto guide = std::find_if(places.begin(), places.end(), IsRegularFile);
  if (guide == places.end()) {
    std::string text = "The user guide is in none of the places looked in:";
    for (const std::string& place : places) text += "\n" + place;
    MessageDlg(Application::Title(), text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    return;
  }
  if (!OpenDocument(*guide)) {
    throw std::runtime_error("The user guide " + *guide + ": the system has no program to open it");
  }
}

void TForm1::AboutClick(TObject* /*Sender*/) {
  ShowMessage(std::string(program::kVersionLine) + "\n" + program::kWhatItDoes + "\n\n" +
              program::kCopyright + "\n" + program::kLicence + "\n\n" + program::kSource + "\n" +
              CopyrightFile(ProgramFolder));
}

void TForm1::BoardCentreButtonClick(TObject* /*Sender*/) {
  const std::optional<velmaro::BoardBox> box =
      velmaro::ReadBoardBox(velmaro::SystemFileSystem(), board_read_, ModeOf(*WholeBoardCheckBox));
  if (!box) return;  // no point turns: any centre does
  const velmaro::Coordinates middle = velmaro::BoxCentre(*box);
  Edit4->SetText(std::to_string(middle.x));
  Edit5->SetText(std::to_string(middle.y));
}

void TForm1::TakeInput(const std::string& file_name) {
  try {
    // Opened at once: a board that cannot be opened is said now, and is no
    // input.
    const velmaro::InputTextFile board(velmaro::SystemFileSystem(), file_name,
                                       velmaro::kBoardToTurnRole);
  } catch (const velmaro::EInOutError& failure) {
    ForgetBoardRead(Application::FailureText(failure));
    return;
  }
  OpenDialog1->FileName = file_name;
  input_dropped_ = true;
  SetBoardRead(file_name, std::nullopt);
  StartPreview();
}

void TForm1::SetBoardRead(const std::string& file_name, std::optional<std::uint64_t> points) {
  board_read_ = file_name;
  BoardCentreButton->SetEnabled(true);
  SetCaption(NameWithoutFolder(file_name) + " - " + kCaption);
  ShowPoints(points);
}

void TForm1::ShowPoints(std::optional<std::uint64_t> points) {
  board_points_ = points;
  std::string line = "Board: " + board_read_ + ", ";
  if (!points) {
    line += "counting its record points...";
  } else {
    line += std::to_string(*points) + (*points == 1 ? " record point" : " record points");
  }
  BoardReadLabel->SetCaption(line);
  BoardReadLabel->SetHint(line);
}

void TForm1::ForgetBoardRead(const std::string& why) {
  BoardPreview->Cancel();
  board_read_.clear();
  board_points_.reset();
  input_dropped_ = false;
  BoardCentreButton->SetEnabled(false);
  SetCaption(kCaption);
  BoardReadLabel->SetCaption(why);
  BoardReadLabel->SetHint(why);
  if (ShowBoardCheckBox->Checked()) {
    RunBoardView->ShowPreview({{}, std::nullopt, CentreReading(*Edit4), CentreReading(*Edit5), why},
                              nullptr);
  }
}

void TForm1::ShowReading(std::size_t field) {
  const std::array<const TEdit*, 5> fields{Edit1, Edit2, Edit3, Edit4, Edit5};
  const std::string text = Latin1FromUtf8(fields[field]->Text());
  const std::string note =
      field == 2 ? velmaro::AngleReadingNote(text) : velmaro::IntegerReadingNote(text);
  ReadingLabels[field]->SetCaption(Utf8FromLatin1(note));
  ReadingLabels[field]->SetHint(ReadingLabels[field]->Caption());
}

void TForm1::StartPreview() {
  // A run shows its own picture and counts its own points when it ends.
  if (board_read_.empty() || run_ != nullptr) return;
  if (ShowBoardCheckBox->Checked()) {
    BoardPreview->Start(board_read_, FieldTexts(*this), ModeOf(*WholeBoardCheckBox),
                        {RunBoardView->Width(), RunBoardView->Height()});
  } else if (!board_points_) {
    BoardPreview->Start(board_read_, FieldTexts(*this), ModeOf(*WholeBoardCheckBox), {});
  }
}

void TForm1::ShowPreview(PreviewResult preview) {
  if (run_ != nullptr) return;
  Application::HandleEvent([&] {
    if (!preview.points) {
      ForgetBoardRead(preview.boards.why_no_output);
      return;
    }
    ShowPoints(preview.points);
    if (!preview.drawn || !ShowBoardCheckBox->Checked()) return;
    RunBoardView->ShowPreview(std::move(preview.boards), std::move(preview.picture));
  });
}

void TForm1::PlaceControls() {
  // What the window gained beyond its size with the view where it stands:
  // the memo takes it but for the view's own side.
  const bool right = RunBoardView->Visible() && view_place_ == ViewPlace::kRight;
  const bool below = RunBoardView->Visible() && view_place_ == ViewPlace::kBelow;
  const TSize outer = OuterSize();
  const TSize base = right ? kSizeWithBoardView : below ? kSizeWithBoardViewBelow : kStoredSize;
  const int gained_width = outer.width - base.width;
  const int gained_height = outer.height - base.height;
  const int memo_wider = right ? 0 : std::max(0, gained_width);
  const int memo_taller = below ? 0 : std::max(0, gained_height);
  Memo1->SetBounds(kMemoPlace.left, kMemoPlace.top, kMemoPlace.width + memo_wider,
                   kMemoPlace.height + memo_taller);
  Button3->SetBounds(kClearPlace.left, kClearPlace.top + memo_taller, kClearPlace.width,
                     kClearPlace.height);
  WarningsLabel->SetBounds(kWarningsPlace.left, kWarningsPlace.top + memo_taller,
                           kWarningsPlace.width + memo_wider, kWarningsPlace.height);
  if (!right && !below) return;
  const TRect view = right ? kBoardViewPlace : kBoardViewBelow;
  RunBoardView->SetBounds(view.left, view.top, std::max(kLeastBoardView, view.width + gained_width),
                          std::max(kLeastBoardView, view.height + gained_height));
}

void TForm1::Resize() {
  PlaceControls();
}

bool TForm1::AcceptsDrop(const std::vector<std::string>& files) {
  // Anything but one file is no board to turn; a run going on keeps its
  // files.
  return run_ == nullptr && files.size() == 1 && IsRegularFile(files.front());
}

void TForm1::DropFiles(const std::vector<std::string>& files) {
  if (AcceptsDrop(files)) TakeInput(files.front());
}

void TForm1::Closing() {
  if (run_ != nullptr) run_->Cancel();
}

velmaro::RunReport TForm1::RotateFiles(velmaro::FileSystem& fs) {
  // The run reads the fields as they stand at its start: typing into them
  // while it goes changes nothing, and a second thread may ask them.
  velmaro::ParameterTexts parameters = FieldTexts(*this);
  const char separator = DecimalSeparator();
  velmaro::RunSettings settings(ModeOf(*WholeBoardCheckBox));
  settings.second_thread = true;
  const std::string input = OpenDialog1->FileName;
  const std::string output = SaveDialog1->FileName;

  // "Clear" waits too: cleared during the run, the memo would hold the
  // run's later lines only, which read like a whole log.
  BackgroundRun run(*Memo1, *RunProgressBar);
  const bool rotate_focused = Button4->Focused();
  run_ = &run;
  Button3->SetEnabled(false);
  Button4->SetEnabled(false);
  const ScopeExit ended([&] {
    run_ = nullptr;
    Button3->SetEnabled(true);
    Button4->SetEnabled(true);
    if (rotate_focused) Button4->SetFocus();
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
  return report;
}

void TForm1::ShowWarnings(const velmaro::RunReport& report) {
  std::string lines;
  // The warnings name the input as the file system does.
  const std::string input = NameWithoutFolder(OpenDialog1->FileName);
  for (const std::string& warning : velmaro::RunWarnings(report, input)) {
    if (!lines.empty()) lines += '\n';
    lines += "Warning: " + warning;
  }
  WarningsLabel->SetCaption(lines);
  WarningsLabel->SetHint(lines);
}

velmaro::RunReport TForm1::RotateIntoBoardView() {
  // The centre as the run reads it: the run takes the fields' texts at its
  // start, before any event could change them.
  const double centre_x = CentreReading(*Edit4);
  const double centre_y = CentreReading(*Edit5);
  // The capture only watches the bytes going through: the output and the
  // log are those of a run without it.
  velmaro::BoardCapture capture(velmaro::SystemFileSystem());
  velmaro::RunReport report;
  try {
    report = RotateFiles(capture);
  } catch (const RunCancelled&) {
    throw;  // the window is closing: no picture is wanted
  } catch (...) {
    ShowInputAlone(centre_x, centre_y);
    throw;  // on to the error box
  }
  RunBoardView->ShowRun(
      {capture.before().Finish(), capture.after().Finish(), centre_x, centre_y, {}});
  return report;
}

void TForm1::ShowInputAlone(double centre_x, double centre_y) {
  // A failed run may have stopped reading early: the input is read whole.
  velmaro::BoardDrawing input;
  try {
    input = velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), OpenDialog1->FileName);
  } catch (const velmaro::EInOutError&) {
    // An input that cannot be read has no picture; the run's failure,
    // shown next, says why.
    return;
  }
  RunBoardView->ShowRun({std::move(input), std::nullopt, centre_x, centre_y, {}});
}

void TForm1::AdjustPoint(TObject* /*Sender*/, std::string& X, std::string& Y) {
  FieldParameters parameters(*this);
  MemoBatch log(*Memo1);
  velmaro::AdjustPoint({parameters, log, DecimalSeparator()}, X, Y);
}

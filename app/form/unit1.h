#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/tokens.h"
#include "files/file_system.h"
#include "files/text_file.h"
#include "form/background_run.h"
#include "form/preview_run.h"
#include "run/rotate_run.h"
#include "widgets/forms.h"
#include "widgets/run_boards.h"

// The names in this form are those of the Delphi (VCL) form the tool
// imitates, kept so that the two read alike: the form `TForm1` in unit
// `Unit1`, its components named by kind and number as the form declares them
// (`Edit1`..`Edit5`, `Memo1`, `Button3`, `OpenDialog1`), and its handlers named
// after component and event. `Button2Click`, the memo save, keeps its
// handler's name although no button is bound to it: the memo's context menu
// and Ctrl+S invoke it. widgets/forms.h gives these names their VCL-like
// classes, over Qt on Linux and Win32 on Windows.

/// The tool's window: the five rotation parameters, "Rotate", the log memo
/// with "Clear", the two file dialogs of the rotate run, the progress of a
/// long run, the board read named above them, and the board view of the
/// last run at its right, or below where the screen has no room at the
/// right, when "Show board" is checked. The memo and the view grow with the
/// window.
class TForm1 : public TForm {
 public:
  TForm1();

  TMemo* Memo1;
  TEdit* Edit1;  // X offset
  TLabel* Label1;
  TEdit* Edit2;  // Y offset
  TLabel* Label2;
  TEdit* Edit3;  // angle in degrees
  TLabel* Label3;
  TEdit* Edit4;  // centre X
  TLabel* Label4;
  TEdit* Edit5;  // centre Y
  TLabel* Label5;
  TSaveDialog* SaveDialog1;
  TButton* Button3;
  TButton* Button4;
  TOpenDialog* OpenDialog1;
  TCheckBox* WholeBoardCheckBox;  // "Whole board": pads, arcs, texts and fills turn too
  TCheckBox* ShowBoardCheckBox;   // "Show board": the board view of the last run
  TBoardView* RunBoardView;
  TProgressBar* RunProgressBar;  // of a run, while it takes long
  TLabel* WarningsLabel;         // the warnings of the last run that succeeded
  // Beneath Label1 to Label5: how the field's text is read, where that is
  // not what it plainly says.
  std::array<TLabel*, 5> ReadingLabels;
  TButton* BoardCentreButton;  // "Board centre": the centre fields to the board's own
  PreviewRun* BoardPreview;    // the board read, turned by the fields as they stand
  // Above everything: the board read, by its full name, with its record
  // points; or why a board given cannot be read.
  TLabel* BoardReadLabel;
  // The running program's folder, from which Help finds the user guide and
  // About names the copyright file.
  std::string ProgramFolder;

  /// Saves the memo's lines to a file chosen in SaveDialog1: "Save log..."
  /// in the memo's context menu, and Ctrl+S anywhere in the window.
  void Button2Click(TObject* Sender);
  /// "Clear": empties the memo.
  void Button3Click(TObject* Sender);
  /// Reads the next line of `F` into `Tokens` and sets `TokenCount`.
  void ParseLine(TObject* Sender, velmaro::InputTextFile& F, velmaro::TokenCount& TokenCount,
                 velmaro::Tokens& Tokens);
  /// "Rotate": turns and shifts a board chosen in OpenDialog1 into a file
  /// chosen in SaveDialog1, shows the run in the board view when "Show
  /// board" is checked, then says "done". The run goes on a thread of its
  /// own by the fields' texts at its start; the window meanwhile takes
  /// input, but starts no other run and no "Clear". Closing the window
  /// stops the run as a failure would, silently.
  void Button4Click(TObject* Sender);
  /// "Show board": widens the window by the board view, or lengthens it where
  /// the screen's work area has more room below, never beyond the work area;
  /// or takes the view away again. The view previews the board read at once.
  void ShowBoard(bool shown);
  /// Turns and shifts one point by the fields' current texts and logs it.
  void AdjustPoint(TObject* Sender, std::string& X, std::string& Y);
  /// "Board centre": fills Center X and Center Y with the centre of the box
  /// of the board read last, in whole mils.
  void BoardCentreButtonClick(TObject* Sender);
  /// "Help" in the memo's context menu, and F1 anywhere in the window:
  /// opens the user guide, the first of GuidePlaces(ProgramFolder) that is
  /// a file, in the system's browser; where none is, a box names the places
  /// looked in.
  void HelpClick(TObject* Sender);
  /// "About Velmaro" in the memo's context menu: the version, the licence
  /// and where the source is described.
  void AboutClick(TObject* Sender);
  /// Takes `file_name` as a dropped board: the next "Rotate" turns it and
  /// asks only for the output, and it is read for the preview and its
  /// record points. A file that cannot be opened is not taken: the window
  /// says why, and has no board read.
  void TakeInput(const std::string& file_name);
  /// The board read last, by a run that succeeded or a drop; empty before,
  /// and after a board that cannot be read.
  const std::string& BoardRead() const { return board_read_; }

  void Resize() override;
  /// Stops a run going on.
  void Closing() override;
  /// One regular file, while no run goes on.
  bool AcceptsDrop(const std::vector<std::string>& files) override;
  /// Takes the file as TakeInput() does.
  void DropFiles(const std::vector<std::string>& files) override;

 private:
  velmaro::RunReport RotateFiles(velmaro::FileSystem& fs);
  void ShowWarnings(const velmaro::RunReport& report);
  velmaro::RunReport RotateIntoBoardView();
  void ShowInputAlone(double centre_x, double centre_y);
  void ShowReading(std::size_t field);
  void SetBoardRead(const std::string& file_name, std::optional<std::uint64_t> points);
  void ShowPoints(std::optional<std::uint64_t> points);
  void ForgetBoardRead(const std::string& why);
  void StartPreview();
  void ShowPreview(PreviewResult preview);
  void PlaceControls();

  /// Where the board view stands, when shown.
  enum class ViewPlace { kRight, kBelow };

  BackgroundRun* run_ = nullptr;  // the run going on, if any
  std::string board_read_;
  std::optional<std::uint64_t> board_points_;  // of the board read, once counted
  bool input_dropped_ = false;                 // the next "Rotate" asks only for the output
  ViewPlace view_place_ = ViewPlace::kRight;
};

/// The one window of the tool, set at start-up.
extern TForm1* Form1;

#pragma once

#include <string>

#include "forms.h"
#include "text_file.h"
#include "tokens.h"

/// The tool's window: the five rotation parameters, "Rotate", the log memo
/// with "Clear", and the two file dialogs of the rotate run.
class TForm1 : public TForm {
  Q_OBJECT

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
  TCheckBox* CheckBox1;  // "Whole board": pads, arcs, texts and fills turn too

  /// Saves the memo's lines to a file chosen in SaveDialog1. No control is
  /// bound to it.
  void Button2Click(QObject* Sender);
  /// "Clear": empties the memo.
  void Button3Click(QObject* Sender);
  /// Reads the next line of `F` into `Tokens` and sets `TokenCount`.
  void ParseLine(QObject* Sender, velmaro::InputTextFile& F, velmaro::TokenCount& TokenCount,
                 velmaro::Tokens& Tokens);
  /// "Rotate": turns and shifts a board chosen in OpenDialog1 into a file
  /// chosen in SaveDialog1, then says "done".
  void Button4Click(QObject* Sender);
  /// Turns and shifts one point by the fields' current texts and logs it.
  void AdjustPoint(QObject* Sender, std::string& X, std::string& Y);
};

/// The one window of the tool, set at start-up.
extern TForm1* Form1;

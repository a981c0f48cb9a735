#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/line_store.h"

/// A place in the memo's text: a line and a character in it.
struct TextPosition {
  std::ptrdiff_t line = 0;
  std::ptrdiff_t column = 0;

  friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

/// The text from `from` to `to`.
struct TextRange {
  TextPosition from;
  TextPosition to;
};

/// Where the characters and words of a line begin and end, as the widget
/// set's toolkit knows them: a character may be more than one code unit, and
/// each platform has its own idea of a word.
class TextBoundaries {
 public:
  virtual ~TextBoundaries() = default;
  /// The boundary after the character at `column`, which is before the
  /// line's end.
  virtual std::ptrdiff_t NextCharacter(std::u16string_view line, std::ptrdiff_t column) const = 0;
  /// The boundary before the character that ends at `column`, which is
  /// after the line's start.
  virtual std::ptrdiff_t PreviousCharacter(std::u16string_view line,
                                           std::ptrdiff_t column) const = 0;
  /// Where the next word starts, as Ctrl+Right goes; `column` is before the
  /// line's end.
  virtual std::ptrdiff_t NextWord(std::u16string_view line, std::ptrdiff_t column) const = 0;
  /// Where the word before starts, as Ctrl+Left goes; `column` is after the
  /// line's start.
  virtual std::ptrdiff_t PreviousWord(std::u16string_view line, std::ptrdiff_t column) const = 0;
  /// Whether a double click's word goes on over `c`.
  virtual bool InWord(char16_t c) const = 0;
};

/// One change of the text: `removed` stood at `at`, `inserted` stands there
/// now. The texts are the model's own, valid until its next change.
struct TextChange {
  TextPosition at;
  std::u16string_view removed;
  std::u16string_view inserted;
};

/// What a batch of added lines did.
struct AddedLines {
  TextPosition from;    // the end of the text before the batch
  bool caret_followed;  // the caret stood at the end and went on to the new one
};

/// Text with its line breaks as the memo keeps them: CR LF, CR and the
/// paragraph separator become LF.
std::u16string WithLineFeeds(std::u16string_view text);

/// The memo's editing, apart from any toolkit: the lines, the caret and the
/// selection, the edits of the user's with their undo history, and the lines
/// a run adds. Whatever depends on the text's layout (rows, pixels, wrapped
/// pieces) is the widget set's, as are the clipboard and the keys.
class MemoModel {
 public:
  /// `boundaries` outlives the model.
  explicit MemoModel(const TextBoundaries& boundaries) : boundaries_(boundaries) {}

  const LineStore& Lines() const { return lines_; }
  TextPosition Caret() const { return caret_; }
  bool HasSelection() const { return anchor_ != caret_; }
  TextPosition SelectionStart() const { return std::min(anchor_, caret_); }
  TextPosition SelectionEnd() const { return std::max(anchor_, caret_); }
  /// After the last character.
  TextPosition End() const;
  std::u16string TextBetween(TextPosition from, TextPosition to) const;
  /// What copying and cutting take.
  std::u16string SelectedText() const { return TextBetween(SelectionStart(), SelectionEnd()); }
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  /// Replaces the whole text, split at its line feeds, and puts the caret at
  /// the start. No edit of the user's: the undo history ends.
  void SetText(std::u16string_view text);
  /// Puts the caret at `position`; the selection goes from the anchor to it
  /// when `select`, else the anchor comes along.
  void MoveCaret(TextPosition position, bool select);
  void SelectAll();
  /// The word around `at`, as a double click selects it.
  TextRange WordAt(TextPosition at) const;

  /// The character boundary after `position`, on to the next line at a
  /// line's end; the end stays.
  TextPosition Next(TextPosition position) const;
  TextPosition Previous(TextPosition position) const;
  TextPosition NextWord(TextPosition position) const;
  TextPosition PreviousWord(TextPosition position) const;

  /// Replaces the selection by `text` as an edit of the user's and puts the
  /// caret after it; none when nothing changes.
  std::optional<TextChange> Type(std::u16string_view text);
  /// Deletes the selection, or without one the text between the caret and
  /// `other_end`.
  std::optional<TextChange> DeleteTo(TextPosition other_end);
  /// Replaces the selection by the clipboard's text.
  std::optional<TextChange> Paste(std::u16string_view clipboard);
  std::optional<TextChange> Undo();
  std::optional<TextChange> Redo();

  /// Lines added between BeginLines() and EndLines() go after the last line;
  /// an empty last line takes the first of them. They are no edit of the
  /// user's: the undo history ends there. A caret at the end stays at the
  /// end; elsewhere it stays where it is.
  void BeginLines();
  void AddLine(std::string_view latin1_line);
  AddedLines EndLines();

 private:
  /// One user edit as the undo history keeps it: `removed` stood at `at`,
  /// `inserted` stands there now.
  struct Edit {
    TextPosition at;
    std::u16string removed;
    std::u16string inserted;
  };

  /// Replaces the text from `from` to `to` by `text`; gives the position
  /// after it.
  TextPosition Replace(TextPosition from, TextPosition to, std::u16string_view text);
  void ForgetHistory();

  const TextBoundaries& boundaries_;
  LineStore lines_;
  TextPosition caret_;
  TextPosition anchor_;  // the other end of the selection
  std::vector<Edit> undo_;
  std::vector<Edit> redo_;
  bool typing_ = false;        // the last edit was typing that the next may join
  bool adding_first_ = false;  // the next added line is the batch's first
  bool follows_end_ = false;   // the caret stood at the end when the batch began
  TextPosition added_from_;    // the end before the lines added
};

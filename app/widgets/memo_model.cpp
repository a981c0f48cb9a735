/*
 * Edits text held in a LineStore and keeps the caret, the selection and the undo history in step
 * with it. User edits meet in Type, which records an Edit and changes the lines through Replace;
 * Undo and Redo move that Edit between two stacks and replay it in either direction. Batches of
 * added lines and SetText bypass this path and drop the history instead. MoveCaret ends a run of
 * typing, so Type has to mark the run again after moving the caret.
 */
#include "widgets/memo_model.h"

namespace {

/// `text` placed at `at` ends here.
TextPosition After(TextPosition at, std::u16string_view text) {
  const std::size_t last_break = text.rfind(u'\n');
  if (last_break == std::u16string_view::npos) {
    return {at.line, at.column + static_cast<std::ptrdiff_t>(text.size())};
  }
  return {at.line + std::count(text.begin(), text.end(), u'\n'),
          static_cast<std::ptrdiff_t>(text.size() - last_break - 1)};
}

// The store's lines of `text`, split at its line feeds.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  // Starts with one line, so empty text gives one empty line and n line feeds give n + 1 lines;
  // LineStore::Replace needs at least one.
  std::vector<std::u16string> lines(1);
  for (const char16_t c : text) {
    if (c == u'\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::ptrdiff_t SizeOf(const std::u16string& line) {
  return static_cast<std::ptrdiff_t>(line.size());
}

}  // namespace

std::u16string WithLineFeeds(std::u16string_view text) {
  std::u16string fed;
  fed.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      fed += u'\n';
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (text[i] == u'\u2029') {
      fed += u'\n';
    } else {
      fed += text[i];
    }
  }
  return fed;
}

TextPosition MemoModel::End() const {
  const std::ptrdiff_t last = lines_.Count() - 1;
  return {last, SizeOf(lines_.Line(last))};
}

// Needs `from` not after `to`, which SelectionStart() and SelectionEnd() see to; the character at
// `to` is left out.
std::u16string MemoModel::TextBetween(TextPosition from, TextPosition to) const {
  const std::u16string first = lines_.Line(from.line);
  if (from.line == to.line) {
    return first.substr(static_cast<std::size_t>(from.column),
                        static_cast<std::size_t>(to.column - from.column));
  }
  std::u16string text = first.substr(static_cast<std::size_t>(from.column));
  for (std::ptrdiff_t i = from.line + 1; i < to.line; ++i) {
    text += u'\n';
    text += lines_.Line(i);
  }
  text += u'\n';
  text += lines_.Line(to.line).substr(0, static_cast<std::size_t>(to.column));
  return text;
}

void MemoModel::SetText(std::u16string_view text) {
  lines_.Replace(0, lines_.Count(), SplitLines(text));
  ForgetHistory();
  caret_ = anchor_ = {};
}

void MemoModel::MoveCaret(TextPosition position, bool select) {
  caret_ = position;
  if (!select) anchor_ = position;
  typing_ = false;
}

void MemoModel::SelectAll() {
  anchor_ = {};
  MoveCaret(End(), true);
}

// Spreads out from `at` in both directions, so a position just behind a word still finds it; with
// no word on either side the range is empty.
TextRange MemoModel::WordAt(TextPosition at) const {
  const std::u16string text = lines_.Line(at.line);
  std::ptrdiff_t start = at.column;
  std::ptrdiff_t end = at.column;
  while (start > 0 && boundaries_.InWord(text[static_cast<std::size_t>(start) - 1])) --start;
  while (end < SizeOf(text) && boundaries_.InWord(text[static_cast<std::size_t>(end)])) ++end;
  return {{at.line, start}, {at.line, end}};
}

TextPosition MemoModel::Next(TextPosition position) const {
  const std::u16string text = lines_.Line(position.line);
  if (position.column < SizeOf(text)) {
    return {position.line, boundaries_.NextCharacter(text, position.column)};
  }
  if (position.line + 1 < lines_.Count()) return {position.line + 1, 0};
  return position;
}

TextPosition MemoModel::Previous(TextPosition position) const {
  if (position.column > 0) {
    return {position.line,
            boundaries_.PreviousCharacter(lines_.Line(position.line), position.column)};
  }
  if (position.line > 0) return {position.line - 1, SizeOf(lines_.Line(position.line - 1))};
  return position;
}

TextPosition MemoModel::NextWord(TextPosition position) const {
  const std::u16string text = lines_.Line(position.line);
  if (position.column >= SizeOf(text)) return Next(position);
  return {position.line, boundaries_.NextWord(text, position.column)};
}

TextPosition MemoModel::PreviousWord(TextPosition position) const {
  if (position.column == 0) return Previous(position);
  return {position.line, boundaries_.PreviousWord(lines_.Line(position.line), position.column)};
}

std::optional<TextChange> MemoModel::Type(std::u16string_view text) {
  const TextPosition from = SelectionStart();
  const TextPosition to = SelectionEnd();
  if (from == to && text.empty()) return std::nullopt;
  std::u16string removed = TextBetween(from, to);
  // Typing one character after another is one step to undo, as in
  // QPlainTextEdit.
  const bool typed = removed.empty() && text.size() == 1 && text != u"\n";
  // The new character must stand right where the last edit's text ends: after "a" typed at {0, 0},
  // only one typed at {0, 1} joins, making the edit "ab".
  const bool joins =
      typed && typing_ && !undo_.empty() && After(undo_.back().at, undo_.back().inserted) == from;
  const TextPosition end = Replace(from, to, text);
  if (joins) {
    undo_.back().inserted += text;
  } else {
    undo_.push_back({from, std::move(removed), std::u16string(text)});
  }
  redo_.clear();
  MoveCaret(end, false);
  typing_ = typed;
  const Edit& kept = undo_.back();
  // The views point into the undo entry, not at the caller's text. A joined entry holds the whole
  // run, so only its tail of text.size() units is reported.
  return TextChange{from, joins ? std::u16string_view() : std::u16string_view(kept.removed),
                    std::u16string_view(kept.inserted).substr(kept.inserted.size() - text.size())};
}

std::optional<TextChange> MemoModel::DeleteTo(TextPosition other_end) {
  // Without a selection the anchor makes one up to `other_end`; if that is the caret itself, Type
  // finds nothing to do.
  if (!HasSelection()) anchor_ = other_end;
  return Type({});
}

std::optional<TextChange> MemoModel::Paste(std::u16string_view clipboard) {
  return Type(WithLineFeeds(clipboard));
}

std::optional<TextChange> MemoModel::Undo() {
  if (undo_.empty()) return std::nullopt;
  // The entry goes to redo_ first, so the returned views point at text that stays stored.
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  const Edit& edit = redo_.back();
  MoveCaret(Replace(edit.at, After(edit.at, edit.inserted), edit.removed), false);
  return TextChange{edit.at, edit.inserted, edit.removed};
}

std::optional<TextChange> MemoModel::Redo() {
  if (redo_.empty()) return std::nullopt;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  const Edit& edit = undo_.back();
  MoveCaret(Replace(edit.at, After(edit.at, edit.removed), edit.inserted), false);
  return TextChange{edit.at, edit.removed, edit.inserted};
}

void MemoModel::BeginLines() {
  // Added lines are no edit of the user's: they cannot be undone, and the
  // places of the user's edits before them would no longer hold.
  ForgetHistory();
  // Asked now, since the added lines will move the end away from the caret.
  follows_end_ = caret_ == End() && !HasSelection();
  added_from_ = End();
  adding_first_ = true;
}

void MemoModel::AddLine(std::string_view latin1_line) {
  // A memo that is empty or ends with a line break has an empty last line,
  // which takes the first new line.
  const std::ptrdiff_t last = lines_.Count() - 1;
  // Only the first line of a batch may fill an empty last line; a later one would overwrite an
  // empty line the batch itself added.
  if (adding_first_ && lines_.Line(last).empty()) {
    std::u16string line(latin1_line.size(), u'\0');
    std::transform(latin1_line.begin(), latin1_line.end(), line.begin(),
                   [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
    lines_.Replace(last, 1, {std::move(line)});
  } else {
    lines_.Append(latin1_line);
  }
  adding_first_ = false;
}

AddedLines MemoModel::EndLines() {
  adding_first_ = false;
  if (follows_end_) MoveCaret(End(), false);
  return {added_from_, follows_end_};
}

// Joins what stays of the first and last line around `text`, then splits the result anew. For
// "abcd" and "efg", replacing {0, 2} to {1, 1} by "X" stores the one line "abXfg" and returns {0,
// 3}.
TextPosition MemoModel::Replace(TextPosition from, TextPosition to, std::u16string_view text) {
  std::u16string joined = lines_.Line(from.line).substr(0, static_cast<std::size_t>(from.column));
  joined += text;
  joined += lines_.Line(to.line).substr(static_cast<std::size_t>(to.column));
  lines_.Replace(from.line, to.line - from.line + 1, SplitLines(joined));
  return After(from, text);
}

void MemoModel::ForgetHistory() {
  undo_.clear();
  redo_.clear();
  typing_ = false;
}

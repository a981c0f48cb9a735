#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/whole_board.h"
#include "run/point_transform.h"
#include "widgets/forms.h"
#include "widgets/run_boards.h"

/// What a preview found of the board read.
struct PreviewResult {
  RunBoards boards;  // a turn that fails has the input alone, and why
  BoardImage picture;
  bool drawn;  // for a view; else only the points were counted
  /// The record points that a run turns; none when the board cannot be
  /// read, and RunBoards::why_no_output says why.
  std::optional<std::uint64_t> points;
};

/// The turn of a board that has been read, by texts that may not be final:
/// worked out on a thread of its own while the window goes on, and dropped
/// as soon as a newer one is asked for. It writes nothing: the run's output
/// goes nowhere and only its drawing is kept. It also counts the record
/// points that a run turns, which the window tells without a view too.
class PreviewRun : public TComponent {
 public:
  /// `show` gets each preview that ends before a newer one is started, on
  /// the window's thread.
  using Show = std::function<void(PreviewResult preview)>;
  PreviewRun(TForm* owner, Show show);
  /// Cancels the preview going on and waits for its thread.
  ~PreviewRun() override;

  /// Cancels the preview going on, if any, and starts one of `input` turned
  /// by `texts` in `mode`, drawn for a view of `size`: the drawing, the
  /// dearest part on a big board, is done on the preview's thread too. An
  /// empty `size` draws nothing and only counts the points.
  void Start(const std::string& input, const velmaro::ParameterTexts& texts, velmaro::TurnMode mode,
             TSize size);
  /// Cancels the preview going on, if any: it shows nothing.
  void Cancel();

  /// Called after a preview drawn for a view has been handed to `show`.
  TNotifyEvent OnShown;

 private:
  struct Job;
  void Deliver(const std::shared_ptr<Job>& job, PreviewResult& preview);
  void JoinEnded();

  TMainThreadCalls calls_;  // from the previews' threads; they end with it
  Show show_;
  std::shared_ptr<Job> current_;
  std::vector<std::pair<std::shared_ptr<Job>, std::thread>> threads_;
};

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/whole_board.h"
#include "run/point_transform.h"
#include "run_boards.h"
#include "widgets/forms.h"

/// The turn of a board that has been read, by texts that may not be final:
/// worked out on a thread of its own while the window goes on, and dropped
/// as soon as a newer one is asked for. It writes nothing: the run's output
/// goes nowhere and only its drawing is kept.
class PreviewRun : public TComponent {
 public:
  /// `show` gets the boards of each preview that ends before a newer one is
  /// started, with their picture, on the window's thread; a turn that fails
  /// gives the input alone.
  using Show = std::function<void(RunBoards boards, BoardImage picture)>;
  PreviewRun(TForm* owner, Show show);
  /// Cancels the preview going on and waits for its thread.
  ~PreviewRun() override;

  /// Cancels the preview going on, if any, and starts one of `input` turned
  /// by `texts` in `mode`, drawn for a view of `size`: the drawing, the
  /// dearest part on a big board, is done on the preview's thread too.
  void Start(const std::string& input, const velmaro::ParameterTexts& texts, velmaro::TurnMode mode,
             TSize size);
  /// Cancels the preview going on, if any: it shows nothing.
  void Cancel();

  /// Called after a preview has been handed to `show`.
  TNotifyEvent OnShown;

 private:
  struct Job;
  void Deliver(const std::shared_ptr<Job>& job, RunBoards& boards, BoardImage& picture);
  void JoinEnded();

  TMainThreadCalls calls_;  // from the previews' threads; they end with it
  Show show_;
  std::shared_ptr<Job> current_;
  std::vector<std::pair<std::shared_ptr<Job>, std::thread>> threads_;
};

#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "board_view.h"
#include "point_transform.h"
#include "whole_board.h"

/// The turn of a board that has been read, by texts that may not be final:
/// worked out on a thread of its own while the window goes on, and dropped
/// as soon as a newer one is asked for. It writes nothing: the run's output
/// goes nowhere and only its drawing is kept.
class PreviewRun : public QObject {
  Q_OBJECT

 public:
  /// `show` gets the boards of each preview that ends before a newer one is
  /// started, on the window's thread; a turn that fails gives the input
  /// alone.
  PreviewRun(QObject* owner, std::function<void(RunBoards)> show);
  /// Cancels the preview going on and waits for its thread.
  ~PreviewRun() override;

  /// Cancels the preview going on, if any, and starts one of `input` turned
  /// by `texts` in `mode`.
  void Start(const QString& input, const velmaro::ParameterTexts& texts, velmaro::TurnMode mode);
  /// Cancels the preview going on, if any: it shows nothing.
  void Cancel();

 signals:
  /// A preview has been handed to `show`.
  void Shown();

 private:
  struct Job;
  void Show(const std::shared_ptr<Job>& job, RunBoards& boards);
  void JoinEnded();

  std::function<void(RunBoards)> show_;
  std::shared_ptr<Job> current_;
  std::vector<std::pair<std::shared_ptr<Job>, std::thread>> threads_;
};

#include "preview_run.h"

#include <atomic>
#include <exception>

#include "arithmetic/numbers.h"
#include "board/board_capture.h"
#include "board/board_drawing.h"
#include "files/discarded_output.h"
#include "files/file_system.h"
#include "files/in_out_error.h"
#include "run/no_log.h"
#include "run/rotate_run.h"
#include "widgets/widget_set.h"

struct PreviewRun::Job : velmaro::RunProgress {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> ended{false};

  /// Stops the run at its next block once cancelled.
  void Read(std::uint64_t /*bytes*/) override {
    if (cancelled) throw Stopped();
  }
  struct Stopped {};
};

PreviewRun::PreviewRun(TForm* owner, Show show) : TComponent(owner), show_(std::move(show)) {}

PreviewRun::~PreviewRun() {
  Cancel();
  for (auto& [job, thread] : threads_) thread.join();
}

void PreviewRun::Cancel() {
  if (current_) current_->cancelled = true;
  current_.reset();
}

void PreviewRun::JoinEnded() {
  std::erase_if(threads_, [](auto& entry) {
    if (!entry.first->ended) return false;
    entry.second.join();
    return true;
  });
}

void PreviewRun::Start(const std::string& input, const velmaro::ParameterTexts& texts,
                       velmaro::TurnMode mode, TSize size) {
  Cancel();
  JoinEnded();
  auto job = std::make_shared<Job>();
  current_ = job;
  const std::string& path = input;
  threads_.emplace_back(
      job, std::thread([this, job, path, texts, mode, size] {
        // The centre as the turn reads it, for the cross.
        auto boards = std::make_shared<RunBoards>(
            RunBoards{{},
                      std::nullopt,
                      static_cast<double>(velmaro::IntegerReading(texts.center_x)),
                      static_cast<double>(velmaro::IntegerReading(texts.center_y))});
        velmaro::ParameterTexts parameters = texts;
        velmaro::NoLog log;
        velmaro::RunSettings settings(mode);
        settings.second_thread = true;  // the texts are fixed for this preview
        settings.progress = job.get();
        velmaro::DiscardedOutput discarded(velmaro::SystemFileSystem());
        velmaro::BoardCapture capture(discarded);
        bool show = true;
        try {
          velmaro::RotateRun(capture, path, velmaro::DiscardedOutput::kName, {parameters, log, '.'},
                             settings);
          boards->before = capture.before().Finish();
          boards->after = capture.after().Finish();
        } catch (const Job::Stopped&) {
          show = false;
        } catch (const std::exception&) {
          // The turn fails as the run would: the input alone, read whole, shows
          // it; an input that cannot be read shows nothing.
          try {
            boards->before = velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), path);
          } catch (const velmaro::EInOutError&) {
            show = false;
          }
        }
        auto picture = std::make_shared<BoardImage>();
        if (show && !job->cancelled) {
          try {
            *picture = widget_set::DrawRunImage(*boards, size);
          } catch (const std::exception&) {
            // The drawing failed: the view draws it again and shows why.
          }
        }
        if (show && !job->cancelled) {
          calls_.Post([this, job, boards, picture] { Deliver(job, *boards, *picture); });
        }
        job->ended = true;
      }));
}

void PreviewRun::Deliver(const std::shared_ptr<Job>& job, RunBoards& boards, BoardImage& picture) {
  if (job != current_) return;  // a newer preview has been asked for
  current_.reset();
  show_(std::move(boards), std::move(picture));
  if (OnShown) Application::HandleEvent(OnShown);
}

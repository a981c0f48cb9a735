#include "form/preview_run.h"

#include <atomic>
#include <exception>

#include "arithmetic/numbers.h"
#include "board/board_capture.h"
#include "board/board_drawing.h"
#include "files/discarded_output.h"
#include "files/file_system.h"
#include "files/in_out_error.h"
#include "run/board_box.h"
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
        const bool drawn = size.width > 0 && size.height > 0;
        // The centre as the turn reads it, for the cross.
        auto preview = std::make_shared<PreviewResult>(
            PreviewResult{{{},
                           std::nullopt,
                           static_cast<double>(velmaro::IntegerReading(texts.center_x)),
                           static_cast<double>(velmaro::IntegerReading(texts.center_y)),
                           {}},
                          {},
                          drawn,
                          std::nullopt});
        RunBoards& boards = preview->boards;
        std::optional<std::uint64_t>& points = preview->points;
        velmaro::ParameterTexts parameters = texts;
        velmaro::NoLog log;
        velmaro::RunSettings settings(mode);
        settings.second_thread = true;  // the texts are fixed for this preview
        settings.progress = job.get();
        velmaro::DiscardedOutput discarded(velmaro::SystemFileSystem());
        velmaro::BoardCapture capture(discarded);
        velmaro::FileSystem& fs = drawn ? static_cast<velmaro::FileSystem&>(capture) : discarded;
        try {
          velmaro::RunReport report;
          velmaro::RotateRun(fs, path, velmaro::DiscardedOutput::kName, {parameters, log, '.'},
                             settings, &report);
          points = report.points;
          if (drawn) {
            boards.before = capture.before().Finish();
            boards.after = capture.after().Finish();
          }
        } catch (const Job::Stopped&) {
          job->ended = true;
          return;
        } catch (const std::exception& failure) {
          // The turn fails as the run would, and says so as its error box
          // would: the input alone, read whole, shows it, and the points are
          // those the input holds. An input that cannot be read shows only
          // why.
          boards.why_no_output = Application::FailureText(failure);
          try {
            velmaro::RunReport report;
            velmaro::ReadBoardBox(velmaro::SystemFileSystem(), path, mode, &report);
            points = report.points;
            if (drawn) boards.before = velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), path);
          } catch (const std::exception& unreadable) {
            points.reset();
            boards.why_no_output = Application::FailureText(unreadable);
          }
        }
        if (drawn && !job->cancelled) {
          try {
            preview->picture = widget_set::DrawRunImage(boards, size);
          } catch (const std::exception&) {
            // The drawing failed: the view draws it again and shows why.
          }
        }
        if (!job->cancelled) {
          calls_.Post([this, job, preview] { Deliver(job, *preview); });
        }
        job->ended = true;
      }));
}

void PreviewRun::Deliver(const std::shared_ptr<Job>& job, PreviewResult& preview) {
  if (job != current_) return;  // a newer preview has been asked for
  current_.reset();
  const bool drawn = preview.drawn;
  show_(std::move(preview));
  if (drawn && OnShown) Application::HandleEvent(OnShown);
}

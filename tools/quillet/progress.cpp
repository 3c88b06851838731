/*
 * Draws a text bar by rewriting one terminal line: Update decides whether a redraw is due, and
 * Clear wipes the line and resets the flag that says a bar is showing.
 */
#include "tools/quillet/progress.h"

#include <unistd.h>

#include <cstdio>

namespace quillet::cli {
namespace {

constexpr auto kDelay = std::chrono::milliseconds(700);   // work shorter than this shows nothing
constexpr auto kRedraw = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

Progress::Progress(size_t total, std::string label)
    : total_(total), label_(std::move(label)), enabled_(total > 0 && isatty(STDERR_FILENO) == 1),
      start_(Clock::now()), last_draw_(start_) {}

Progress::~Progress() { Clear(); }

void Progress::Update(size_t done) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kDelay) return;
  // A finished count skips the redraw limit, so a visible bar ends full.
  if (shown_ && now - last_draw_ < kRedraw && done < total_) return;
  last_draw_ = now;
  // With 50 of 200 done, 50 * 30 / 200 gives 7 marks and 23 dots.
  const size_t filled = total_ == 0 ? 0 : (done >= total_ ? kBarWidth : done * kBarWidth / total_);
  std::string bar(filled, '#');
  bar.append(kBarWidth - filled, '.');
  std::fprintf(stderr, "\r[%s] %zu/%zu %s", bar.c_str(), done, total_, label_.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void Progress::Clear() {
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace quillet::cli

/*
 * Passes one answer from its maker to its connection through fields guarded by one mutex. The
 * first Send or Start fixes the kind, and later ones are ignored. Wake runs after the lock is
 * released, so the callback may lock the Reply again without deadlock. Write sleeps on room_ until
 * TakePieces or Abandon notifies it.
 */
#include "tools/quillet/serve/reply.h"

namespace quillet::serve {

void Reply::Send(Answer answer) {
  {
    std::lock_guard lock(mu_);
    if (abandoned_ || kind_ != Kind::kNone) return;
    kind_ = Kind::kWhole;
    answer_ = std::move(answer);
  }
  Wake();
}

void Reply::Start(Answer head) {
  {
    std::lock_guard lock(mu_);
    if (abandoned_ || kind_ != Kind::kNone) return;
    kind_ = Kind::kStreamed;
    answer_ = std::move(head);
    answer_.body.clear();
  }
  Wake();
}

bool Reply::Write(std::string piece) {
  if (piece.empty()) return !abandoned();
  {
    std::unique_lock lock(mu_);
    // The size is tested before the piece is added, so the buffer may pass the limit: with
    // 1,048,575 bytes waiting, a 4,000-byte piece still goes in.
    room_.wait(lock, [&] { return abandoned_ || waiting_.size() < kMaxWaitingBytes; });
    if (abandoned_) return false;
    if (waiting_.empty()) {
      waiting_ = std::move(piece);
    } else {
      waiting_ += piece;
    }
  }
  Wake();
  return true;
}

void Reply::Finish(bool complete) {
  {
    std::lock_guard lock(mu_);
    if (finished_) return;
    finished_ = true;
    complete_ = complete;
  }
  Wake();
}

bool Reply::abandoned() const {
  std::lock_guard lock(mu_);
  return abandoned_;
}

Reply::Kind Reply::TakeHead(Answer* answer) {
  std::lock_guard lock(mu_);
  if (kind_ == Kind::kNone || head_taken_) return Kind::kNone;
  head_taken_ = true;
  *answer = std::move(answer_);
  return kind_;
}

Reply::Pieces Reply::TakePieces() {
  Pieces p;
  {
    std::lock_guard lock(mu_);
    p.bytes.swap(waiting_);
    p.finished = finished_;
    p.complete = complete_;
  }
  room_.notify_all();
  return p;
}

void Reply::Abandon() {
  {
    std::lock_guard lock(mu_);
    abandoned_ = true;
    waiting_.clear();
    waiting_.shrink_to_fit();
  }
  room_.notify_all();
}

}  // namespace quillet::serve

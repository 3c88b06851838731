// The answer to one request, handed from the thread that makes it (an
// engine) to the connection that sends it. Either whole (Send), or a head
// followed by pieces of the body (Start, Write..., Finish), so that a large
// answer is sent while it is made and never held whole: Write waits while
// kMaxWaitingBytes are not yet taken by the connection.
//
// Thread-safe: the maker and the connection may be on different threads.
// The connection calls Abandon when it goes away; from then on Write returns
// false and whatever is sent is dropped.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_REPLY_H_
#define QUILLET_TOOLS_QUILLET_SERVE_REPLY_H_

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::serve {

// An HTTP answer as the service makes it; the connection adds the framing
// (Content-Length or chunks, Connection) and the headers every answer has.
struct Answer {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool close = false;  // close the connection after this answer
};

class Reply {
 public:
  static constexpr size_t kMaxWaitingBytes = 1 << 20;

  // wake is called, from the maker's thread and without blocking, whenever
  // there is something new to take.
  explicit Reply(std::function<void()> wake) : wake_(std::move(wake)) {}
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;

  // The maker's side: Send once, or Start once then Write and Finish.
  void Send(Answer answer);
  void Start(Answer head);
  // RETURNS: false when the connection has gone: stop making the answer.
  bool Write(std::string piece);
  // complete = false: the answer could not be made whole; the connection is
  // then closed without ending the body properly, so the client sees it cut.
  void Finish(bool complete);
  bool abandoned() const;

  // Keeps `thing` alive as long as this Reply (such as the share of memory
  // that the request's body was given).
  void Keep(std::shared_ptr<void> thing) { kept_ = std::move(thing); }

  // The connection's side.
  enum class Kind { kNone, kWhole, kStreamed };
  // Moves the answer (or the streamed answer's head) out once it is there.
  Kind TakeHead(Answer* answer);
  struct Pieces {
    std::string bytes;   // the pieces written since the last call, joined
    bool finished = false;
    bool complete = false;
  };
  Pieces TakePieces();
  void Abandon();

 private:
  void Wake() { if (wake_) wake_(); }

  const std::function<void()> wake_;
  std::shared_ptr<void> kept_;
  mutable std::mutex mu_;
  std::condition_variable room_;  // the connection took pieces, or left
  Kind kind_ = Kind::kNone;       // guarded by mu_, as the rest
  bool head_taken_ = false;
  Answer answer_;
  std::string waiting_;  // pieces not yet taken
  bool finished_ = false;
  bool complete_ = false;
  bool abandoned_ = false;
};

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_REPLY_H_

// Length-prefixed frames over a stream socket between the service and its
// worker processes. A frame is a 16-byte header (kind, length; host byte
// order, both ends are the same program on the same machine) and the payload.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_FRAME_CHANNEL_H_
#define QUILLET_TOOLS_QUILLET_SERVE_FRAME_CHANNEL_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::serve {

// What a frame carries. Requests go from the service to a worker, the rest
// come back.
enum class FrameKind : uint32_t {
  kSummarizeHtml = 1,
  kSummarizeText = 2,
  kSegment = 3,
  kSummarizeHtmlWords = 4,  // as kSummarizeHtml, single-word keywords only (no terms)
  kSummarizeTextWords = 5,  // as kSummarizeText, single-word keywords only
  kReady = 100,   // the worker has loaded its dictionary
  kResult = 101,  // the answer to the last request
  kFailed = 102,  // the worker could not do the request (payload: reason)
};

struct Frame {
  FrameKind kind = FrameKind::kFailed;
  std::string payload;
};

// Deadline for one exchange; nullopt waits without limit.
using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Writes one frame. Works on blocking and non-blocking sockets (it polls).
// RETURNS: false when the peer is gone, on an error or past the deadline.
bool WriteFrame(int fd, FrameKind kind, std::string_view payload, Deadline deadline = std::nullopt);

// Reads one frame whose payload is at most max_payload bytes.
// RETURNS: nullopt at end of stream, on an error, on a larger frame or past
// the deadline; the channel is then unusable.
std::optional<Frame> ReadFrame(int fd, size_t max_payload, Deadline deadline = std::nullopt);

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_FRAME_CHANNEL_H_

/*
 * Moves whole frames across a stream socket, which by itself keeps no message boundaries.
 * WriteFrame and ReadFrame send or receive the fixed header and then exactly the number of payload
 * bytes it announces, looping over partial transfers. On a non-blocking socket a call that would
 * block goes to WaitFor, where the deadline is applied; on a blocking one the kernel does the
 * waiting.
 */
#include "tools/quillet/serve/frame_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillet::serve {
namespace {

struct Header {
  uint32_t kind;
  uint32_t reserved;
  uint64_t length;
};
// The fields fill the 16 bytes without padding, so the struct can be sent and received as raw
// bytes.
static_assert(sizeof(Header) == 16);

// Waits until fd is ready for `events`. RETURNS: false past the deadline or
// on a poll error.
bool WaitFor(int fd, short events, const Deadline& deadline) {
  for (;;) {
    int timeout_ms = -1;
    if (deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      // Less than one millisecond left rounds down to 0 and counts as expired.
      if (left.count() <= 0) return false;
      // The cap keeps a distant deadline within the range of poll's int argument.
      timeout_ms = static_cast<int>(std::min<int64_t>(left.count(), 1 << 30));
    }
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    return true;  // ready, or an error that the next call reports
  }
}

bool WriteAll(int fd, const char* data, size_t size, const Deadline& deadline) {
  size_t done = 0;
  while (done < size) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // could end the process.
    const ssize_t n = send(fd, data + done, size - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
      continue;
    }
    return false;
  }
  return true;
}

bool ReadAll(int fd, char* data, size_t size, const Deadline& deadline) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = recv(fd, data + done, size - done, 0);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    // Tested before errno, which recv does not set at end of stream. A close in the middle of a
    // frame also ends here.
    if (n == 0) return false;  // the peer closed
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(fd, POLLIN, deadline)) return false;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace

bool WriteFrame(int fd, FrameKind kind, std::string_view payload, Deadline deadline) {
  const Header h{static_cast<uint32_t>(kind), 0, payload.size()};
  return WriteAll(fd, reinterpret_cast<const char*>(&h), sizeof h, deadline) &&
         WriteAll(fd, payload.data(), payload.size(), deadline);
}

std::optional<Frame> ReadFrame(int fd, size_t max_payload, Deadline deadline) {
  Header h{};
  if (!ReadAll(fd, reinterpret_cast<char*>(&h), sizeof h, deadline)) return std::nullopt;
  // Checked before the resize below, so a bad length cannot cause a huge allocation.
  if (h.length > max_payload) return std::nullopt;
  Frame f;
  // The number is not checked against the enumerators; callers must handle kinds they do not know.
  f.kind = static_cast<FrameKind>(h.kind);
  f.payload.resize(h.length);
  if (!ReadAll(fd, f.payload.data(), f.payload.size(), deadline)) return std::nullopt;
  return f;
}

}  // namespace quillet::serve

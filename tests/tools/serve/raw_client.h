// Test helper: a plain TCP connection to the service on loopback, for the
// requests an HTTP client library will not send (bad framing, slow or idle
// clients, header floods).
#ifndef QUILLET_TESTS_TOOLS_SERVE_RAW_CLIENT_H_
#define QUILLET_TESTS_TOOLS_SERVE_RAW_CLIENT_H_

#include <chrono>
#include <string>
#include <string_view>

namespace quillet::testing {

class RawConnection {
 public:
  // Connects to 127.0.0.1:port, from the loopback address `source` when given.
  explicit RawConnection(int port, const char* source = nullptr);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  // RETURNS: false once the service has closed the connection.
  bool Send(std::string_view bytes);
  // Reads one answer: its header and a Content-Length body, or up to the end
  // of the connection; waits at most `limit`. RETURNS: what was read.
  std::string ReadAnswer(std::chrono::seconds limit = std::chrono::seconds(120));
  // Waits at most `limit` for the service to end the connection, keeping
  // what arrives in *got. RETURNS: whether it ended.
  bool WaitClosed(std::chrono::milliseconds limit, std::string* got = nullptr);

 private:
  int fd_ = -1;
  std::string pending_;  // read past the last answer
};

// Sends bytes on a new connection and reads one answer (waiting up to 120 s,
// as a slow run under valgrind needs).
std::string RawExchange(int port, const std::string& bytes);

// The status of an answer ("HTTP/1.1 413 ..."), or -1.
int StatusOf(std::string_view answer);
// The answer's body (after the blank line).
std::string BodyOf(std::string_view answer);
// A header's value in an answer, or empty.
std::string HeaderOf(std::string_view answer, std::string_view name);

}  // namespace quillet::testing

#endif  // QUILLET_TESTS_TOOLS_SERVE_RAW_CLIENT_H_

/*
 * Gives the tests a blocking loopback TCP client that sends exact bytes, ill-formed requests
 * included, and helpers that take the answers apart as plain text. ReadAnswer gathers input until
 * AnswerEnd finds a complete answer, and keeps any bytes beyond it in pending_ for the next call.
 * StatusOf, HeaderOf and BodyOf then work on the returned text. A connection that could not be
 * made leaves fd_ at -1, so callers check connected() before relying on an exchange.
 */
#include "tests/tools/serve/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace quillet::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

// Where the answer that starts the text ends, or npos while incomplete.
size_t AnswerEnd(std::string_view text) {
  const size_t head_end = text.find("\r\n\r\n");
  if (head_end == std::string_view::npos) return std::string_view::npos;
  const std::string head = Lower(text.substr(0, head_end));
  if (head.rfind("http/1.1 1", 0) == 0) return head_end + 4;  // 100 Continue: an answer of its own
  // The leading CRLF ties the match to the start of a line, and 17 is the length of the whole
  // pattern. With head_end at 40 and a length of 6, the answer ends at 40 + 4 + 6 = 50.
  const size_t at = head.find("\r\ncontent-length:");
  if (at == std::string::npos) return std::string_view::npos;  // read up to the end
  const size_t length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
  return text.size() >= head_end + 4 + length ? head_end + 4 + length : std::string_view::npos;
}

}  // namespace

RawConnection::RawConnection(int port, const char* source) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  if (source != nullptr) {
    // The port stays 0, so the system picks a free one and only the source address is fixed.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      close(fd_);
      fd_ = -1;
      return;
    }
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the test program. send may take only part of the bytes, hence the loop.
    const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Input that is ready is drained even at a limit of 0; false means that time ran out with nothing
// left to read. Bytes already held in pending_ are not added to got.
bool RawConnection::WaitClosed(std::chrono::milliseconds limit, std::string* got) {
  const auto until = Clock::now() + limit;
  char buf[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max<long>(left, 0))) <= 0) {
      if (left <= 0) return false;
      continue;
    }
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return true;  // the end, or a reset
    if (got != nullptr) got->append(buf, static_cast<size_t>(n));
  }
}

std::string RawConnection::ReadAnswer(std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  std::string text = std::move(pending_);
  pending_.clear();
  char buf[65536];
  size_t end;
  while ((end = AnswerEnd(text)) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  // After a break, end is npos and the partial text is returned as it is.
  if (end != std::string::npos && end < text.size()) {
    pending_ = text.substr(end);
    text.resize(end);
  }
  return text;
}

std::string RawExchange(int port, const std::string& bytes) {
  RawConnection c(port);
  if (!c.connected()) return "";
  // A failed send is ignored because the service may answer and close before taking all the bytes.
  c.Send(bytes);
  return c.ReadAnswer();
}

int StatusOf(std::string_view answer) {
  if (answer.size() < 12 || !answer.starts_with("HTTP/1.")) return -1;
  return std::atoi(std::string(answer.substr(9, 3)).c_str());
}

std::string BodyOf(std::string_view answer) {
  const size_t head_end = answer.find("\r\n\r\n");
  return head_end == std::string_view::npos ? std::string() : std::string(answer.substr(head_end + 4));
}

std::string HeaderOf(std::string_view answer, std::string_view name) {
  const size_t head_end = answer.find("\r\n\r\n");
  // Lower keeps the length, so offsets found in head also fit answer, whose value keeps its case.
  const std::string head = Lower(answer.substr(0, head_end));
  const std::string key = "\r\n" + Lower(name) + ":";
  const size_t at = head.find(key);
  if (at == std::string::npos) return "";
  size_t from = at + key.size();
  const size_t to = head.find("\r\n", from);
  while (from < to && answer[from] == ' ') ++from;
  return std::string(answer.substr(from, to - from));
}

}  // namespace quillet::testing

/*
 * Accepts HTTP connections and runs each as a coroutine on one io_context, driven by the thread
 * that calls Run. Admit enters a connection in the table and starts its Session, which repeats
 * Exchange: read a header, check it, read the body, hand it to the handler, then send what comes
 * back through a Reply, whole or in pieces. The handler may finish later, and its Reply wakes the
 * session by a posted timer cancellation. Close only sets a flag and cancels pending work, so the
 * session must test closing after each suspension before it goes on.
 */
#include "tools/quillet/serve/http_server.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <csignal>
#include <iterator>
#include <limits>
#include <new>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/quillet/serve/connection_table.h"

namespace quillet::serve {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using beast::error_code;
using Clock = ConnectionTable::Clock;

constexpr int kListenBacklog = 512;
// The read buffer holds a header and a little more; a body passes through it.
constexpr size_t kReadSlackBytes = 16 * 1024;
// After a final answer that left a body unread, what the client still sends
// is read and dropped for a while, so that closing does not reset the
// connection before the client has read the answer.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr size_t kLingerBytes = 4u << 20;
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

// Makes an awaited operation report failure in ec instead of throwing, so the caller must look at
// ec after each such wait.
auto Await(error_code& ec) { return asio::redirect_error(asio::use_awaitable, ec); }

std::string AddressText(const asio::ip::address& a) {
  // An IPv4 client that arrives on an IPv6 socket is written in plain IPv4 form, so that it has
  // the same key in the connection table either way.
  if (a.is_v6() && a.to_v6().is_v4_mapped()) {
    return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_string();
  }
  return a.to_string();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Two characters must follow the percent sign. "%41" gives 4 * 16 + 1 = 65, the letter A,
    // while "%4" and "%zz" are copied unchanged. A plus sign is not turned into a space.
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexDigit(s[i + 1]);
      const int lo = HexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Why a request's framing is refused before its body is touched: too many
// fields, Content-Length given twice (or as a list), a transfer coding other
// than chunked, an expectation other than 100-continue.
std::optional<std::pair<int, std::string>> FramingProblem(const http::request_header<>& h, size_t max_fields) {
  const auto fields = static_cast<size_t>(std::distance(h.begin(), h.end()));
  if (fields > max_fields) {
    return std::pair{431, "the request has " + std::to_string(fields) + " header fields; the service accepts " +
                              std::to_string(max_fields)};
  }
  size_t lengths = 0;
  for (const auto& f : h) {
    if (f.name() != http::field::content_length) continue;
    // A comma means a list in one field, which counts as two, so "5, 5" is refused just like two
    // separate fields.
    lengths += f.value().find(',') == beast::string_view::npos ? 1 : 2;
  }
  if (lengths > 1) return std::pair{400, std::string("the request gives its Content-Length more than once")};
  const auto coding = h.find(http::field::transfer_encoding);
  if (coding != h.end()) {
    // With both fields present, two programs could disagree on where the body ends, so the request
    // is refused rather than one field preferred.
    if (lengths > 0) return std::pair{400, std::string("the request gives both Content-Length and Transfer-Encoding")};
    // The whole value must be the one word: "gzip, chunked" is answered with 501.
    if (!beast::iequals(coding->value(), "chunked")) {
      return std::pair{501, std::string("the only transfer coding accepted is chunked")};
    }
  }
  const auto expect = h.find(http::field::expect);
  if (expect != h.end() && !beast::iequals(expect->value(), "100-continue")) {
    return std::pair{417, std::string("the only expectation understood is 100-continue")};
  }
  return std::nullopt;
}

bool Expects100(const http::request_header<>& h) {
  const auto expect = h.find(http::field::expect);
  return expect != h.end() && beast::iequals(expect->value(), "100-continue");
}

// One client connection. Lives in its session's coroutine frame (and is
// reached weakly from the table of live connections).
struct Connection : std::enable_shared_from_this<Connection> {
  // Both timers take their executor from stream, which must therefore stay declared before them.
  explicit Connection(tcp::socket socket)
      : stream(std::move(socket)), signal(stream.get_executor()), deadline(stream.get_executor()) {}

  // A deadline for the reads that follow, until Disarm: when it passes, they
  // are cancelled (the socket stays open for a 408) and timed_out is set.
  void Arm(std::chrono::milliseconds limit) {
    timed_out = false;
    // Cancelling a timer does not recall a handler that is already queued. Such a handler finds a
    // newer generation and does nothing, so an old deadline cannot cancel a later read.
    const uint64_t mine = ++deadline_generation;
    deadline.expires_after(limit);
    // The handler holds the connection weakly, so a pending deadline does not keep a finished
    // session's connection alive.
    deadline.async_wait([weak = weak_from_this(), mine](const error_code& ec) {
      std::shared_ptr<Connection> c = weak.lock();
      if (ec || !c || c->deadline_generation != mine) return;
      c->timed_out = true;
      error_code ignored;
      c->stream.socket().cancel(ignored);
    });
  }
  void Disarm() {
    ++deadline_generation;
    deadline.cancel();
  }

  // Ends the connection from outside its session: a replaced idle
  // connection, or the server stopping. Pending operations end at once.
  void Close() {
    // Set before the cancellations so that the session, once resumed, sees why its operation
    // ended.
    closing = true;
    error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream.close();
    signal.cancel();
    deadline.cancel();
  }

  beast::tcp_stream stream;  // its own timeout bounds writes (and closes the socket)
  asio::steady_timer signal;  // cancelled when the answer in the making has news
  asio::steady_timer deadline;
  uint64_t deadline_generation = 0;
  bool timed_out = false;
  ConnectionTable::Id id = 0;
  std::string local_address;
  bool closing = false;
  bool linger = false;  // a body was left unread: read it away before closing
  // Held here so that the session's cleanup can abandon an answer still in the making.
  std::shared_ptr<Reply> reply;
};

}  // namespace

struct HttpServer::Impl {
  Impl(RequestHandler& h, const HttpLimits& l)
      : handler(h),
        limits(l),
        table(l.max_client_connections, l.max_connections),
        io(1),
        signals(io, SIGINT, SIGTERM),
        acceptor(io) {}

  asio::awaitable<void> Accept();
  void Admit(tcp::socket socket);
  void Refuse(tcp::socket socket);
  void Stop();
  asio::awaitable<void> Session(std::shared_ptr<Connection> c);
  // One request and its answer. RETURNS: whether the connection goes on.
  asio::awaitable<bool> Exchange(const std::shared_ptr<Connection>& c, beast::flat_buffer& buffer);
  asio::awaitable<bool> SendAnswer(const std::shared_ptr<Connection>& c, Answer answer, unsigned version,
                                   bool keep_alive, bool head_only);
  asio::awaitable<bool> SendStream(const std::shared_ptr<Connection>& c, Reply& reply, Answer head,
                                   unsigned version, bool keep_alive);
  asio::awaitable<void> Wait(const std::shared_ptr<Connection>& c);
  asio::awaitable<void> CloseGently(const std::shared_ptr<Connection>& c);
  // A share of the body budget, returned when the holder lets it go; null
  // when the budget has no room.
  std::shared_ptr<void> TakeBudget(uint64_t bytes);

  RequestHandler& handler;
  const HttpLimits limits;
  // Atomic because a share can be let go on whichever thread drops its last reference.
  std::atomic<uint64_t> budget_used{0};
  // Before io: the sessions' frames, destroyed with io, still reach them.
  ConnectionTable table;
  std::unordered_map<ConnectionTable::Id, std::weak_ptr<Connection>> live;
  bool stopping = false;
  asio::io_context io;
  asio::signal_set signals;
  tcp::acceptor acceptor;
};

std::shared_ptr<void> HttpServer::Impl::TakeBudget(uint64_t bytes) {
  // With a budget of 100 and 70 used, a request for 30 fits and one for 31 does not. The inner min
  // keeps the unsigned subtraction from wrapping. If another thread changes the counter first, the
  // exchange reloads used and the test runs again.
  uint64_t used = budget_used.load();
  do {
    if (bytes > limits.body_budget_bytes - std::min(used, limits.body_budget_bytes)) return nullptr;
  } while (!budget_used.compare_exchange_weak(used, used + bytes));
  std::atomic<uint64_t>* counter = &budget_used;
  // The pointer is the counter's own address, so a share of 0 bytes is still non-null and null can
  // mean refusal. The deleter writes to the counter, so a share must not outlive the server.
  return std::shared_ptr<void>(static_cast<void*>(counter), [counter, bytes](void*) { *counter -= bytes; });
}

asio::awaitable<void> HttpServer::Impl::Accept() {
  asio::steady_timer pause(io);
  for (;;) {
    error_code ec;
    tcp::socket socket = co_await acceptor.async_accept(Await(ec));
    // Checked before anything else, so a connection accepted just as the server stops is dropped
    // instead of admitted.
    if (stopping || ec == asio::error::operation_aborted) co_return;
    if (ec) {  // out of file descriptors, say: try again shortly
      pause.expires_after(kAcceptRetry);
      co_await pause.async_wait(Await(ec));
      continue;
    }
    Admit(std::move(socket));
  }
}

void HttpServer::Impl::Admit(tcp::socket socket) {
  error_code ec;
  const tcp::endpoint remote = socket.remote_endpoint(ec);
  // The client may already be gone; returning destroys the socket, which closes it.
  if (ec) return;
  const tcp::endpoint local = socket.local_endpoint(ec);
  if (ec) return;
  socket.set_option(tcp::no_delay(true), ec);  // head and body go out in two writes
  std::vector<ConnectionTable::Id> replaced;
  const std::optional<ConnectionTable::Id> id = table.Add(AddressText(remote.address()), Clock::now(), &replaced);
  for (const ConnectionTable::Id r : replaced) {
    const auto it = live.find(r);
    if (it == live.end()) continue;
    // Close only starts the ending. The old session runs its own cleanup later, where erasing the
    // id from live again does nothing.
    if (std::shared_ptr<Connection> old = it->second.lock()) old->Close();
    live.erase(it);
  }
  if (!id) {
    Refuse(std::move(socket));
    return;
  }
  auto c = std::make_shared<Connection>(std::move(socket));
  c->id = *id;
  c->local_address = AddressText(local.address());
  // Must come before the spawn, which moves c away.
  live.emplace(*id, c);
  asio::co_spawn(io, Session(std::move(c)), asio::detached);
}

// No room: a 503 if the socket takes it at once, then the connection ends.
void HttpServer::Impl::Refuse(tcp::socket socket) {
  Answer a = handler.Refusal(503, "too many connections; try again shortly", nullptr);
  http::response<http::string_body> res{static_cast<http::status>(a.status), 11};
  res.set(http::field::content_type, a.content_type);
  res.keep_alive(false);
  res.body() = std::move(a.body);
  res.prepare_payload();
  std::ostringstream text;
  text << res;
  const std::string bytes = text.str();
  error_code ec;
  // This runs inside the accept loop, so a blocking write to a slow client would hold up all
  // connections. What the socket does not take at once is lost.
  socket.non_blocking(true, ec);
  socket.write_some(asio::buffer(bytes), ec);
  socket.shutdown(tcp::socket::shutdown_both, ec);
  socket.close(ec);
}

void HttpServer::Impl::Stop() {
  stopping = true;
  error_code ec;
  acceptor.close(ec);
  // Close cancels operations but does not resume the sessions in place. They erase themselves from
  // live later, so the map does not change during this loop.
  for (auto& [id, weak] : live) {
    if (std::shared_ptr<Connection> c = weak.lock()) c->Close();
  }
}

asio::awaitable<void> HttpServer::Impl::Wait(const std::shared_ptr<Connection>& c) {
  // The timer is set never to expire and ends only by cancellation. Callers check for news and
  // then wait without suspending in between, and a wake is posted to the same thread, so it runs
  // after the wait has begun and is not lost.
  c->signal.expires_at(asio::steady_timer::time_point::max());
  error_code ec;
  co_await c->signal.async_wait(Await(ec));
}

asio::awaitable<void> HttpServer::Impl::Session(std::shared_ptr<Connection> c) {
  // A destructor does this work so that it happens on each way out, including when the frame is
  // destroyed together with io. The raw pointer is good because the parameter c outlives the
  // locals.
  struct Cleanup {
    Impl* server;
    Connection* c;
    ~Cleanup() {
      if (c->reply) c->reply->Abandon();
      server->table.Remove(c->id);
      server->live.erase(c->id);
    }
  } cleanup{this, c.get()};
  // Shared by all exchanges on the connection, because reading one request may already take in
  // bytes of the next.
  beast::flat_buffer buffer(limits.max_header_bytes + kReadSlackBytes);
  bool out_of_memory = false;
  try {
    while (!c->closing && co_await Exchange(c, buffer)) {
    }
  } catch (const std::bad_alloc&) {
    // A coroutine cannot co_await inside a catch handler, so the failure is only noted here and
    // answered below.
    out_of_memory = true;
  }
  if (c->closing) co_return;
  if (out_of_memory) {
    // The unfinished answer and the read buffer are let go first, to leave memory for the short
    // refusal.
    if (c->reply) c->reply->Abandon();
    c->reply.reset();
    buffer.clear();
    buffer.shrink_to_fit();
    c->linger = true;
    try {
      co_await SendAnswer(c, handler.Refusal(503, "the service ran out of memory for this request", nullptr), 11,
                          false, false);
    } catch (const std::bad_alloc&) {
    }
  }
  co_await CloseGently(c);
}

asio::awaitable<void> HttpServer::Impl::CloseGently(const std::shared_ptr<Connection>& c) {
  error_code ec;
  // Closing only the sending side tells the client that the answer is complete, while its
  // remaining bytes can still be read.
  c->stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  if (c->linger && !ec) {
    // Set once for the whole loop, so a client that sends steadily cannot stretch the time.
    c->stream.expires_after(kLingerTime);
    std::vector<char> sink(64 * 1024);
    size_t dropped = 0;
    while (!ec && dropped < kLingerBytes && !c->closing) {
      dropped += co_await c->stream.async_read_some(asio::buffer(sink), Await(ec));
    }
  }
  if (!c->closing) c->stream.close();
}

asio::awaitable<bool> HttpServer::Impl::Exchange(const std::shared_ptr<Connection>& c, beast::flat_buffer& buffer) {
  table.SetWaiting(c->id, true, Clock::now());
  http::request_parser<http::string_body> parser;
  // The parser takes a 32-bit limit, so a larger setting is capped rather than cut to its low
  // bits.
  parser.header_limit(static_cast<std::uint32_t>(std::min<size_t>(limits.max_header_bytes, UINT32_MAX)));
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());  // the declared length is checked below
  c->Arm(limits.header_timeout);
  error_code ec;
  co_await http::async_read_header(c->stream, buffer, parser, Await(ec));
  c->Disarm();
  if (c->closing) co_return false;
  // From here the connection is at work until the next Exchange marks it as waiting again.
  table.SetWaiting(c->id, false, Clock::now());
  if (ec) {
    // Separates a client that began a request from one that merely kept the connection open.
    const bool got_some = parser.got_some() || buffer.size() > 0;
    int status = 0;
    std::string message;
    if (c->timed_out) {
      if (!got_some) co_return false;  // an idle connection: closed quietly
      status = 408;
      message = "the request's header did not arrive in time";
    } else if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
      status = 431;
      message = "the request's header is larger than the service accepts (see --max-header-bytes)";
    } else if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
               ec != http::error::end_of_stream && ec != http::error::partial_message) {
      status = 400;
      message = ec == http::error::bad_content_length || ec == http::error::bad_transfer_encoding
                    ? "the request's Content-Length or Transfer-Encoding is malformed or conflicting"
                    : "malformed request";
    } else {
      co_return false;  // the client went away
    }
    c->linger = true;
    co_await SendAnswer(c, handler.Refusal(status, message, nullptr), 11, false, false);
    co_return false;
  }

  const http::request_header<>& header = parser.get().base();
  const beast::string_view target = header.target();
  const size_t question = target.find('?');
  // "/a%20b?x=1" is split first and then decoded, giving the path "/a b" and the query "x=1". The
  // query stays encoded. Without a question mark, the min selects the whole target.
  const Request request{header, PercentDecode(std::string_view(target.data(), std::min(question, target.size()))),
                        question == beast::string_view::npos ? std::string() : std::string(target.substr(question + 1)),
                        c->local_address};
  const unsigned version = header.version();
  const bool keep_alive = parser.get().keep_alive();
  const bool head_only = header.method() == http::verb::head;
  // After the header alone the parser is done only if no body follows.
  const bool body_left = !parser.is_done();
  c->linger = body_left;
  auto refuse = [&](int status, std::string_view message) {
    Answer a = handler.Refusal(status, message, &request);
    // With the body unread, the next request's start in the stream is unknown, so the connection
    // cannot be reused.
    a.close = a.close || body_left;
    return a;
  };

  // The checks run from here to the budget before any body is asked for, so a refused request
  // costs only its header.
  if (auto problem = FramingProblem(header, limits.max_header_fields)) {
    co_return co_await SendAnswer(c, refuse(problem->first, problem->second), version, false, head_only);
  }
  if (std::optional<Answer> early = handler.OnHeader(request)) {
    early->close = early->close || body_left;
    co_return co_await SendAnswer(c, std::move(*early), version, keep_alive, head_only);
  }
  const boost::optional<std::uint64_t> length = parser.content_length();
  // A chunked body declares no length and passes here; the parser's own limit, set before the body
  // is read, catches it.
  if (length && *length > limits.max_body_bytes) {
    co_return co_await SendAnswer(
        c, refuse(413, "the body is larger than the service accepts (see --max-bytes)"), version, false, head_only);
  }
  // A body of unknown length reserves the largest size allowed, since it may grow to that. A
  // request without a body takes 0 bytes, which is not refused.
  std::shared_ptr<void> share = TakeBudget(body_left ? length.value_or(limits.max_body_bytes) : 0);
  if (!share) {
    co_return co_await SendAnswer(
        c, refuse(503, "the service holds as many request bodies as it may; try again shortly"), version, false,
        head_only);
  }
  if (body_left) {
    // The client holds its body back until it gets this line, so it is sent only after all the
    // checks have passed.
    if (Expects100(header)) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      c->stream.expires_after(limits.io_timeout);
      co_await asio::async_write(c->stream, asio::buffer(kContinue.data(), kContinue.size()), Await(ec));
      if (ec || c->closing) co_return false;
      // The stream's own timeout would close the socket. The body read uses Arm instead, which
      // leaves the socket open for a 408.
      c->stream.expires_never();
    }
    parser.body_limit(limits.max_body_bytes);
    c->Arm(limits.io_timeout);
    co_await http::async_read(c->stream, buffer, parser, Await(ec));
    c->Disarm();
    if (c->closing) co_return false;
    if (ec) {
      if (ec == http::error::body_limit) {
        co_return co_await SendAnswer(
            c, refuse(413, "the body is larger than the service accepts (see --max-bytes)"), version, false,
            head_only);
      }
      if (c->timed_out) {
        co_return co_await SendAnswer(c, refuse(408, "the body did not arrive in time"), version, false, head_only);
      }
      if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
          ec != http::error::end_of_stream && ec != http::error::partial_message) {
        co_return co_await SendAnswer(c, refuse(400, "the body could not be read"), version, false, head_only);
      }
      co_return false;  // the client went away
    }
    // The body has been read in full, so nothing needs draining at close.
    c->linger = false;
  }

  std::weak_ptr<Connection> weak = c;
  // The handler may call this from another thread, so it touches no connection state itself and
  // only posts to the io thread. It holds the connection weakly because the connection owns the
  // reply and the reply owns this function; a strong pointer would form a cycle.
  auto wake = [weak, executor = c->stream.get_executor()] {
    asio::post(executor, [weak] {
      if (std::shared_ptr<Connection> c = weak.lock()) c->signal.cancel();
    });
  };
  auto reply = std::make_shared<Reply>(std::move(wake));
  // The share moves into the reply, so the budget stays charged after this coroutine lets go of
  // it.
  reply->Keep(std::move(share));
  c->reply = reply;
  handler.OnBody(request, std::move(parser.get().body()), reply);
  Answer answer;
  Reply::Kind kind;
  // A wake is only a hint: the reply is asked again after each one, and the loop goes on while it
  // has no head.
  while ((kind = reply->TakeHead(&answer)) == Reply::Kind::kNone) {
    co_await Wait(c);
    if (c->closing) co_return false;
  }
  const bool go_on = kind == Reply::Kind::kWhole
                         ? co_await SendAnswer(c, std::move(answer), version, keep_alive, head_only)
                         : co_await SendStream(c, *reply, std::move(answer), version, keep_alive);
  // Also reached after a complete answer when the connection will not be kept.
  if (!go_on) reply->Abandon();
  c->reply.reset();
  co_return go_on;
}

asio::awaitable<bool> HttpServer::Impl::SendAnswer(const std::shared_ptr<Connection>& c, Answer answer,
                                                   unsigned version, bool keep_alive, bool head_only) {
  http::response<http::string_body> res{static_cast<http::status>(answer.status), version};
  if (!answer.content_type.empty()) res.set(http::field::content_type, answer.content_type);
  for (auto& [name, value] : answer.headers) res.insert(name, value);
  res.set("X-Content-Type-Options", "nosniff");
  // A server that is stopping announces the close in its last answers.
  const bool keep = keep_alive && !answer.close && !stopping;
  res.keep_alive(keep);
  res.body() = std::move(answer.body);
  res.prepare_payload();
  // An answer to HEAD states the size its body would have but sends none: a body of 1200 bytes
  // gives Content-Length 1200 and nothing after the header.
  if (head_only) {
    const size_t size = res.body().size();
    res.body().clear();
    res.content_length(size);
  }
  c->stream.expires_after(limits.io_timeout);
  error_code ec;
  co_await http::async_write(c->stream, res, Await(ec));
  if (ec || c->closing) co_return false;
  // Lifts the write timeout, which would otherwise also cut off the wait for the next request.
  c->stream.expires_never();
  co_return keep;
}

asio::awaitable<bool> HttpServer::Impl::SendStream(const std::shared_ptr<Connection>& c, Reply& reply, Answer head,
                                                   unsigned version, bool keep_alive) {
  http::response<http::empty_body> res{static_cast<http::status>(head.status), version};
  if (!head.content_type.empty()) res.set(http::field::content_type, head.content_type);
  for (auto& [name, value] : head.headers) res.insert(name, value);
  res.set("X-Content-Type-Options", "nosniff");
  // HTTP/1.0 has no chunks: the end of the connection ends the body.
  const bool chunked = version >= 11;
  const bool keep = keep_alive && chunked && !head.close && !stopping;
  res.keep_alive(keep);
  if (chunked) res.chunked(true);
  http::response_serializer<http::empty_body> serializer{res};
  c->stream.expires_after(limits.io_timeout);  // the whole answer
  error_code ec;
  co_await http::async_write_header(c->stream, serializer, Await(ec));
  if (ec || c->closing) co_return false;
  for (;;) {
    Reply::Pieces pieces = reply.TakePieces();
    // An empty chunk marks the end of a chunked body, so empty pieces must not be written.
    if (!pieces.bytes.empty()) {
      if (chunked) {
        co_await asio::async_write(c->stream, http::make_chunk(asio::buffer(pieces.bytes)), Await(ec));
      } else {
        co_await asio::async_write(c->stream, asio::buffer(pieces.bytes), Await(ec));
      }
      if (ec || c->closing) co_return false;
      // Goes back for more before looking at finished, so bytes that arrive together with the end
      // are sent first.
      continue;
    }
    if (pieces.finished) {
      // Leaving out the last chunk lets an HTTP/1.1 client see that the body is incomplete.
      if (!pieces.complete) co_return false;  // cut short: closing tells the client
      if (chunked) co_await asio::async_write(c->stream, http::make_chunk_last(), Await(ec));
      if (ec || c->closing) co_return false;
      c->stream.expires_never();
      co_return keep;
    }
    co_await Wait(c);
    if (c->closing) co_return false;
  }
}

HttpServer::HttpServer(RequestHandler& handler, const HttpLimits& limits)
    : impl_(std::make_unique<Impl>(handler, limits)) {}

HttpServer::~HttpServer() = default;

bool HttpServer::Listen(const std::string& address, int port, std::string* error) {
  error_code ec;
  tcp::endpoint endpoint;
  const asio::ip::address ip = asio::ip::make_address(address, ec);
  // An address literal is used directly. Other names are resolved with a blocking lookup, and only
  // the first result is tried.
  if (!ec) {
    endpoint = tcp::endpoint(ip, static_cast<unsigned short>(port));
  } else {
    tcp::resolver resolver(impl_->io);
    const auto found = resolver.resolve(address, std::to_string(port), ec);
    if (ec || found.empty()) {
      *error = "cannot listen on " + address + ": no such address";
      return false;
    }
    endpoint = *found.begin();
  }
  const std::string where = (endpoint.address().is_v6() ? "[" + endpoint.address().to_string() + "]"
                                                        : endpoint.address().to_string()) +
                            ":" + std::to_string(port);
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  // Lets a restarted service take its port back from connections closing;
  // it never lets two services listen on one port (SO_REUSEPORT stays off).
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  // Each step runs only if the one before succeeded, so ec still holds the first failure when the
  // message is made.
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(kListenBacklog, ec);
  if (ec) {
    *error = "cannot listen on " + where + ": " +
             (ec == asio::error::address_in_use ? std::string("address in use (another program has this port)")
                                                : ec.message());
    // This overwrites ec, so it must follow the message. Closing lets Listen be called again on
    // the same acceptor.
    acceptor.close(ec);
    return false;
  }
  return true;
}

int HttpServer::port() const {
  error_code ec;
  // Asks the socket itself, so listening on port 0 gives the port the system chose.
  const tcp::endpoint local = impl_->acceptor.local_endpoint(ec);
  return ec ? -1 : local.port();
}

void HttpServer::Run() {
  Impl& s = *impl_;
  // The handler runs inside io.run as an ordinary completion, not in signal context, so Stop can
  // touch the sessions without a lock.
  s.signals.async_wait([&s](const error_code& ec, int) {
    if (!ec) s.Stop();
  });
  asio::co_spawn(s.io, s.Accept(), asio::detached);
  // Returns when no work is left: after Stop, once the accept loop and the sessions have ended.
  s.io.run();
}

}  // namespace quillet::serve

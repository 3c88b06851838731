// The service against slow, idle, flooding and ill-framed clients, and
// against requests for other hosts and origins, each with small configured
// limits so that the behaviour shows at once: a total header deadline, a
// cap on connections per address, header limits (431), body framing decided
// from the header alone (413, 400), a port that is never shared, and the
// Host and Origin checks.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_drive.h"
#include "tests/tools/serve/raw_client.h"
#include "tests/tools/serve/service_process.h"

namespace {

using namespace std::chrono_literals;
using quillet::testing::BodyOf;
using quillet::testing::CopyGoldenData;
using quillet::testing::HeaderOf;
using quillet::testing::RawConnection;
using quillet::testing::RawExchange;
using quillet::testing::ServiceProcess;
using quillet::testing::StatusOf;
using quillet::testing::TempDrive;

std::string Get(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

class ServiceTest : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& args) {
    CopyGoldenData(drive_);
    service_ = std::make_unique<ServiceProcess>(args);
    ASSERT_TRUE(service_->started()) << "the service did not start";
  }
  int port() const { return service_->port(); }

  TempDrive drive_;
  std::unique_ptr<ServiceProcess> service_;
};

// A connection may wait for its request's header for --header-timeout in
// all: one that sends nothing, trickles a header that never ends, or idles
// after an answer is closed, the trickler with 408. (A timeout per read
// would never close the trickler.)
TEST_F(ServiceTest, HeaderDeadlineClosesIdleAndTricklingConnections) {
  Start({"--workers", "1", "--header-timeout", "1"});
  struct Case {
    const char* name;
    std::string first;    // sent at once
    std::string trickle;  // then sent every 100 ms until the service closes
    bool answered_first;  // first is a whole request
    int closing_status;   // what the service answers as it closes (0: nothing)
  };
  const Case cases[] = {
      {"sends nothing", "", "", false, 0},
      {"trickles header lines", "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n", "X-Slow: 1\r\n", false, 408},
      {"trickles one field a byte at a time", "GET /healthz HTTP/1.1\r\nX-Slow: ", "a", false, 408},
      {"idles after an answer", Get("/healthz"), "", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection client(port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send(c.first));
    if (c.answered_first) {
      EXPECT_EQ(StatusOf(client.ReadAnswer()), 200);
    }
    std::string got;
    bool closed = false;
    for (int i = 0; i < 300 && !closed; ++i) {  // 30 s at most
      if (!c.trickle.empty() && !client.Send(c.trickle)) closed = true;
      closed = closed || client.WaitClosed(100ms, &got);
    }
    EXPECT_TRUE(closed);
    if (c.closing_status != 0) {
      EXPECT_EQ(StatusOf(got), c.closing_status) << got;
    } else {
      EXPECT_EQ(got, "");
    }
  }
}

// At its cap, an address's longest-waiting connection gives way to a new
// one, which is answered; another address has a share of its own.
TEST_F(ServiceTest, IdleConnectionsGiveWayToANewClient) {
  Start({"--workers", "1", "--max-client-connections", "3"});
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 3; ++i) {
    idle.push_back(std::make_unique<RawConnection>(port()));
    ASSERT_TRUE(idle.back()->connected());
    ASSERT_TRUE(idle.back()->Send("GET /"));  // a header begun and never finished
  }
  // The service has taken all three once it answers on one of them.
  ASSERT_TRUE(idle[2]->Send("healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  ASSERT_EQ(StatusOf(idle[2]->ReadAnswer()), 200);

  RawConnection fresh(port());
  ASSERT_TRUE(fresh.Send(Get("/healthz")));
  EXPECT_EQ(StatusOf(fresh.ReadAnswer()), 200);
  EXPECT_TRUE(idle[0]->WaitClosed(10s)) << "the longest-waiting connection was not replaced";

  RawConnection other(port(), "127.0.0.2");
  if (!other.connected()) GTEST_SKIP() << "cannot connect from 127.0.0.2";
  ASSERT_TRUE(other.Send(Get("/healthz")));
  EXPECT_EQ(StatusOf(other.ReadAnswer()), 200);
  // idle[1] is now the oldest of 127.0.0.1, but 127.0.0.2 is not at its cap.
  EXPECT_TRUE(idle[1]->Send("healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  EXPECT_EQ(StatusOf(idle[1]->ReadAnswer()), 200);
}

TEST_F(ServiceTest, OversizedHeadersGet431) {
  Start({"--workers", "1", "--max-header-bytes", "4096"});
  std::string many_fields = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (int i = 0; i < 101; ++i) many_fields += "X-F" + std::to_string(i) + ": 1\r\n";
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  const Case cases[] = {
      {"within the size", "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(3000, 'a') + "\r\n\r\n",
       200},
      {"one long field", "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(5000, 'a') + "\r\n\r\n",
       431},
      {"a long request line", "GET /" + std::string(5000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 431},
      {"101 fields", many_fields + "\r\n", 431},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer = RawExchange(port(), c.request);
    EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 300);
    if (c.status == 431) {
      EXPECT_NE(BodyOf(answer).find("\"error\""), std::string::npos);
    }
  }
  // Endless 8 KB header lines: answered with 431 and cut off, not stored.
  RawConnection flood(port());
  ASSERT_TRUE(flood.Send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  const std::string line = "X-Flood: " + std::string(8192, 'a') + "\r\n";
  std::string got;
  bool closed = false;
  for (size_t sent = 0; sent < (256u << 20) && !closed; sent += line.size()) {
    closed = !flood.Send(line) || flood.WaitClosed(0ms, &got);
  }
  closed = closed || flood.WaitClosed(10s, &got);
  EXPECT_TRUE(closed) << "the service read 256 MB of header";
  EXPECT_EQ(StatusOf(got), 431) << got.substr(0, 200);
  EXPECT_EQ(StatusOf(RawExchange(port(), Get("/healthz"))), 200);
}

// Framing is decided from the header: an over-long declared body gets 413
// before any of it is sent (and without "100 Continue"); a length given
// twice, as a list, beside chunked, or negative gets 400; another transfer
// coding 501. None of these waits for a body.
TEST_F(ServiceTest, BodyFramingIsDecidedFromTheHeader) {
  Start({"--workers", "1", "--max-bytes", "1000"});
  const std::string head = "POST /api/segment HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n";
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  const Case cases[] = {
      {"a declared length far over the limit", head + "Content-Length: 999999999999\r\n\r\n", 413},
      {"over the limit, expecting 100-continue", head + "Expect: 100-continue\r\nContent-Length: 25000000\r\n\r\n",
       413},
      {"over the limit, chunked", head + "Transfer-Encoding: chunked\r\n\r\n7d0\r\n" + std::string(2000, 'b'), 413},
      {"the same length twice", head + "Content-Length: 3\r\nContent-Length: 3\r\n\r\n", 400},
      {"two lengths", head + "Content-Length: 3\r\nContent-Length: 4\r\n\r\n", 400},
      {"a list of lengths", head + "Content-Length: 3, 3\r\n\r\n", 400},
      {"a length beside chunked", head + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
      {"chunked beside a length", head + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n", 400},
      {"a negative length", head + "Content-Length: -1\r\n\r\n", 400},
      {"another transfer coding", head + "Transfer-Encoding: gzip, chunked\r\n\r\n", 501},
      {"another expectation", head + "Expect: something\r\nContent-Length: 3\r\n\r\n", 417},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection client(port());
    ASSERT_TRUE(client.Send(c.request));  // the body is never sent
    const std::string answer = client.ReadAnswer();
    EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 300);  // the first line: no "100 Continue"
    EXPECT_NE(BodyOf(answer).find("\"error\""), std::string::npos) << answer.substr(0, 300);
    if (c.status == 413) {
      EXPECT_EQ(HeaderOf(answer, "Access-Control-Allow-Origin"), "*");  // a page may read why
    }
    EXPECT_TRUE(client.WaitClosed(10s));
  }
  // Within the limit, 100-continue is honoured.
  RawConnection client(port());
  ASSERT_TRUE(client.Send(head + "Expect: 100-continue\r\nContent-Length: 6\r\n\r\n"));
  EXPECT_EQ(StatusOf(client.ReadAnswer(30s)), 100);
  ASSERT_TRUE(client.Send("中国"));
  EXPECT_EQ(StatusOf(client.ReadAnswer()), 200);
}

// A second service on a port in use fails at once instead of sharing it.
TEST_F(ServiceTest, ASecondServiceOnTheSamePortFailsToStart) {
  Start({"--workers", "1"});
  const quillet::testing::ProgramResult second =
      quillet::testing::RunBriefly({"serve", "--port", std::to_string(port()), "--workers", "1"}, 30);
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.err.find("address in use"), std::string::npos) << second.err;
  EXPECT_EQ(StatusOf(RawExchange(port(), Get("/healthz"))), 200);
}

// Only the names the service is reached by here: a page whose own name
// points at this machine (DNS rebinding) gets 421.
TEST_F(ServiceTest, OnlyItsOwnHostNamesAreAnswered) {
  Start({"--workers", "1", "--allow-host", "my.box"});
  const std::string p = std::to_string(port());
  struct Case {
    std::string host_lines;
    int status;
  };
  const Case cases[] = {
      {"Host: 127.0.0.1:" + p + "\r\n", 200},
      {"Host: localhost\r\n", 200},
      {"Host: LocalHost.:" + p + "\r\n", 200},
      {"Host: [::1]:" + p + "\r\n", 200},
      {"Host: my.box:" + p + "\r\n", 200},
      {"Host: evil.example\r\n", 421},
      {"Host: localhost.evil.example:" + p + "\r\n", 421},
      {"Host: 127.0.0.1.evil.example\r\n", 421},
      {"Host: my.box.evil.example\r\n", 421},
      {"Host: 127.0.0.1:" + p + "x\r\n", 421},
      {"", 400},
      {"Host: 127.0.0.1\r\nHost: evil.example\r\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_lines);
    for (const std::string path : {"/api/segment", "/healthz"}) {
      SCOPED_TRACE(path);
      const std::string method = path == "/healthz" ? "GET " : "POST ";
      const std::string answer = RawExchange(
          port(), method + path + " HTTP/1.1\r\n" + c.host_lines +
                      "Content-Type: text/plain\r\nContent-Length: 6\r\nConnection: close\r\n\r\n中国");
      EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 300);
      if (c.status != 200) {
        EXPECT_EQ(HeaderOf(answer, "Access-Control-Allow-Origin"), "");
      }
    }
  }
}

// With --allow-origin, only those pages (and the service's own page, and
// callers that send no Origin) may use the API; others get 403.
TEST_F(ServiceTest, AllowedOriginsRestrictTheApi) {
  Start({"--workers", "1", "--allow-origin", "https://a.example"});
  const std::string own = "http://127.0.0.1:" + std::to_string(port());
  struct Case {
    std::string method;
    std::string origin;  // empty: none sent
    int status;
    std::string allow_origin;  // Access-Control-Allow-Origin in the answer
  };
  const Case cases[] = {
      {"POST", "", 200, ""},
      {"POST", "https://a.example", 200, "https://a.example"},
      {"POST", own, 200, own},
      {"POST", "https://b.example", 403, ""},
      {"POST", "null", 403, ""},
      {"POST", "https://a.example.evil.example", 403, ""},
      {"OPTIONS", "https://a.example", 204, "https://a.example"},
      {"OPTIONS", "https://b.example", 403, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " from " + c.origin);
    std::string request = c.method + " /api/segment HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) + "\r\n";
    if (!c.origin.empty()) request += "Origin: " + c.origin + "\r\n";
    if (c.method == "OPTIONS") {
      request += "Access-Control-Request-Method: POST\r\nAccess-Control-Request-Private-Network: true\r\n\r\n";
    } else {
      request += "Content-Type: text/plain\r\nContent-Length: 6\r\n\r\n中国";
    }
    const std::string answer = RawExchange(port(), request);
    EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 300);
    EXPECT_EQ(HeaderOf(answer, "Access-Control-Allow-Origin"), c.allow_origin);
    EXPECT_EQ(HeaderOf(answer, "Vary"), "Origin");
    if (c.status == 204) {
      EXPECT_EQ(HeaderOf(answer, "Access-Control-Allow-Private-Network"), "true");
    }
  }
}

}  // namespace

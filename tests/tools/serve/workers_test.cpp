// The pool of worker processes: a worker killed in the middle of a request
// fails that request alone (500, JSON); the request waiting behind it and
// later ones are answered by its replacement.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/support/temp_drive.h"
#include "tests/tools/serve/service_process.h"
#include "tools/quillet/encoding.h"

namespace {

using nlohmann::json;
using quillet::testing::ProcessState;
using quillet::testing::ServiceProcess;
using quillet::testing::TempDrive;

std::string TeaText() {
  std::ifstream in(std::string(QUILLET_SAMPLES_DIR) + "/tea.txt", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits until pid is seen running on two checks in a row (it is working).
bool WaitUntilBusy(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int running = 0;
  while (std::chrono::steady_clock::now() < until) {
    running = ProcessState(pid) == 'R' ? running + 1 : 0;
    if (running >= 2) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(WorkerPoolTest, AWorkerThatDiesFailsOnlyItsRequestAndIsReplaced) {
  TempDrive drive;
  for (const char* f : {"DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"}) {
    drive.CopyData(quillet::testing::GoldenDir() + "/data/" + f, f);
  }
  ServiceProcess service({"--workers", "1"});
  ASSERT_TRUE(service.started());
  const std::vector<pid_t> before = service.Workers();
  ASSERT_EQ(before.size(), 1u);

  // A long document, in GBK so that the worker starts on it at once.
  const std::string tea = *quillet::cli::ConvertToGbk(TeaText(), "utf-8");
  std::string big;
  while (big.size() < 6u * 1024 * 1024) big += tea;
  auto post = [&](const std::string& body) {
    httplib::Client client("127.0.0.1", service.port());
    client.set_read_timeout(300, 0);
    client.set_write_timeout(60, 0);
    auto r = client.Post("/api/summarize", body, "text/plain; charset=gbk");
    return r ? std::make_pair(r->status, r->body) : std::make_pair(-1, std::string());
  };
  auto doomed = std::async(std::launch::async, post, big);
  ASSERT_TRUE(WaitUntilBusy(before[0], std::chrono::seconds(60)));
  auto waiting = std::async(std::launch::async, post, tea);  // queued behind the busy worker
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(kill(before[0], SIGKILL), 0);

  const auto [doomed_status, doomed_body] = doomed.get();
  EXPECT_EQ(doomed_status, 500);
  EXPECT_TRUE(json::parse(doomed_body, nullptr, false).contains("error")) << doomed_body;
  const auto [waiting_status, waiting_body] = waiting.get();
  EXPECT_EQ(waiting_status, 200) << waiting_body;
  EXPECT_FALSE(json::parse(waiting_body)["keywords"].empty());

  const std::vector<pid_t> after = service.Workers();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0], before[0]);
  httplib::Client client("127.0.0.1", service.port());
  const auto health = client.Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(json::parse(health->body)["live_workers"], 1);
  EXPECT_EQ(post(tea).first, 200);
}

// A worker killed while idle is replaced before the next request reaches it,
// so that request does not fail.
TEST(WorkerPoolTest, AWorkerFoundDeadWhileIdleCostsNoRequest) {
  TempDrive drive;
  for (const char* f : {"DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"}) {
    drive.CopyData(quillet::testing::GoldenDir() + "/data/" + f, f);
  }
  ServiceProcess service({"--workers", "1"});
  ASSERT_TRUE(service.started());
  const std::vector<pid_t> before = service.Workers();
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(kill(before[0], SIGKILL), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  httplib::Client client("127.0.0.1", service.port());
  const auto r = client.Post("/api/segment", "中国人民银行", "text/plain");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200) << r->body;
}

}  // namespace

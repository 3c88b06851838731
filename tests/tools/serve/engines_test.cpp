// The service's engines: threads on one model. Their state shows in
// /healthz; a document whose summary cannot get its memory fails alone; a
// long segment answer is sent while it is made.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_drive.h"
#include "tests/tools/serve/service_process.h"
#include "tools/quillet/encoding.h"

namespace {

using nlohmann::json;
using quillet::testing::CopyGoldenData;
using quillet::testing::RunProgram;
using quillet::testing::ServiceProcess;
using quillet::testing::TempDrive;

std::string Sample(const std::string& name) {
  std::ifstream in(std::string(QUILLET_SAMPLES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// tea.txt as GBK, repeated to at least `bytes`.
std::string LongGbkText(size_t bytes, bool one_line) {
  std::string tea = *quillet::cli::ConvertToGbk(Sample("tea.txt"), "utf-8");
  if (one_line) std::erase(tea, '\n');
  std::string text;
  text.reserve(bytes + tea.size());
  while (text.size() < bytes) text += tea;
  return text;
}

httplib::Client Client(int port) {
  httplib::Client c("127.0.0.1", port);
  c.set_read_timeout(300, 0);
  c.set_write_timeout(300, 0);
  return c;
}

json Health(int port) {
  const auto r = Client(port).Get("/healthz");
  return r && r->status == 200 ? json::parse(r->body, nullptr, false) : json();
}

TEST(EnginesTest, HealthShowsTheEnginesAtWork) {
  TempDrive drive;
  CopyGoldenData(drive);
  ServiceProcess service({"--workers", "1", "--max-bytes", "50000000"});
  ASSERT_TRUE(service.started());
  const json idle = Health(service.port());
  EXPECT_EQ(idle["status"], "ready");
  EXPECT_EQ(idle["model"], "loaded");
  EXPECT_EQ(idle["workers"], 1);
  EXPECT_EQ(idle["busy"], 0);
  EXPECT_EQ(idle["waiting"], 0);

  // A long document keeps the one engine busy; a second request waits.
  const std::string big = LongGbkText(8u << 20, false);
  auto first = std::async(std::launch::async, [&] {
    return Client(service.port()).Post("/api/summarize", big, "text/plain; charset=gbk");
  });
  bool seen_busy = false;
  for (int i = 0; i < 6000 && !seen_busy; ++i) {  // 60 s at most
    seen_busy = Health(service.port())["busy"] == 1;
    if (!seen_busy) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(seen_busy);
  auto second = std::async(std::launch::async, [&] {
    return Client(service.port()).Post("/api/segment", "中国", "text/plain");
  });
  bool seen_waiting = false;
  for (int i = 0; i < 6000 && seen_busy && !seen_waiting; ++i) {
    const json h = Health(service.port());
    seen_waiting = h["waiting"] == 1 && h["busy"] == 1;
    if (!seen_waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(seen_waiting);
  const auto first_answer = first.get();
  const auto second_answer = second.get();
  ASSERT_TRUE(first_answer && second_answer);
  EXPECT_EQ(first_answer->status, 200);
  EXPECT_EQ(second_answer->status, 200);
  // The engine is free again once it has put the first document away.
  bool seen_idle = false;
  for (int i = 0; i < 6000 && !seen_idle; ++i) {
    const json h = Health(service.port());
    seen_idle = h["busy"] == 0 && h["waiting"] == 0;
    if (!seen_idle) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(seen_idle);
}

// A document whose summary needs more memory than the service may have gets
// 503 with a JSON reason; the next request is answered as usual.
TEST(EnginesTest, ADocumentShortOfMemoryFailsAlone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload != nullptr && std::string(preload).find("vgpreload") != std::string::npos) {
    GTEST_SKIP() << "valgrind needs more address space than the limit";
  }
  TempDrive drive;
  CopyGoldenData(drive);
  // 64 MB of text needs several times that to summarize, more than the 400
  // MB of address space; a sample needs far less.
  ServiceProcess service({"--workers", "1", "--max-bytes", "100000000"}, 400l << 20);
  ASSERT_TRUE(service.started());
  const std::string huge = LongGbkText(64u << 20, false);
  httplib::Client client = Client(service.port());
  const auto failed = client.Post("/api/summarize", huge, "text/plain; charset=gbk");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 503) << failed->body.substr(0, 200);
  EXPECT_NE(json::parse(failed->body, nullptr, false).value("error", "").find("memory"), std::string::npos);
  const auto next = Client(service.port()).Post("/api/summarize", Sample("tea.txt"), "text/plain");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200);
  EXPECT_FALSE(json::parse(next->body)["keywords"].empty());
}

// A long line's words are sent while they are found (chunked), and they
// are the command's words; a short answer keeps its Content-Length.
TEST(EnginesTest, LongSegmentAnswersAreSentWhileMade) {
  TempDrive drive;
  CopyGoldenData(drive);
  ServiceProcess service({"--workers", "1", "--max-bytes", "4000000"});
  ASSERT_TRUE(service.started());
  const std::string line = LongGbkText(3u << 20, true);  // over the analyzer's piece and the answer's piece
  const auto r = Client(service.port()).Post("/api/segment", line, "text/plain; charset=gbk");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Transfer-Encoding"), "chunked");
  EXPECT_FALSE(r->has_header("Content-Length"));
  const json got = json::parse(r->body);
  EXPECT_EQ(got["encoding"], "gbk");
  std::istringstream items(RunProgram({"segment", "--output-encoding", "utf-8", "-"}, line));
  size_t i = 0;
  size_t mismatches = 0;
  for (std::string item; items >> item; ++i) {
    if (i >= got["words"].size()) break;
    const json& w = got["words"][i];
    mismatches += item != w["word"].get<std::string>() + "/" + w["tag"].get<std::string>() ? 1 : 0;
  }
  EXPECT_EQ(i, got["words"].size());
  EXPECT_EQ(mismatches, 0u);

  const auto small = Client(service.port()).Post("/api/segment", "中国人民银行的工作", "text/plain");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->get_header_value("Content-Length"), std::to_string(small->body.size()));
}

}  // namespace

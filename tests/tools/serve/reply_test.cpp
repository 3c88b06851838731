// An answer handed between threads: a streamed answer's maker waits while
// the connection has not taken what it wrote, and stops when it leaves.
#include "tools/quillet/serve/reply.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using quillet::serve::Answer;
using quillet::serve::Reply;

TEST(ReplyTest, AStreamIsTakenWholeWithBoundedWaitingBytes) {
  std::atomic<int> wakes{0};
  Reply reply([&] { ++wakes; });
  constexpr size_t kPiece = 64 * 1024;
  constexpr int kPieces = 64;  // 4 MiB, four times what may wait
  std::thread maker([&] {
    Answer head;
    head.status = 200;
    reply.Start(std::move(head));
    for (int i = 0; i < kPieces; ++i) ASSERT_TRUE(reply.Write(std::string(kPiece, static_cast<char>('a' + i % 26))));
    reply.Finish(true);
  });
  Answer head;
  while (reply.TakeHead(&head) == Reply::Kind::kNone) std::this_thread::yield();
  EXPECT_EQ(head.status, 200);
  std::string body;
  for (;;) {
    Reply::Pieces p = reply.TakePieces();
    EXPECT_LT(p.bytes.size(), Reply::kMaxWaitingBytes + kPiece);
    body += p.bytes;
    if (p.finished && p.bytes.empty()) {
      EXPECT_TRUE(p.complete);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  maker.join();
  ASSERT_EQ(body.size(), kPiece * kPieces);
  for (int i = 0; i < kPieces; ++i) EXPECT_EQ(body[i * kPiece], static_cast<char>('a' + i % 26));
  EXPECT_GT(wakes.load(), 0);
}

TEST(ReplyTest, AbandoningReleasesAWaitingMaker) {
  Reply reply(nullptr);
  std::atomic<bool> stopped{false};
  std::thread maker([&] {
    reply.Start(Answer{});
    while (reply.Write(std::string(64 * 1024, 'x'))) {
    }
    stopped = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the maker now waits: nothing is taken
  EXPECT_FALSE(stopped);
  reply.Abandon();
  maker.join();
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(reply.abandoned());
  reply.Send(Answer{});  // dropped
  Answer ignored;
  EXPECT_EQ(reply.TakeHead(&ignored), Reply::Kind::kStreamed);
}

}  // namespace

// The sentence store: pieces of any size, entries aligned, texts copied
// whole, and no piece overlapping another (each is filled, then checked).
#include "summarizer/sentences/sentence_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

TEST(SentenceStoreTest, PiecesStayApartAndAligned) {
  std::mt19937 random(5);
  CSentenceStore store;
  struct Piece {
    char* at;
    std::string bytes;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < 3000; ++i) {
    // Mostly small, now and then past a quarter block or a whole one.
    const uint32_t roll = random() % 100;
    const size_t size = roll == 0 ? CSentenceStore::kBlockBytes + 3 : roll == 1 ? CSentenceStore::kBlockBytes / 4 + 1
                                                                     : random() % 300;
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>('a' + random() % 26);
    if (random() % 2 == 0) {
      char* text = store.CopyText(bytes.data(), bytes.size());
      ASSERT_EQ(text[size], '\0');
      pieces.push_back({text, bytes + '\0'});
    } else {
      char* at = static_cast<char*>(store.Take(size));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % 4, 0u) << i;
      std::memcpy(at, bytes.data(), size);
      pieces.push_back({at, bytes});
    }
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    ASSERT_EQ(std::string(pieces[i].at, pieces[i].bytes.size()), pieces[i].bytes) << i;
  }
  store.Clear();
  EXPECT_STREQ(store.CopyText("ab", 2), "ab");  // usable again after Clear
}

}  // namespace
}  // namespace quillet

#include "lexora/path_to_words.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "lexora/atoms.h"
#include "lexora/pos_tag.h"

namespace quillet {
namespace {

#define MARKER "\xCA\xBC##\xCA\xBC"  // 始##始
#define DASH "\xA1\xAA"              // —

struct Edge {
  uint32_t start, end;
  int32_t tag;
};

// Words of the path over the atoms of the piece, with the source edges given
// (cost 1 each); "word/tag" items, and the word-lattice edges as "a-b".
struct Output {
  std::string words;
  std::string edges;
};

Output WalkPath(const char* piece, const std::vector<Edge>& source_edges, std::vector<int32_t> path) {
  AtomSpans atoms;
  atoms.Split(piece, kMaxAtoms);
  WordLattice source, words;
  for (const Edge& e : source_edges) source.AddEdge(e.start, e.end, 1.0, e.tag);
  path.push_back(-1);
  auto result = std::make_unique<CandidateResult>();
  std::vector<LatticeEdge> word_edges;
  const bool plain = PathToWords(path.data(), atoms, source, *result, word_edges);
  words.AddEdges(word_edges);
  // Where the source edges are the path's own chain, the words read from the
  // chain are the very same.
  std::vector<LatticeEdge> chain;
  for (const Edge& e : source_edges) chain.push_back({e.start, e.end, 1.0, e.tag, kNoEntry});
  bool is_chain = chain.size() + 2 == path.size();
  for (size_t k = 0; is_chain && k < chain.size(); ++k) {
    is_chain = static_cast<int32_t>(chain[k].start) == path[k] && static_cast<int32_t>(chain[k].end) == path[k + 1];
  }
  if (is_chain) {
    auto from_chain = std::make_unique<CandidateResult>();
    std::vector<LatticeEdge> chain_words;
    EXPECT_EQ(PathToWords(path.data(), atoms, chain, *from_chain, chain_words), plain);
    EXPECT_EQ(from_chain->count, result->count);
    for (int i = 0; i <= result->count && i <= from_chain->count; ++i) {
      const WordItem& a = result->words[i];
      const WordItem& b = from_chain->words[i];
      EXPECT_EQ(std::string(a.text), std::string(b.text)) << i;
      EXPECT_EQ(std::make_tuple(a.tag, a.offset, a.cost, a.entry_ref), std::make_tuple(b.tag, b.offset, b.cost, b.entry_ref)) << i;
    }
    EXPECT_EQ(chain_words.size(), word_edges.size());
    for (size_t k = 0; k < word_edges.size() && k < chain_words.size(); ++k) {
      EXPECT_EQ(std::make_tuple(chain_words[k].start, chain_words[k].end, chain_words[k].cost, chain_words[k].tag),
                std::make_tuple(word_edges[k].start, word_edges[k].end, word_edges[k].cost, word_edges[k].tag));
    }
  }
  Output out;
  for (int i = 0; i < result->count; ++i) {
    char tag[3];
    TagText(static_cast<PosTag>(result->words[i].tag), tag);
    out.words += std::string(out.words.empty() ? "" : " ") + result->words[i].text + "/" + tag;
  }
  for (uint32_t v = 0; v <= words.max_end(); ++v) {
    for (const LatticeEdge& e : words.Edges()) {
      if (e.end != v) continue;
      out.edges += std::string(out.edges.empty() ? "" : " ") + std::to_string(e.start) + "-" +
                   std::to_string(v);
    }
  }
  return out;
}

TEST(PathToWordsTest, SecondPassSegmentsHoldingSeveralAtoms) {
  // Atoms: 始##始 3 . x; the segment "3." is one first-pass word: its full
  // stop was not joined on its own, so the word keeps it.
  Output out = WalkPath(MARKER "3.x", {{0, 1, 0}, {1, 3, kTagNumber}, {3, 4, kTagLetters}}, {0, 1, 3, 4});
  EXPECT_EQ(out.words, MARKER "/ 3./m x/ss");
  EXPECT_EQ(out.edges, "0-1 1-3 3-4");
  // A full stop joined as a segment of its own is handed back.
  out = WalkPath(MARKER "3.x", {{0, 1, 0}, {1, 2, kTagSymbol}, {2, 3, kTagSymbol}, {3, 4, kTagLetters}},
            {0, 1, 2, 3, 4});
  EXPECT_EQ(out.words, MARKER "/ 3/m ./w x/ss");
  // Atoms: 始##始 1 — 5; the segment "—5" after the number 1 loses its dash
  // to a word of its own, with the edge of the dash atom.
  out = WalkPath(MARKER "1" DASH "5", {{0, 1, 0}, {1, 2, kTagNumber}, {2, 4, kTagNumber}}, {0, 1, 2, 4});
  EXPECT_EQ(out.words, MARKER "/ 1/m " DASH "/w 5/m");
  EXPECT_EQ(out.edges, "0-1 1-2 2-3 3-4");
  // Without a number before it, the dash stays in the number.
  out = WalkPath(MARKER "a" DASH "5", {{0, 1, 0}, {1, 2, kTagLetters}, {2, 4, kTagNumber}}, {0, 1, 2, 4});
  EXPECT_EQ(out.words, MARKER "/ a/ss " DASH "5/m");
}

TEST(PathToWordsTest, NumbersStopAtTheWordCapacity) {
  // 300 digits, one atom each: numbers never pass kMaxWordBytes.
  std::string piece = MARKER + std::string(300, '7');
  std::vector<Edge> edges = {{0, 1, 0}};
  std::vector<int32_t> path = {0};
  for (uint32_t i = 1; i <= 300; ++i) {
    edges.push_back({i, i + 1, kTagSymbol});
    path.push_back(static_cast<int32_t>(i));
  }
  path.push_back(301);
  const Output out = WalkPath(piece.c_str(), edges, path);
  EXPECT_EQ(out.words, MARKER "/ " + std::string(kMaxWordBytes, '7') + "/m " +
                           std::string(300 - kMaxWordBytes, '7') + "/m");
}

}  // namespace
}  // namespace quillet

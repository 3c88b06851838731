#include "lexora/path_to_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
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
  int first_number = -1;
  PathToWords(path.data(), atoms, source, *result, word_edges, &first_number);
  words.AddEdges(word_edges);
  // A second pass over these words, alone in their lattice, reads them as
  // the lattice gives them when they are reworded from their chain.
  std::vector<int32_t> chain_path = {0};
  for (const LatticeEdge& e : word_edges) chain_path.push_back(static_cast<int32_t>(e.end));
  chain_path.push_back(-1);
  auto from_lattice = std::make_unique<CandidateResult>();
  std::vector<LatticeEdge> lattice_words;
  PathToWords(chain_path.data(), atoms, words, *from_lattice, lattice_words);
  auto reworded = std::make_unique<CandidateResult>(*result);
  std::vector<LatticeEdge> chain_words;
  RewordChain(chain_path.data(), atoms, word_edges, first_number, *reworded, chain_words);
  EXPECT_EQ(reworded->count, from_lattice->count);
  for (int i = 0; i <= from_lattice->count && i <= reworded->count; ++i) {
    const WordItem& a = from_lattice->words[i];
    const WordItem& b = reworded->words[i];
    EXPECT_EQ(std::string(a.text), std::string(b.text)) << i;
    EXPECT_EQ(std::make_tuple(a.tag, a.offset, a.cost, a.entry_ref), std::make_tuple(b.tag, b.offset, b.cost, b.entry_ref))
        << i;
  }
  // The edges of the words written, which end the lattice's list of them.
  EXPECT_LE(chain_words.size(), lattice_words.size());
  for (size_t k = 0; k < chain_words.size() && chain_words.size() <= lattice_words.size(); ++k) {
    const LatticeEdge& a = lattice_words[lattice_words.size() - chain_words.size() + k];
    const LatticeEdge& b = chain_words[k];
    EXPECT_EQ(std::make_tuple(a.start, a.end, a.cost, a.tag), std::make_tuple(b.start, b.end, b.cost, b.tag));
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

// Random pieces of number parts (digits, points, dashes, numerals, time
// units, 年) cut into random segments: WalkPath checks that rewording the
// first pass's chain gives what the lattice of its words gives.
TEST(PathToWordsTest, RewordingAChainMatchesItsLattice) {
  const char* parts[] = {
      "1", "2", "9", ".", "-", "+", "%", DASH, "a",
      "\xD2\xBB", "\xCA\xAE", "\xC1\xBD", "\xB5\xDA", "\xBC\xB8", "\xB0\xD9", "\xCD\xF2",  // 一十两第几百万
      "\xB5\xE3", "\xD4\xC2", "\xC4\xEA", "\xB7\xD6", "\xD6\xAE", "\xCA\xB1", "\xC8\xD5",  // 点月年分之时日
      "\xD4\xC2\xB7\xDD", "\xC8\xCB",                                                    // 月份 人
      "\xA3\xB1", "\xA3\xAE", "\xA3\xA5", "\xA1\xA4", "\xA1\xC3"};                     // １．％·∶
  std::mt19937 random(2026);
  // Most pieces come out of the second pass as they went in; a few (a point
  // after a dash, for one) do not.
  for (int trial = 0; trial < 5000; ++trial) {
    std::string piece = MARKER;
    const int length = 1 + static_cast<int>(random() % 9);
    for (int i = 0; i < length; ++i) piece += parts[random() % std::size(parts)];
    AtomSpans atoms;
    atoms.Split(piece.c_str(), kMaxAtoms);
    // The marker alone, then segments of one to three atoms.
    std::vector<Edge> edges = {{0, 1, 0}};
    std::vector<int32_t> path = {0, 1};
    const int tags[] = {0, kTagNumber, kTagSymbol, kTagTime};
    for (int at = 1; at < atoms.count();) {
      const int next = std::min(atoms.count(), at + 1 + static_cast<int>(random() % 3));
      edges.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(next), tags[random() % 4]});
      path.push_back(next);
      at = next;
    }
    SCOPED_TRACE(piece);
    WalkPath(piece.c_str(), edges, path);
    if (HasFailure()) break;
  }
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

#include "lexora/atoms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "lexora/atom_spans.h"

namespace quillet {
namespace {

// Atoms as "text:class" joined by " ".
std::string Atoms(const std::string& piece) {
  auto atoms = std::make_unique<AtomSpans>();
  EXPECT_EQ(atoms->Split(piece.c_str(), kMaxAtoms), piece.size());
  std::string out;
  for (int i = 0; i < atoms->count(); ++i) {
    if (!out.empty()) out += ' ';
    out += std::string(atoms->Atom(i)) + ":" + std::to_string(atoms->char_class(i));
  }
  return out;
}

TEST(AtomsTest, SplitsRunsAndSingleCharacters) {
  const std::string marker(kBeginMarker);
  struct Case {
    std::string piece, want;
  };
  const Case cases[] = {
      {marker + "abc", marker + ":0 abc:3"},
      {"\xA3\xC1\xA3\xC2", "\xA3\xC1\xA3\xC2:6"},                 // ＡＢ
      {"\xA3\xB1\xA3\xB2\xA3\xB3", "\xA3\xB1\xA3\xB2\xA3\xB3:7"},  // １２３
      {"123", "1:4 2:4 3:4"},
      {"3.5", "3:4 .:7 5:4"},
      {"\xA3\xB3.\xA3\xB5", "\xA3\xB3:7 .\xA3\xB5:7"},  // ３.５: the stop joins what follows
      {"..5", ".:7 .:7 5:4"},                          // both stops before a digit
      {"a.b", "a:3 .:4 b:3"},
      {"ab\xA3\xC1" "cd", "ab:3 \xA3\xC1:6 cd:3"},
      {"\xD6\xD0\xB9\xFA", "\xD6\xD0:5 \xB9\xFA:5"},    // 中国
      {"\xA1\xA3\xA2\xB1", "\xA1\xA3:4 \xA2\xB1:8"},     // 。⒈
      {"x\xD6", "x:3 \xD6:5"},                          // a lone lead byte at the end
      {"\xA3", "\xA3:4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    EXPECT_EQ(Atoms(c.piece), c.want);
  }
}

TEST(AtomsTest, LongRunsAndLongPiecesStopAtTheCapacity) {
  EXPECT_EQ(Atoms(std::string(300, 'a')),
            std::string(kMaxAtomBytes, 'a') + ":3 " + std::string(300 - kMaxAtomBytes, 'a') + ":3");
  std::string wide;
  for (int i = 0; i < 130; ++i) wide += "\xA3\xC1";
  const std::string first = wide.substr(0, kMaxAtomBytes - 1);  // no half character
  EXPECT_EQ(Atoms(wide), first + ":6 " + wide.substr(first.size()) + ":6");

  const std::string many(kMaxAtoms + 50, '1');
  auto atoms = std::make_unique<AtomSpans>();
  EXPECT_EQ(atoms->Split(many.c_str(), kMaxAtoms + 1), static_cast<size_t>(kMaxAtoms));
  EXPECT_EQ(atoms->count(), kMaxAtoms);
  // Fewer atoms when fewer are asked for; the text of the last ends there.
  const std::string piece = std::string(kBeginMarker) + "ab12\xD6\xD0";
  EXPECT_EQ(atoms->Split(piece.c_str(), 3), kBeginMarker.size() + 3);
  EXPECT_EQ(atoms->count(), 3);
  EXPECT_EQ(atoms->Text(0, 3), piece.substr(0, kBeginMarker.size() + 3));
  EXPECT_EQ(atoms->Split(piece.c_str(), 0), 0u);
  EXPECT_EQ(atoms->count(), 0);
}

TEST(AtomsTest, AtomPrefixBytesCountsAsSplitDoes) {
  const std::string piece = std::string(kBeginMarker) + "ab12\xD6\xD0" + "cd";
  struct Case {
    int atoms;
    size_t bytes;
  };
  const Case cases[] = {{0, 0}, {1, 6}, {2, 8}, {3, 9}, {5, 12}, {6, 14}, {9, 14}};
  for (const Case& c : cases) {
    EXPECT_EQ(AtomPrefixBytes(piece.c_str(), c.atoms), c.bytes) << c.atoms;
  }
}

TEST(AtomsTest, AlignedFindAcceptsOnlyEvenOffsets) {
  const std::string set = "\xA1\xA2\xA3\xAC";  // 、，
  EXPECT_EQ(AlignedFind(set, "\xA3\xAC"), 2);
  EXPECT_EQ(AlignedFind(set, "\xA2\xA3"), -1);  // straddles two characters
  EXPECT_EQ(AlignedFind(set, "\xB0\xA1"), -1);
  EXPECT_EQ(AlignedFind(set, ""), 0);
  // Only the first occurrence counts, even when a later one is aligned.
  EXPECT_EQ(AlignedFind("\xA1\xB5\xB0\xA1\xB5\xB0", "\xB5\xB0"), -1);
  EXPECT_EQ(AlignedFind("\n\r \xA1\xA1", "\xA1\xA1"), -1);
}

TEST(AtomsTest, CharClassNeverReadsPastTheTerminator) {
  // Each text sits at the end of its own allocation, so a read past the
  // terminator shows under the address sanitizer.
  for (const char* text : {"\xA3", "\xA2", ".", "..", "\xD6"}) {
    const size_t n = std::string(text).size() + 1;
    std::unique_ptr<char[]> exact(new char[n]);
    std::memcpy(exact.get(), text, n);
    EXPECT_GE(CharClass(exact.get()), kClassLetters);
    EXPECT_EQ(CharLength(exact.get()), 1);
  }
}

}  // namespace
}  // namespace quillet

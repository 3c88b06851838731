#include "lexora/atom_lattice.h"

#include <cstring>
#include <string_view>

#include "lexora/costs.h"
#include "lexora/numbers.h"
#include "lexora/pos_tag.h"
#include "lexora/word_item.h"

namespace quillet {

namespace {

constexpr std::string_view kYear = "\xC4\xEA";   // 年
constexpr std::string_view kMonth = "\xD4\xC2";  // 月
constexpr std::string_view kPeriodEnds = "\xC4\xA9\xC4\xDA\xD6\xD0\xB5\xD7\xC7\xB0\xBC\xE4\xB3\xF5";  // 末内中底前间初

void AddAtomEdge(WordLattice& lattice, uint32_t i, int char_class) {
  switch (char_class) {
    case kClassMarker:
      lattice.AddEdge(i, i + 1, 0.0, 0);
      break;
    case kClassLetters:
    case kClassWideLetter:
      lattice.AddEdge(i, i + 1, 0.0, kTagLetters);
      break;
    case kClassSymbol:
      lattice.AddEdge(i, i + 1, 0.0, kTagSymbol);
      break;
    case kClassWideDigit:
    case kClassRowA2:
      lattice.AddEdge(i, i + 1, 0.0, kTagNumber);
      break;
    default:  // Chinese characters and every other double-byte character
      lattice.AddEdge(i, i + 1, UnknownWordCost(), 0);
      break;
  }
}

// 年底, 月初 and the like right after a number (atom i - 1).
bool IsPeriodAfterNumber(const AtomSpans& atoms, int i, std::string_view word) {
  if (i < 1 || word.size() != 4) return false;
  const std::string_view head = word.substr(0, 2);
  if (head != kYear && head != kMonth) return false;
  if (AlignedFind(kPeriodEnds, word.substr(2, 2)) < 0) return false;
  const std::string_view before = atoms.Atom(i - 1);
  return IsNumberText(before);
}

// The words from each atom, found by one look-up of the bucket a text.
void FillFromLookUps(const AtomSpans& atoms, const LexDictionary& dictionary,
                     LogCountMemo& log_count, WordLattice& lattice) {
  const int count = atoms.count();
  char word[kMaxWordBytes + 1];
  TagFreq tags[kMaxWordTags];
  for (int i = 0; i < count; ++i) {
    // The atom edge of i goes in before the words from i, which may replace
    // it; every other edge into a vertex arrives in ascending start order, so
    // each is appended at the end of its list.
    AddAtomEdge(lattice, static_cast<uint32_t>(i), atoms.char_class(i));
    const std::string_view first = atoms.Atom(i);
    size_t length = first.size();
    std::memcpy(word, first.data(), length);
    word[length] = '\0';
    PrefixWalk walk;
    for (int j = i + 1; j <= count; ++j) {
      // FindPrefix, and GetTags when its entry is the word itself; each word
      // extends the one before it.
      const PrefixLookup found = dictionary.LookUpLonger(word, length, walk, tags, kMaxWordTags);
      if (found.entry == nullptr) break;
      if (found.is_word) {
        if (IsPeriodAfterNumber(atoms, i, std::string_view(word, length))) break;
        const int n = found.tag_count;
        int64_t total = 0;
        for (int t = 0; t < n; ++t) total += tags[t].frequency;
        lattice.AddEdge(static_cast<uint32_t>(i), static_cast<uint32_t>(j),
                        UnknownWordCost() - log_count(total), n == 1 ? tags[0].tag : 0,
                        found.entry_ref);
      }
      if (j < count) {
        const std::string_view next = atoms.Atom(j);
        if (length + next.size() > static_cast<size_t>(kMaxWordBytes)) break;
        std::memcpy(word + length, next.data(), next.size());
        length += next.size();
        word[length] = '\0';
      }
    }
  }
}

// The bucket of a text that begins with atom i, when the atom is a
// double-byte character (the common case); -1 otherwise.
int WideAtomBucket(const AtomSpans& atoms, int i) {
  if (i >= atoms.count()) return -1;
  const std::string_view atom = atoms.Atom(i);
  if (atom.size() != 2) return -1;
  return BucketIndexOf(static_cast<unsigned char>(atom[0]), static_cast<unsigned char>(atom[1]));
}

// The same words, found by walking the dictionary's prefix trie a byte at a
// time: the text of atoms i .. j-1 is one view of the piece.
void FillFromTrie(const AtomSpans& atoms, const PrefixTrie& trie, LogCountMemo& log_count,
                  WordLattice& lattice) {
  const int count = atoms.count();
  for (int i = 0; i < count; ++i) {
    AddAtomEdge(lattice, static_cast<uint32_t>(i), atoms.char_class(i));
    // The next atom's root is read on the next round: ask for it now.
    if (const int bucket = WideAtomBucket(atoms, i + 1); bucket >= 0) trie.PrefetchRoot(bucket);
    PrefixTrie::Place place;
    size_t walked = 0;  // bytes of the text the place stands for, once 2 or more
    for (int j = i + 1; j <= count; ++j) {
      const std::string_view text = atoms.Text(i, j);
      const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
      if (text.size() == 1) {
        // A one-byte text reads its terminator as second byte; its remainder is empty.
        place = trie.Root(BucketIndexOf(bytes[0], 0));
      } else {
        if (walked < 2) {
          place = trie.Root(BucketIndexOf(bytes[0], bytes[1]));
          walked = 2;
        }
        while (place.found() && walked < text.size()) trie.Step(place, bytes[walked++]);
      }
      if (!place.found()) break;
      if (const PrefixTrie::Word* word = trie.WordAt(place)) {
        if (IsPeriodAfterNumber(atoms, i, text)) break;
        lattice.AddEdge(static_cast<uint32_t>(i), static_cast<uint32_t>(j),
                        UnknownWordCost() - log_count(word->total),
                        word->tag_count == 1 ? word->tag : 0, word->entry_ref);
      }
      if (j < count && text.size() + atoms.Atom(j).size() > static_cast<size_t>(kMaxWordBytes)) {
        break;
      }
    }
  }
}

}  // namespace

void FillAtomLattice(const AtomSpans& atoms, const LexDictionary& dictionary,
                     LogCountMemo& log_count, WordLattice& lattice) {
  lattice.Clear();
  if (const PrefixTrie* trie = dictionary.prefix_trie()) {
    FillFromTrie(atoms, *trie, log_count, lattice);
  } else {
    FillFromLookUps(atoms, dictionary, log_count, lattice);
  }
}

}  // namespace quillet

#include "lexora/atom_lattice.h"

#include <bit>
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

// The atom's own edge, which goes after every edge of the atoms before it.
inline void AddAtomEdge(WordLattice& lattice, uint32_t i, int char_class) {
  double cost = 0.0;
  int32_t tag = 0;
  switch (char_class) {
    case kClassMarker:
      break;
    case kClassLetters:
    case kClassWideLetter:
      tag = kTagLetters;
      break;
    case kClassSymbol:
      tag = kTagSymbol;
      break;
    case kClassWideDigit:
    case kClassRowA2:
      tag = kTagNumber;
      break;
    default:  // Chinese characters and every other double-byte character
      cost = UnknownWordCost();
      break;
  }
  lattice.AppendEdge(i, i + 1, cost, tag, kNoEntry);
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

// The eight bytes at p as one number, the first in the lowest byte.
uint64_t LoadLittleEndian(const char* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

// The bytes of a key of n bytes (PrefixMemo::Find) in a number whose first
// byte is the lowest.
constexpr uint64_t kKeyMasks[PrefixMemo::kLongest + 1] = {
    0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF, ~uint64_t{0}};

}  // namespace

void FillAtomLattice(const AtomSpans& atoms, const LexDictionary& dictionary,
                     LogCountMemo& log_count, PrefixMemo& memo, WordLattice& lattice) {
  lattice.Clear();
  memo.UseFor(dictionary);
  // FindPrefix, and GetTags when its entry is the word itself, as much as
  // the lattice needs of them.
  TagFreq tags[kMaxWordTags];
  auto look_up = [&](const char* text, size_t length, PrefixWalk& walk) {
    const PrefixLookup found = dictionary.LookUpLonger(text, length, walk, tags, kMaxWordTags);
    PrefixMemo::Answer answer;
    answer.found = found.entry != nullptr;
    answer.is_word = found.is_word;
    if (found.is_word) {
      const int n = found.tag_count;
      int64_t total = 0;
      for (int t = 0; t < n; ++t) total += tags[t].frequency;
      answer.cost = UnknownWordCost() - log_count(total);
      answer.tag = n == 1 ? tags[0].tag : 0;
      answer.entry_ref = found.entry_ref;
    }
    answer.low = walk.low;
    return answer;
  };
  const int count = atoms.count();
  const char* bytes = atoms.bytes();
  const uint32_t* offsets = atoms.offsets();
  // The dictionary takes a text with its terminator: the word's bytes are
  // copied here as far as a look-up needs them.
  char word[kMaxWordBytes + 1];
  PrefixMemo::Answer looked;  // an answer the memory does not keep
  for (int i = 0; i < count; ++i) {
    const char* text = bytes + offsets[i];
    size_t copied = 0;  // bytes of text in word
    auto look_up_word = [&](size_t length, PrefixWalk& walk) {
      std::memcpy(word + copied, text + copied, length - copied);
      word[length] = '\0';
      copied = length;
      return look_up(word, length, walk);
    };
    // The first eight bytes from text (AtomSpans::kReadAhead), for the keys;
    // a text found lies in the bucket of its first two bytes.
    const uint64_t head = LoadLittleEndian(text);
    const int bucket = static_cast<int>((head & 0xFF) - 0x40) * 192 + static_cast<int>((head >> 8 & 0xFF) - 0x40);
    const uint32_t start = offsets[i];
    PrefixWalk walk;
    for (int j = i + 1; j <= count; ++j) {
      // Each word extends the one before it, up to kMaxWordBytes (a word of
      // one atom never goes past it).
      const size_t length = offsets[j] - start;
      if (length > static_cast<size_t>(kMaxWordBytes)) break;
      const PrefixMemo::Answer* answer;
      if (length >= PrefixMemo::kShortest && length <= PrefixMemo::kLongest) {
        const uint64_t key = head & kKeyMasks[length];
        answer = memo.Find(key, length);
        if (answer != nullptr) {
          // A walk after a text of one byte has no bucket (LookUpLonger).
          walk = PrefixWalk{length >= 2 ? bucket : -1, answer->low};
        } else {
          looked = look_up_word(length, walk);
          memo.Keep(key, length, looked);
          answer = &looked;
        }
      } else {
        looked = look_up_word(length, walk);
        answer = &looked;
      }
      const bool stop =
          !answer->found || (answer->is_word && IsPeriodAfterNumber(atoms, i, std::string_view(text, length)));
      const bool is_word = !stop && answer->is_word;
      // The atom's own edge goes in first, unless a word of that one atom
      // stands in its place; the words from i follow it in ascending end
      // order, so each is appended at the end of the lattice.
      if (j == i + 1 && !is_word) AddAtomEdge(lattice, static_cast<uint32_t>(i), atoms.char_class(i));
      if (stop) break;
      if (is_word) {
        lattice.AppendEdge(static_cast<uint32_t>(i), static_cast<uint32_t>(j), answer->cost, answer->tag,
                           answer->entry_ref);
      }
    }
  }
}

}  // namespace quillet

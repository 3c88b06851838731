/*
 * Walks the candidate's words from item 1 to the first empty text or the item limit, and appends a
 * record for each word or joined run. At each word two joins are tried, a doubled character and
 * then A + AB; a word that fits neither goes out alone. A join steps the index over the words it
 * took, so no word is put out twice.
 */
#include "lexora/result_builder.h"

#include <cstring>
#include <string_view>

namespace quillet {
namespace {

// Only the low 16 bits of an item's tag count. kTagNone has first letter 0 and so passes none of
// the letter tests below.
char FirstLetter(int32_t tag) { return TagFirst(static_cast<PosTag>(tag)); }
char SecondLetter(int32_t tag) { return TagSecond(static_cast<PosTag>(tag)); }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Mean of docFreq values, rounded toward zero, without 32-bit overflow.
int32_t Mean(int64_t sum, int64_t count) { return static_cast<int32_t>(sum / count); }

// Tag of a word standing alone: "u?" becomes "u", "ss" becomes "nx".
PosTag NormalisedTag(int32_t tag) {
  // "un" (0x756E) becomes 0x7500. kTagNone (0x0075) has its 'u' in the low byte and is returned
  // unchanged.
  if (FirstLetter(tag) == 'u' && SecondLetter(tag) != '\0') return kTagAuxiliary;
  if (tag == kTagLetters) return kTagLatin;
  return static_cast<PosTag>(tag);
}

int64_t InputOffset(const PieceOrigin& origin, const WordItem& first) {
  // With base 100 and first_mapped 2, a word at piece byte 5 gets 105, and one at byte 0 gets
  // kNoInputOffset.
  return first.offset >= origin.first_mapped ? origin.base + first.offset : kNoInputOffset;
}

}  // namespace

void BuildResults(const CandidateResult& candidate, const LexDictionary& dictionary,
                  ResultList& results, StemMemo& stems, DocFreqMemo& doc_freqs,
                  const PieceOrigin& origin) {
  auto doc_freq = [&](const char* word, int32_t tag, int32_t entry_ref) {
    return doc_freqs.DocFreqAt(dictionary, word, tag, entry_ref);
  };
  const WordItem* words = candidate.words;
  char joined[3 * (kMaxWordBytes + 1)];
  char stemmed[kMaxWordBytes + 1];
  for (int i = 1; i < kMaxResultItems && words[i].text[0] != '\0'; ++i) {
    const WordItem& a = words[i];
    const size_t a_length = a.length;
    const WordItem* b = i + 1 < kMaxResultItems ? &words[i + 1] : nullptr;
    // Length 0 for an absent neighbour fails both join tests before b is read.
    const size_t b_length = b != nullptr ? b->length : 0;

    if (a_length == 2 && b_length == 2 && std::memcmp(a.text, b->text, 2) == 0) {
      // AA, and AAB when a noun follows a verb reduplication.
      const bool verb = FirstLetter(a.tag) == 'v' || FirstLetter(b->tag) == 'v';
      const bool noun = FirstLetter(a.tag) == 'n' || FirstLetter(b->tag) == 'n';
      // One verb is enough, and it wins over a noun: v with n gives v. A pair with neither becomes
      // u, whatever its own tags were.
      PosTag tag = verb ? kTagVerb : (noun ? kTagNoun : kTagAuxiliary);
      int32_t value = Mean(static_cast<int64_t>(doc_freq(a.text, a.tag, a.entry_ref)) +
                               doc_freq(b->text, b->tag, b->entry_ref), 2);
      std::memcpy(joined, a.text, 2);
      std::memcpy(joined + 2, b->text, 2);
      size_t length = 4;
      ++i;
      const WordItem* c = i + 1 < kMaxResultItems ? &words[i + 1] : nullptr;
      if (c != nullptr && c->length == 2 && tag == kTagVerb &&
          FirstLetter(c->tag) == 'n') {
        ++i;
        std::memcpy(joined + length, c->text, 2);
        length += 2;
        // The pair's mean, already rounded, weighs as two words: values 3 and 4 give 3, then a
        // noun of 5 gives (5 + 2 * 3) / 3 = 3.
        value = Mean(static_cast<int64_t>(doc_freq(c->text, c->tag, c->entry_ref)) + 2 * int64_t{value}, 3);
      }
      results.Append(std::string_view(joined, length), tag, value, InputOffset(origin, a));
      continue;
    }
    // Only a's tag opens this join, but a verb tag on b still turns an adjective a into a verb
    // result.
    if (a_length == 2 && b_length == 4 && std::memcmp(a.text, b->text, 2) == 0 &&
        (FirstLetter(a.tag) == 'v' || FirstLetter(a.tag) == 'a')) {
      // A + AB.
      const PosTag tag =
          (FirstLetter(a.tag) == 'v' || FirstLetter(b->tag) == 'v') ? kTagVerb : kTagAdjective;
      const int32_t value = Mean(static_cast<int64_t>(doc_freq(a.text, a.tag, a.entry_ref)) +
                                     doc_freq(b->text, b->tag, b->entry_ref), 2);
      std::memcpy(joined, a.text, 2);
      std::memcpy(joined + 2, b->text, 4);
      results.Append(std::string_view(joined, 6), tag, value, InputOffset(origin, a));
      ++i;
      continue;
    }
    // A word standing alone: its value through the stemmed copy. The stemmer
    // leaves a word alone unless it begins with an ASCII letter.
    const PosTag tag = NormalisedTag(a.tag);
    const char* key = a.text;
    int32_t entry_ref = a.entry_ref;
    if (IsAsciiLetter(a.text[0])) {
      // The extra byte is the terminator, which the stemmer needs because it gets no length. The
      // copy keeps a.text whole for the record.
      std::memcpy(stemmed, a.text, a_length + 1);
      stems.Stem(stemmed);
      key = stemmed;
      entry_ref = kNoEntry;  // the stem is another text
    }
    // The record carries the word as written; the stem serves only the look-up. That look-up asks
    // with the normalised tag, while the joins above ask with each word's own tag.
    results.Append(std::string_view(a.text, a_length), tag, doc_freq(key, tag, entry_ref),
                   InputOffset(origin, a));
  }
}

}  // namespace quillet

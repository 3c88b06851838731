// CWord: the statistics of one distinct word of a document. Owned by CAllWords;
// lists and sentences refer to it by address until CAllWords::Reset.
#ifndef QUILLET_SUMMARIZER_WORDS_WORD_H_
#define QUILLET_SUMMARIZER_WORDS_WORD_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "summarizer/reading/format_kind.h"
#include "summarizer/words/my_str.h"

namespace quillet {

class CSentence;

// The CMyStr base holds the key: "word/tag" while the document is read (the
// word part of an "/nx" key stemmed), the bare word text after the tag split.
class CWord : public CMyStr {
 public:
  static constexpr int kTagBytes = 10;     // tag with its "/" and a terminator
  static constexpr const char* kTermTag = "/term";  // the tag of a multi-word term

  CWord() = default;
  ~CWord() = default;

  // A kind below kFormatBody raises that format counter (16 bits, wraps as
  // such); kFormatBody or above raises count. A negative kind is ignored.
  void AddOccurrence(int32_t kind);

  // The size of a sentence record, the unit of the sentence list's distances.
  static constexpr uint64_t kSentenceRecordBytes = 48;

  // Appends `sentence` unless it is already listed (by identity). Sentences are
  // registered in document order, so only the last entry needs checking.
  // The sentence is not read (any address will do).
  void AddSentence(CSentence* sentence);
  // Every sentence that contains the word, each once, in the order first seen.
  // Decoded on the first call; the vector stays valid, and keeps growing with
  // AddSentence, until the word is destroyed or ForgetDecodedSentences.
  const std::vector<CSentence*>& Sentences() const;
  // Frees the vector that Sentences() decoded (a later call decodes it anew);
  // references to it become invalid. For a caller done with a long list.
  void ForgetDecodedSentences() const { sentences_.reset(); }
  // Frees the compact list's spare room (AddSentence may grow it again),
  // unless the list's block would take as much memory after as before.
  void TrimSentenceList();

  // The tag with its leading "/" ("/n", "/nx", "/term"); "" before the split.
  const char* Tag() const { return tag_; }
  // Copies at most kTagBytes - 1 bytes of `tag` (null gives "").
  void SetTag(const char* tag);
  // Whether the tag is the literal `tag`: its bytes and terminator compared
  // at once, with no call (the tag field always holds kTagBytes bytes).
  template <size_t N>
  bool TagIs(const char (&tag)[N]) const {
    static_assert(N <= kTagBytes);
    return std::memcmp(tag_, tag, N) == 0;
  }
  bool IsTerm() const;

  // Record fields, as read and written by the keyword and abstract stages.
  uint32_t count = 0;           // occurrences (a term: its own count)
  int32_t value = 0;            // analyzer value (docFreq) of the latest occurrence
  uint32_t lastPosition = 0;    // 0: none yet
  uint32_t firstPosition = 0;   // 0: none yet
  double weight = 0.0;          // keyword weight; 0.0 unless accepted as a keyword
  uint16_t formats[kCountedFormatKinds] = {};  // occurrences inside each format kind
  CMyStr surface;               // the word as last written, without its tag
  double termBase = 0.0;        // a term only; 0.0 for ordinary words
  // Set by CAllWords: the document's word table and this word's number in
  // it (compact word lists keep numbers). Null for a word made elsewhere.
  const std::vector<CWord*>* table = nullptr;
  uint32_t number = 0;

 private:
  char tag_[kTagBytes] = {};
  // The sentence list, kept small while the document is read: each address
  // as its difference from the one before, 7 bits a byte. Sentence records
  // lie side by side in their blocks (SentenceBlocks), so a difference is
  // mostly a whole number of records forward, kept as that number (an even
  // code): a byte for the next 63 sentences, two for the next 8191. Any
  // other difference follows the odd code 1, zigzagged, in bytes.
  void PushCode(uint64_t code);            // 7 bits a byte, low bits first
  uint64_t ReadCode(size_t& i) const;      // the code at byte i; i moves past it
  std::vector<uint8_t> sentenceCodes_;
  CSentence* lastSentence_ = nullptr;
  uint32_t sentenceCount_ = 0;
  mutable std::unique_ptr<std::vector<CSentence*>> sentences_;  // decoded on demand
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_WORDS_WORD_H_

// CAllSentences: the document's sentences in document order, with the abstract
// selection and the writer of the title and abstract blocks.
// Owns every sentence; single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_SENTENCES_ALL_SENTENCES_H_
#define QUILLET_SUMMARIZER_SENTENCES_ALL_SENTENCES_H_

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "quillet/summary.h"
#include "summarizer/sentences/sentence.h"
#include "summarizer/sentences/sentence_blocks.h"
#include "summarizer/sentences/sentence_store.h"

namespace quillet {

class CStopWords;
class CWordList;

// Outcome of SelectAbstract.
struct AbstractSelection {
  // False: skipped, no abstract heading is written.
  bool ran = false;
  // The chosen sentence texts in document order. Each points at a sentence's
  // own text and stays valid until the list is cleared.
  std::vector<const char*> texts;
  // Their numbers in document order as read, from 0 (a dropped title
  // sentence counts).
  std::vector<uint32_t> indices;
  // The score of each sentence (the title sentence dropped, the lead's
  // doubled) when the ranking by scores ran: always in the design's mode,
  // in the default mode only when the prose choice found nothing.
  std::vector<double> scores;
};

class CAllSentences {
 public:
  CAllSentences();
  virtual ~CAllSentences();
  CAllSentences(const CAllSentences&) = delete;
  CAllSentences& operator=(const CAllSentences&) = delete;

  // Appends one sentence made of `text` and `words`. `text` is the caller's
  // writable NUL-terminated buffer (may be null); its trailing ASCII and
  // ideographic spaces are overwritten with NUL in place, leading ideographic
  // spaces are skipped, and the sentence keeps its own copy of the rest. A null,
  // empty or blank text adds nothing. Every word of the list records the new
  // sentence (CWord::AddSentence). On return `words` is always null: the list
  // has moved into the sentence or has been destroyed. `code_markup`: the text
  // was read mostly inside code markup (CSentence::InCodeMarkup).
  void AddSentence(char* text, CWordList*& words, bool code_markup = false);

  // Destroys every sentence with its word list; the list is empty afterwards.
  // Throws std::bad_alloc (the empty list takes its first block anew).
  void Clear();

  // The stop words the default mode's abstract consults (not owned; may be
  // null; must outlive the list).
  void SetStopWords(const CStopWords* stop_words) { stop_words_ = stop_words; }

  // The sentences in document order, held by value: a sentence keeps its
  // address until it is destroyed. The container is valid until the next
  // AddSentence, Clear or SelectAbstract (which may drop the first sentence).
  const SentenceDeque& Sentences() const { return *sentences_; }
  size_t Size() const { return sentences_->size(); }

  // Scores the sentences, completes their final punctuation, drops the title
  // sentence and chooses the abstract: candidates above the average score
  // within maxLength bytes and a quota of trunc(N * ratio) + 1 (so up to
  // quota + 1 accepted), then topped up in rank order to minLength bytes, even
  // past maxLength. Skipped (nothing changed) unless 0 < ratio <= 1 and the
  // list is not empty; skipped too when only the title sentence was there.
  // A sentence without word entries scores 0 and keeps its text.
  // default_mode (off in the design's): the same length rules, but the
  // candidates are prose sentences chosen by keywords, place and how little
  // they repeat the sentences already chosen (ChooseProseSentences); and the
  // abstract is never empty: when no candidate is accepted, the best-ranked
  // sentence (or the best-scored one) is the abstract, cut at a character
  // boundary to maxLength bytes and ended by "…" when it holds 2 * maxLength
  // bytes or more.
  AbstractSelection SelectAbstract(double ratio, int32_t maxLength, int32_t minLength,
                                   bool default_mode = false);

  // Writes the title block ("\r\n\r\n" "标题：" "\r\n" and `title`, which may be
  // null) and, unless the selection is skipped, the abstract block (heading and
  // the chosen texts back to back). A null `out` writes nothing and leaves the
  // list untouched. Write errors are ignored; the stream is neither flushed
  // nor closed.
  void WriteAbstract(std::FILE* out, double ratio, int32_t maxLength, int32_t minLength,
                     const char* title);
  // What WriteAbstract writes, as strings: the title block to *title_block,
  // the abstract block (or nothing) to *abstract_block, and the chosen
  // sentences to *sentences.
  void MakeAbstract(double ratio, int32_t maxLength, int32_t minLength, const char* title,
                    std::string* title_block, std::string* abstract_block,
                    std::vector<api::AbstractSentence>* sentences, bool default_mode = false);

 private:
  // The sentences' texts and compacted word entries; declared first, so
  // that it outlives the sentences that refer into it.
  CSentenceStore store_;
  // A deque adds and drops at the ends without moving the others, and holds
  // its records in blocks, here side by side in the chunks of blocks_ (made
  // anew, after its sentences are gone, by Clear).
  SentenceBlocks blocks_;
  std::optional<SentenceDeque> sentences_;
  // Destroys every sentence, from the head, as the list is walked.
  void DestroySentences();
  const CStopWords* stop_words_ = nullptr;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_SENTENCES_ALL_SENTENCES_H_

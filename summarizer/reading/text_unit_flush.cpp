// Ending a text unit: its runs are analysed into words, which are counted
// under the format kinds of their run, and its text becomes one sentence.
#include <cstring>
#include <memory>

#include "summarizer/pipeline/c_parser.h"
#include "summarizer/reading/format_kind.h"
#include "summarizer/reading/text_unit.h"
#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"

namespace quillet {
namespace {


// A unit holding link text passes only when it ends like a sentence:
// 。 … ？ ； ！ or . ! ?
bool EndsWithSentenceMark(const char* text, int32_t length) {
  const auto* end = reinterpret_cast<const unsigned char*>(text) + length;
  const unsigned char a = end[-2], b = end[-1];
  if ((a == 0xA1 && (b == 0xA3 || b == 0xAD)) || (a == 0xA3 && (b == 0xBF || b == 0xBB || b == 0xA1))) {
    return true;
  }
  return b == '.' || b == '!' || b == '?';
}

// Analyses one run's bytes and records each word with the run's kinds.
void AnalyseRun(CParser& parser, char* run_text, const CFormatStack& formats, bool indented,
                CWordList& words) {
  WordAnalyzer& segmenter = parser.Segmenter();
  segmenter.Run(run_text);
  int16_t tag = 0;
  int32_t value = 0;
  for (const char* result = segmenter.GetNextRet(&tag, &value); result != nullptr && *result != '\0';
       result = segmenter.GetNextRet(&tag, &value)) {
    CWord* word = parser.Words().AddWord(result);
    word->value = value;
    for (int32_t i = formats.TopIndex(); i >= 0; --i) {
      int32_t kind = 0;
      formats.Get(i, &kind);
      word->AddOccurrence(kind);
    }
    if (indented) word->AddOccurrence(kFormatIndent);
    const uint32_t gap = parser.Words().NotePosition(word);
    words.Add(word, static_cast<int32_t>(gap));
  }
}

}  // namespace

void CTextUnit::Flush(CParser& parser, const CFormatStack& stack) {
  MarkRun(stack);
  const bool wordless = IsWordless();
  bool passes = !(prev_wordless_ && wordless);
  if (!data_) passes = false;  // a unit without a buffer holds nothing
  if (passes) data_[length_] = '\0';
  if (passes && link_count_ > 0 && length_ > 1) passes = EndsWithSentenceMark(data_.get(), length_);
  if (passes && length_ > 0) {
    // The sentence keeps the text as read; analysis lowercases the unit in place.
    auto copy = std::make_unique<char[]>(length_ + 1);
    std::memcpy(copy.get(), data_.get(), length_ + 1);
    CWordList* words = new CWordList;
    for (int32_t i = 0; i < runs_.Size(); ++i) {
      const int32_t start = runs_[i].start;
      const int32_t end = i + 1 < runs_.Size() ? runs_[i + 1].start : length_;
      const char saved = data_[end];
      data_[end] = '\0';
      AnalyseRun(parser, data_.get() + start, *runs_[i].formats, indent_ > 1, *words);
      data_[end] = saved;
    }
    parser.Sentences().AddSentence(copy.get(), words, /*code_markup=*/2 * static_cast<int64_t>(code_bytes_) >= length_);
  }
  Reset(wordless);
}

}  // namespace quillet

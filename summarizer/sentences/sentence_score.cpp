#include "summarizer/sentences/sentence_score.h"

#include <cstring>

#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"

namespace quillet {

double CWordList::Score(SentenceEnding* ending) const {
  SentenceEnding end = SentenceEnding::kPunctuated;
  double sum = 0.0;
  for (int32_t i = Head(); i != kNone; i = Next(i)) {
    const CWord* word = Entry(i).word;
    if (Next(i) != kNone) {
      sum += word->weight;
      continue;
    }
    const char* tag = word->Tag();
    if (std::strcmp(tag, "/w") == 0) {
      end = SentenceEnding::kPunctuated;
    } else {
      // A term (the default mode's) ends as its last part does.
      const bool western_term = std::strcmp(tag, CWord::kTermTag) == 0 && word->Length() > 0 &&
                                static_cast<unsigned char>(word->Text()[word->Length() - 1]) < 0x80;
      end = std::strcmp(tag, "/nx") == 0 || std::strcmp(tag, "/m") == 0 || western_term
                ? SentenceEnding::kWestern
                : SentenceEnding::kChinese;
      sum += word->weight;
    }
  }
  if (ending != nullptr) *ending = end;
  return sum;
}

bool IsBoilerplate(const char* text) {
  if (text == nullptr) return false;
  auto has = [text](const char* phrase) { return std::strstr(text, phrase) != nullptr; };
  // GBK phrases, tested in this order.
  return has("\xB6\xCC\xD0\xC5\xC4\xDA\xC8\xDD\xA3\xBA") ||                 // short-message content:
         (has("\xD6\xD0\xCE\xC4\xD7\xEE\xB6\xE0") && has("\xD7\xD6")) ||  // at most ... Chinese characters
         has("\xB0\xE6\xC8\xA8\xBE\xF9\xCA\xF4") ||                         // copyright belongs to
         has("\xCD\xF8\xC2\xE7\xB0\xE6\xC8\xA8") ||                         // online copyright
         has("\xCA\xDA\xC8\xA8\xB7\xB6\xCE\xA7\xC4\xDA\xCA\xB9\xD3\xC3") ||  // use within the licence
         has("\xCE\xA5\xB7\xB4\xC9\xCF\xCA\xF6\xC9\xF9\xC3\xF7\xD5\xDF") ||  // who breaks the notice
         has("\xCB\xE6\xCA\xB1\xBF\xC9\xD2\xD4\xC3\xE2\xB7\xD1\xD6\xC2\xB5\xE7");  // free call any time
}

}  // namespace quillet

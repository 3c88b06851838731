// CAllSentences::SelectAbstract: scoring, ranking and choice of the abstract.
#include <algorithm>
#include <cmath>
#include <string>

#include "summarizer/sentences/all_sentences.h"
#include "summarizer/sentences/candidate_ranking.h"
#include "summarizer/sentences/prose_choice.h"
#include "summarizer/sentences/sentence_score.h"
#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"

namespace quillet {
namespace {

constexpr char kChineseFullStop[] = "\xA1\xA3";
constexpr char kWesternFullStop[] = ".";
constexpr char kEllipsis[] = "\xA1\xAD";  // …

// Bytes of the longest run of whole GBK characters at the start of text that
// fits in `bytes`.
size_t CharacterPrefix(const char* text, size_t bytes) {
  size_t length = 0;
  while (text[length] != '\0') {
    const bool wide = static_cast<unsigned char>(text[length]) >= 0x80 && text[length + 1] != '\0';
    const size_t next = length + (wide ? 2 : 1);
    if (next > bytes) break;
    length = next;
  }
  return length;
}

bool HasEntries(const CSentence& sentence) {
  return sentence.Words() != nullptr && !sentence.Words()->Empty();
}

bool HasTwoEntries(const CSentence& sentence) {
  if (!HasEntries(sentence)) return false;
  const CWordList& words = *sentence.Words();
  return words.Next(words.Head()) != CWordList::kNone;
}

// The title of an HTML document is its first text unit: its first word was
// counted inside the title.
bool IsTitleSentence(const CSentence& sentence) {
  if (!HasEntries(sentence)) return false;
  const CWord* first = sentence.Words()->Entry(sentence.Words()->Head()).word;
  return first != nullptr && first->formats[kFormatTitle] != 0;
}

// The score of a sentence's word entries (0 without any), and how it ends.
double EntriesScore(const CSentence& sentence, SentenceEnding* ending) {
  *ending = SentenceEnding::kPunctuated;
  return HasEntries(sentence) ? sentence.Words()->Score(ending) : 0.0;
}

// The score of a sentence: its entries', 0 for boilerplate. After the final
// punctuation is completed it is still the same: a full stop at the end
// cannot complete a boilerplate phrase, none of which ends in a byte of one.
double SentenceScore(const CSentence& sentence, double entries) {
  return IsBoilerplate(sentence.Text()) ? 0.0 : entries;
}

// Completes the final punctuation of a sentence that ends as `ending`, the
// longer text taken from the sentences' store.
void CompletePunctuation(CSentence& sentence, SentenceEnding ending, CSentenceStore& store) {
  if (ending == SentenceEnding::kPunctuated) return;
  std::string text(sentence.Text(), static_cast<size_t>(sentence.Length()));
  text += ending == SentenceEnding::kChinese ? kChineseFullStop : kWesternFullStop;
  sentence.UseText(store.CopyText(text.data(), text.size()), static_cast<int32_t>(text.size()));
}

}  // namespace

AbstractSelection CAllSentences::SelectAbstract(double ratio, int32_t maxLength, int32_t minLength,
                                                bool default_mode) {
  SentenceDeque& records = *sentences_;
  AbstractSelection outcome;
  if (!(ratio > 0.0 && ratio <= 1.0) || records.empty()) return outcome;
  uint32_t first_index = 0;
  if (IsTitleSentence(records.front())) {
    records.pop_front();
    first_index = 1;
  }
  if (records.empty()) return outcome;
  outcome.ran = true;

  // The scores are kept apart from the sentences, and in the default mode,
  // where the prose choice mostly decides without them, only when it does not.
  std::vector<double>& scores = outcome.scores;
  if (!default_mode) scores.reserve(records.size());
  SentenceEnding ending;
  for (CSentence& sentence : records) {
    const double entries = EntriesScore(sentence, &ending);
    if (!default_mode) scores.push_back(SentenceScore(sentence, entries));
    CompletePunctuation(sentence, ending, store_);
  }
  if (!default_mode) scores.front() *= 2;  // the lead

  const double sentences = static_cast<double>(records.size());
  const int64_t quota = static_cast<int64_t>(std::trunc(sentences * ratio)) + 1;

  // The one sentence that stands in when nothing fits, cut to the budget when long.
  auto stand_in = [&](uint32_t best) {
    CSentence& sentence = records[best];
    if (sentence.Length() >= 2 * static_cast<int64_t>(maxLength)) {
      std::string text(sentence.Text(), CharacterPrefix(sentence.Text(), static_cast<size_t>(maxLength)));
      text += kEllipsis;
      sentence.Set(text.c_str(), static_cast<int32_t>(text.size()));
    }
    outcome.texts.push_back(sentence.Text());
    outcome.indices.push_back(best + first_index);
  };

  if (default_mode) {
    const ProseChoice choice = ChooseProseSentences(
        records, AbstractBudget{.quota = quota, .max_length = maxLength, .min_length = minLength}, stop_words_);
    for (uint32_t i : choice.chosen) {
      outcome.texts.push_back(records[i].Text());
      outcome.indices.push_back(i + first_index);
    }
    if (!choice.chosen.empty()) return outcome;
    if (choice.stand_in >= 0) {
      stand_in(static_cast<uint32_t>(choice.stand_in));
      return outcome;
    }
    scores.reserve(records.size());
    for (const CSentence& sentence : records) {
      scores.push_back(SentenceScore(sentence, EntriesScore(sentence, &ending)));
    }
    scores.front() *= 2;  // the lead
  }

  // Made only now: the prose choice, which mostly decides, needs none of it.
  std::vector<RankingOffer> offers;
  offers.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const CSentence& sentence = records[i];
    offers.push_back({.text = sentence.Text(),
                      .score = scores[i],
                      .length = sentence.Length(),
                      .enough_words = HasTwoEntries(sentence)});
  }
  RankingResult ranking = RankCandidates(offers);
  const double average = ranking.count > 0 ? ranking.sum / ranking.count : 0.0;

  // Greedy walk: up to quota + 1 candidates above the average within maxLength.
  std::vector<uint32_t> chosen;  // offer indices
  int64_t accepted = 0;
  int64_t length = 0;
  size_t next = 0;
  const std::vector<uint32_t>& ranked = ranking.ranked;
  while (accepted <= quota && next < ranked.size()) {
    const uint32_t i = ranked[next++];
    if (length + offers[i].length <= maxLength && offers[i].score > average) {
      chosen.push_back(i);
      ++accepted;
      length += offers[i].length;
    }
  }
  if (accepted == 0) {
    if (!default_mode) return outcome;
    // The best-scored sentence stands in.
    uint32_t best = 0;
    if (!ranked.empty()) {
      best = ranked.front();
    } else {
      for (uint32_t i = 1; i < offers.size(); ++i) {
        if (offers[i].score > offers[best].score) best = i;
      }
    }
    stand_in(best);
    return outcome;
  }
  // Top-up in rank order to minLength, whatever the score and past maxLength.
  while (length < minLength && next < ranked.size()) {
    const uint32_t i = ranked[next++];
    chosen.push_back(i);
    length += offers[i].length;
  }
  std::sort(chosen.begin(), chosen.end());  // document order
  outcome.texts.reserve(chosen.size());
  outcome.indices.reserve(chosen.size());
  for (uint32_t i : chosen) {
    outcome.texts.push_back(offers[i].text);
    outcome.indices.push_back(i + first_index);
  }
  return outcome;
}

}  // namespace quillet

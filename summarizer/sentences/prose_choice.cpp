#include "summarizer/sentences/prose_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "summarizer/sentences/code_text.h"
#include "summarizer/sentences/sentence_score.h"
#include "summarizer/words/stop_words.h"
#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"

namespace quillet {
namespace {

// A sentence's score: its keyword weight, relative to the best sentence's,
// plus kPlaceWeight / (1 + place), as news puts the gist first; less
// kRepeatWeight times its largest word-overlap cosine with a chosen sentence.
// From kRepeatCut on the sentence says again what a chosen one says and is
// left out.
constexpr double kPlaceWeight = 1.0;
constexpr double kRepeatWeight = 1.5;
constexpr float kRepeatCut = 0.8f;

// Tags of words that carry no content of their own.
bool IsFunctionTag(const char* tag) {
  static constexpr const char* kTags[] = {"/w", "/u", "/p", "/c", "/r", "/d", "/y", "/e", "/q", "/m", "/o", "/k", "/h"};
  for (const char* t : kTags) {
    if (std::strcmp(tag, t) == 0) return true;
  }
  return false;
}

// A heading: a few words the document did not end with a mark (the
// abstract completes it). It names a subject; it does not say anything.
bool IsHeading(const CWordList& words) {
  constexpr int32_t kLongestHeading = 8;  // word entries
  if (words.Size() >= kLongestHeading) return false;
  int32_t last = words.Head();
  for (int32_t i = last; i != CWordList::kNone; i = words.Next(i)) last = i;
  const CWord* word = words.Entry(last).word;
  return word != nullptr && std::strcmp(word->Tag(), "/w") != 0;
}

struct Candidate {
  uint32_t index = 0;      // in the sentence list
  int32_t length = 0;
  double base = 0.0;       // relevance and place, before redundancy
  float norm = 0.0f;       // square root of the number of content words
  float overlap = 0.0f;    // largest cosine with a chosen sentence; kTaken once chosen
  static constexpr float kTaken = 2.0f;
  bool Taken() const { return overlap == kTaken; }
  double Score() const { return base - kRepeatWeight * overlap; }
};
// 24 bytes: every sentence of a large document may be a candidate.
static_assert(sizeof(Candidate) == 24);

// The distinct content words of a sentence's list, in address order.
template <typename IsContent>
void ContentWords(const CWordList& words, IsContent is_content, std::vector<const CWord*>* out) {
  out->clear();
  for (const CWordEntry& entry : words) {
    if (is_content(entry.word)) out->push_back(entry.word);
  }
  std::sort(out->begin(), out->end());
  out->erase(std::unique(out->begin(), out->end()), out->end());
}

// A sentence's position in the list, found by its address. The list keeps
// its sentences in runs side by side in memory (a deque's blocks): the runs,
// sorted by address, take far less room than an entry a sentence would.
class SentencePositions {
 public:
  explicit SentencePositions(const std::deque<CSentence>& sentences) {
    for (uint32_t i = 0; i < sentences.size(); ++i) {
      const uintptr_t address = reinterpret_cast<uintptr_t>(&sentences[i]);
      if (!runs_.empty() && address == runs_.back().start + runs_.back().length * sizeof(CSentence)) {
        ++runs_.back().length;
      } else {
        runs_.push_back({address, i, 1});
      }
    }
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
  }

  // The position of the sentence at `sentence`; -1 when none of the list's
  // sentences lies there (as the dropped title sentence).
  int64_t Find(const CSentence* sentence) const {
    const uintptr_t address = reinterpret_cast<uintptr_t>(sentence);
    auto it = std::upper_bound(runs_.begin(), runs_.end(), address,
                               [](uintptr_t a, const Run& run) { return a < run.start; });
    if (it == runs_.begin()) return -1;
    --it;
    const uintptr_t offset = address - it->start;
    if (offset % sizeof(CSentence) != 0 || offset / sizeof(CSentence) >= it->length) return -1;
    return int64_t{it->first} + static_cast<int64_t>(offset / sizeof(CSentence));
  }

 private:
  struct Run {
    uintptr_t start;
    uint32_t first;   // position of the run's first sentence
    uint32_t length;  // sentences
  };
  std::vector<Run> runs_;
};

}  // namespace

ProseChoice ChooseProseSentences(const std::deque<CSentence>& sentences, const AbstractBudget& budget,
                                 const CStopWords* stop_words) {
  auto judge = [&](const CWord* word) {
    if (word->weight > 0) return true;
    if (IsFunctionTag(word->Tag()) || word->Length() < 2) return false;
    return stop_words == nullptr || !stop_words->IsStopWord(word->Text());
  };
  // Judged once a word: by its number in the document's word table (the
  // table of the first numbered word met).
  const std::vector<CWord*>* table = nullptr;
  std::vector<int8_t> judged;  // by word number: 1 content, 0 not, -1 not yet judged
  auto is_content = [&](const CWord* word) {
    if (word == nullptr) return false;
    if (word->table == nullptr || (table != nullptr && word->table != table)) return judge(word);
    table = word->table;
    const size_t n = word->number;
    if (n >= judged.size()) judged.resize(std::max(n + 1, table->size()), -1);
    if (judged[n] < 0) judged[n] = judge(word) ? 1 : 0;
    return judged[n] == 1;
  };

  // Candidates, prose first; code only when there is no prose.
  // Room for every sentence at once: most are candidates, and doubling
  // capacity would leave up to half the room unused at the peak.
  std::vector<Candidate> candidates;
  candidates.reserve(sentences.size());
  std::vector<const CWord*> content;
  for (int pass = 0; pass < 2 && candidates.empty(); ++pass) {
    for (uint32_t i = 0; i < sentences.size(); ++i) {
      const CSentence& s = sentences[i];
      const CWordList* words = s.Words();
      if (words == nullptr || words->Size() < 2) continue;
      if (IsBoilerplate(s.Text())) continue;
      const std::string_view text(s.Text(), static_cast<size_t>(s.Length()));
      if (pass == 0 && (s.InCodeMarkup() || ReadsAsCode(text) || IsHeading(*words))) continue;
      ContentWords(*words, is_content, &content);
      Candidate c;
      c.index = i;
      c.length = s.Length();
      for (const CWord* w : content) c.base += std::max(w->weight, 0.0);  // each keyword once
      c.norm = std::sqrt(static_cast<float>(content.size()));
      candidates.push_back(c);
    }
  }
  ProseChoice result;
  if (candidates.empty()) return result;
  double top = 0.0;
  for (const Candidate& c : candidates) top = std::max(top, c.base);
  for (Candidate& c : candidates) {
    const double relevance = top > 0 ? c.base / top : 0.0;
    c.base = relevance + kPlaceWeight / (1.0 + c.index);
  }

  // A chosen sentence raises the overlap of the candidates that share its
  // words, found through each word's own sentence list.
  // Candidates by their sentence's address (a word's list may also hold the
  // dropped title sentence, which is then not found), through its position:
  // candidates stand in the order of their positions.
  const SentencePositions positions(sentences);
  auto candidate_at = [&](const CSentence* s) -> int64_t {
    const int64_t position = positions.Find(s);
    if (position < 0) return -1;
    auto it = std::lower_bound(candidates.begin(), candidates.end(), static_cast<uint32_t>(position),
                               [](const Candidate& c, uint32_t p) { return c.index < p; });
    return it != candidates.end() && it->index == position ? it - candidates.begin() : -1;
  };
  std::unordered_map<uint32_t, float> shared;  // candidate -> content words shared with the chosen one
  std::vector<uint32_t>& chosen = result.chosen;
  auto take = [&](uint32_t k) {
    Candidate& c = candidates[k];
    c.overlap = Candidate::kTaken;
    chosen.push_back(c.index);
    ContentWords(*sentences[c.index].Words(), is_content, &content);
    for (const CWord* w : content) {
      for (const CSentence* s : w->Sentences()) {
        const int64_t j = candidate_at(s);
        if (j >= 0 && !candidates[static_cast<size_t>(j)].Taken()) shared[static_cast<uint32_t>(j)] += 1.0f;
      }
      w->ForgetDecodedSentences();  // a frequent word's list is long: decoded again if needed
    }
    for (const auto& [j, count] : shared) {
      const float denominator = candidates[j].norm * c.norm;
      if (denominator > 0) candidates[j].overlap = std::max(candidates[j].overlap, std::min(1.0f, count / denominator));
    }
    shared.clear();
  };

  // Lazy greedy: scores only fall as sentences are chosen, so a candidate
  // whose fresh score still leads the queue is the best one.
  using Entry = std::pair<double, uint32_t>;  // score when queued, candidate
  auto by_score = [&](const Entry& a, const Entry& b) {
    return a.first < b.first || (a.first == b.first && candidates[a.second].index > candidates[b.second].index);
  };
  std::vector<Entry> queue;
  queue.reserve(candidates.size());
  auto fill_queue = [&] {
    queue.clear();
    for (uint32_t k = 0; k < candidates.size(); ++k) {
      if (!candidates[k].Taken()) queue.emplace_back(candidates[k].Score(), k);
    }
    std::make_heap(queue.begin(), queue.end(), by_score);
  };
  // The best candidate not longer than `room`; -1 when none. Candidates too
  // long leave the queue.
  auto next_best = [&](int64_t room) -> int64_t {
    while (!queue.empty()) {
      std::pop_heap(queue.begin(), queue.end(), by_score);
      Entry top_entry = queue.back();
      queue.pop_back();
      const Candidate& c = candidates[top_entry.second];
      if (c.Taken() || c.length > room || c.overlap >= kRepeatCut) continue;
      const double fresh = c.Score();
      if (!queue.empty() && fresh < top_entry.first && by_score({fresh, top_entry.second}, queue.front())) {
        queue.emplace_back(fresh, top_entry.second);
        std::push_heap(queue.begin(), queue.end(), by_score);
        continue;
      }
      return top_entry.second;
    }
    return -1;
  };

  fill_queue();
  int64_t length = 0;
  int64_t accepted = 0;
  while (accepted <= budget.quota) {
    const int64_t k = next_best(static_cast<int64_t>(budget.max_length) - length);
    if (k < 0) break;
    take(static_cast<uint32_t>(k));
    ++accepted;
    length += candidates[k].length;
  }
  if (accepted == 0) {  // nothing fits: the best candidate stands in
    uint32_t best = 0;
    for (uint32_t k = 1; k < candidates.size(); ++k) {
      if (candidates[k].base > candidates[best].base) best = k;
    }
    result.stand_in = candidates[best].index;
    return result;
  }
  fill_queue();  // the top-up may pass max_length
  while (length < budget.min_length) {
    const int64_t k = next_best(INT64_MAX);
    if (k < 0) break;
    take(static_cast<uint32_t>(k));
    length += candidates[k].length;
  }
  std::sort(chosen.begin(), chosen.end());
  return result;
}

}  // namespace quillet

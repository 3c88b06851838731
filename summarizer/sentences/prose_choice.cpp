#include "summarizer/sentences/prose_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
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

// A sentence's part in the choice, kept for each sentence by its position
// (most sentences are candidates). Its exact score is worked out again from
// its words when it is needed (few are); the bound is enough for the rest.
struct Candidate {
  static constexpr float kOut = 2.0f;
  // Relevance and place, before redundancy, rounded up to a float (the sum
  // of the keyword weights, rounded up, until `top` is known).
  float base_bound = 0.0f;
  float norm = 0.0f;      // square root of the number of content words
  float overlap = kOut;   // largest cosine with a chosen sentence; kOut once chosen, or for no candidate
  bool Out() const { return overlap == kOut; }
  // Not below the score: every step rounds as the exact score's does, from
  // a value not below its own.
  double ScoreBound() const { return static_cast<double>(base_bound) - kRepeatWeight * overlap; }
};
// 12 bytes: one for each sentence of a large document.
static_assert(sizeof(Candidate) == 12);

// A candidate waiting to be chosen, by a bound of its score: in the queue,
// which starts with every candidate, a float (8 bytes a candidate); set
// aside, its exact score.
struct Queued {
  float bound;
  uint32_t candidate;
};
static_assert(sizeof(Queued) == 8);
struct Fallen {
  double bound;
  uint32_t candidate;
};

// The least float not below `x`.
float FloatAbove(double x) {
  const float f = static_cast<float>(x);
  return f < x ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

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
  explicit SentencePositions(const SentenceDeque& sentences) {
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

ProseChoice ChooseProseSentences(const SentenceDeque& sentences, const AbstractBudget& budget,
                                 const CStopWords* stop_words, size_t queue_room) {
  queue_room = std::max<size_t>(queue_room, 1);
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
  std::vector<Candidate> candidates(sentences.size());
  uint32_t count = 0;
  std::vector<const CWord*> content;
  // The sum of the weights of a sentence's keywords, each once.
  auto keyword_sum = [&](const CWordList& words) {
    ContentWords(words, is_content, &content);
    double sum = 0.0;
    for (const CWord* w : content) sum += std::max(w->weight, 0.0);
    return sum;
  };
  double top = 0.0;
  for (int pass = 0; pass < 2 && count == 0; ++pass) {
    for (uint32_t i = 0; i < sentences.size(); ++i) {
      const CSentence& s = sentences[i];
      const CWordList* words = s.Words();
      if (words == nullptr || words->Size() < 2) continue;
      if (IsBoilerplate(s.Text())) continue;
      const std::string_view text(s.Text(), static_cast<size_t>(s.Length()));
      if (pass == 0 && (s.InCodeMarkup() || ReadsAsCode(text) || IsHeading(*words))) continue;
      const double sum = keyword_sum(*words);
      Candidate& c = candidates[i];
      c.base_bound = FloatAbove(sum);
      c.norm = std::sqrt(static_cast<float>(content.size()));
      c.overlap = 0.0f;
      top = std::max(top, sum);
      ++count;
    }
  }
  ProseChoice result;
  if (count == 0) return result;
  auto base = [&](uint32_t i, double sum) { return (top > 0 ? sum / top : 0.0) + kPlaceWeight / (1.0 + i); };
  for (uint32_t i = 0; i < candidates.size(); ++i) {
    Candidate& c = candidates[i];
    if (!c.Out()) c.base_bound = FloatAbove(base(i, c.base_bound));
  }
  auto exact_base = [&](uint32_t i) { return base(i, keyword_sum(*sentences[i].Words())); };
  auto score = [&](uint32_t i) { return exact_base(i) - kRepeatWeight * candidates[i].overlap; };

  // A chosen sentence raises the overlap of the candidates that share its
  // words, found through each word's own sentence list, by their addresses
  // (a word's list may also hold the dropped title sentence, not found).
  const SentencePositions positions(sentences);
  // While a choice is counted, the overlap of a candidate that shares content
  // words with it holds minus their number, and `sharing` its overlap before.
  struct Sharing {
    uint32_t candidate;
    float overlap;
  };
  std::vector<Sharing> sharing;
  std::vector<uint32_t>& chosen = result.chosen;
  auto take = [&](uint32_t k) {
    Candidate& c = candidates[k];
    c.overlap = Candidate::kOut;
    chosen.push_back(k);
    ContentWords(*sentences[k].Words(), is_content, &content);
    for (const CWord* w : content) {
      for (const CSentence* s : w->Sentences()) {
        const int64_t j = positions.Find(s);
        if (j < 0) continue;
        Candidate& other = candidates[static_cast<size_t>(j)];
        if (other.Out()) continue;
        if (other.overlap >= 0.0f) {
          sharing.push_back({static_cast<uint32_t>(j), other.overlap});
          other.overlap = 0.0f;
        }
        other.overlap -= 1.0f;
      }
      w->ForgetDecodedSentences();  // a frequent word's list is long: decoded again if needed
    }
    for (const Sharing& entry : sharing) {
      Candidate& other = candidates[entry.candidate];
      const float shared = -other.overlap;
      const float denominator = other.norm * c.norm;
      other.overlap = denominator > 0 ? std::max(entry.overlap, std::min(1.0f, shared / denominator)) : entry.overlap;
    }
    sharing.clear();
  };

  // Lazy greedy: scores only fall as sentences are chosen, so a candidate
  // whose fresh score leads every other one's bound is the best (ties: the
  // earlier sentence). A candidate waits in `queue`, by its score when queued
  // rounded up to a float, or, once another led it, in `fallen`, by its score
  // then; never in both. The queue takes the queue_room candidates that lead
  // the others not queued yet; those wait, all below `cut` (the last of the
  // queued), until the queue is empty and the fallen are below it, and then
  // the next of them are queued (see fill_queue).
  auto below = [](const auto& a, const auto& b) {
    return a.bound < b.bound || (a.bound == b.bound && a.candidate > b.candidate);
  };
  std::vector<Queued> queue;
  std::vector<Fallen> fallen;
  std::vector<bool> queued(candidates.size());  // in this round: in the queue or gone from it
  bool waiting = false;                          // candidates wait below cut
  Queued cut{};
  std::vector<Queued> incoming;  // the next to queue, the last of them first
  auto above = [&](const Queued& a, const Queued& b) { return below(b, a); };
  size_t room_now = queue_room;
  // Queues the next room_now candidates not longer than `room`; the longer
  // ones are passed over for the rest of the round (room only shrinks in a
  // round). Each fill in a round takes twice as many as the last, so that
  // few fills read through all the candidates.
  auto fill_queue = [&](int64_t room) {
    incoming.clear();
    waiting = false;
    for (uint32_t k = 0; k < candidates.size(); ++k) {
      if (candidates[k].Out() || queued[k]) continue;
      if (sentences[k].Length() > room) {
        queued[k] = true;
        continue;
      }
      const Queued entry{FloatAbove(candidates[k].ScoreBound()), k};
      if (incoming.size() < room_now) {
        incoming.push_back(entry);
        std::push_heap(incoming.begin(), incoming.end(), above);
        continue;
      }
      waiting = true;
      if (below(incoming.front(), entry)) {  // the last of the incoming makes room
        std::pop_heap(incoming.begin(), incoming.end(), above);
        incoming.back() = entry;
        std::push_heap(incoming.begin(), incoming.end(), above);
      }
    }
    if (waiting) cut = incoming.front();
    for (const Queued& entry : incoming) {
      queued[entry.candidate] = true;
      queue.push_back(entry);
      std::push_heap(queue.begin(), queue.end(), below);
    }
    room_now *= 2;
  };
  auto start_round = [&](int64_t room) {
    queue.clear();
    fallen.clear();
    std::fill(queued.begin(), queued.end(), false);
    room_now = queue_room;
    fill_queue(room);
  };
  auto beaten = [&](const Fallen& entry) {
    return (!queue.empty() && below(entry, queue.front())) || (!fallen.empty() && below(entry, fallen.front())) ||
           (waiting && below(entry, cut));
  };
  // The best candidate not longer than `room`; -1 when none. Candidates too
  // long leave the heaps.
  auto next_best = [&](int64_t room) -> int64_t {
    while (true) {
      // What is queued never falls below the cut, set when it was queued.
      if (queue.empty() && waiting && (fallen.empty() || below(fallen.front(), cut))) {
        fill_queue(room);  // the waiting lead now
        continue;
      }
      if (queue.empty() && fallen.empty()) return -1;
      uint32_t k;
      if (!queue.empty() && (fallen.empty() || !below(queue.front(), fallen.front()))) {
        std::pop_heap(queue.begin(), queue.end(), below);
        k = queue.back().candidate;
        queue.pop_back();
      } else {
        std::pop_heap(fallen.begin(), fallen.end(), below);
        k = fallen.back().candidate;
        fallen.pop_back();
      }
      const Candidate& c = candidates[k];
      if (c.Out() || c.overlap >= kRepeatCut || sentences[k].Length() > room) continue;
      const Fallen fresh{score(k), k};
      if (beaten(fresh)) {
        fallen.push_back(fresh);
        std::push_heap(fallen.begin(), fallen.end(), below);
        continue;
      }
      return k;
    }
  };

  start_round(budget.max_length);
  int64_t length = 0;
  int64_t accepted = 0;
  while (accepted <= budget.quota) {
    const int64_t k = next_best(static_cast<int64_t>(budget.max_length) - length);
    if (k < 0) break;
    take(static_cast<uint32_t>(k));
    ++accepted;
    length += sentences[k].Length();
  }
  if (accepted == 0) {  // nothing fits: the best candidate stands in (none chosen: all are in)
    uint32_t best = 0;
    while (candidates[best].Out()) ++best;
    double best_base = exact_base(best);
    for (uint32_t k = best + 1; k < candidates.size(); ++k) {
      // A bound below the best base cannot pass it.
      if (candidates[k].Out() || static_cast<double>(candidates[k].base_bound) < best_base) continue;
      const double b = exact_base(k);
      if (b > best_base) {
        best = k;
        best_base = b;
      }
    }
    result.stand_in = best;
    return result;
  }
  start_round(INT64_MAX);  // the top-up may pass max_length
  while (length < budget.min_length) {
    const int64_t k = next_best(INT64_MAX);
    if (k < 0) break;
    take(static_cast<uint32_t>(k));
    length += sentences[k].Length();
  }
  std::sort(chosen.begin(), chosen.end());
  return result;
}

}  // namespace quillet

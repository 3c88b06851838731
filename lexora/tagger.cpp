#include "lexora/tagger.h"

#include <cmath>

#include "lexora/costs.h"
#include "lexora/pos_tag.h"

namespace quillet {

namespace {
constexpr int32_t kNoSlot = -1;
}  // namespace

PosTagger::Slot PosTagger::CertainSlot(const WordItem& word, const TagContextModel& model) {
  const int index = model.TagIndex(word.tag);
  const double cost = (word.cost - UnknownWordCost()) + model.TagCost(index);
  return Slot{word.tag, cost > 0.0 ? cost : 0.0, 0, 0, index};
}

void PosTagger::FillWord(Position& position, const WordItem& word,
                         const LexDictionary& dictionary, const TagContextModel& model) {
  position.has_text = true;
  position.word_tag = word.tag;
  int n = 0;
  const int32_t certain = word.tag;
  if (certain > 0) {
    position.slot[n++] = CertainSlot(word, model);
  } else if (certain == 0) {
    TagFreq tags[kMaxWordTags];
    const int count = dictionary.GetTagsAt(word.text, word.entry_ref, tags, kMaxWordTags);
    for (int t = 0; t < count; ++t) {
      const int index = model.TagIndex(tags[t].tag);
      position.slot[n++] = Slot{tags[t].tag, model.TagCost(index) - log_count_(tags[t].frequency),
                                0, tags[t].frequency, index};
    }
    // Without any pair the dictionary does not hold the word.
    if (n == 0) position.word_tag = kNoSlot;
  }
  if (n == 0) position.slot[n++] = Slot{kTagNone, 0.0, 0, 0, model.TagIndex(kTagNone)};
  position.slot[n].tag = kNoSlot;
  position.count = n;
}

int PosTagger::FillChunk(const CandidateResult& result, int c, const LexDictionary& dictionary,
                         const TagContextModel& model) {
  int p = 1;
  int q = c;
  int last;
  int next;
  for (;;) {
    if (result.words[q].text[0] == '\0') {  // the candidate is exhausted
      last = p - 1;
      next = -1;
      break;
    }
    if (p > kMaxChunkWords) {  // full: go on with the first word not placed
      last = p - 1;
      next = q;
      break;
    }
    FillWord(positions_[p], result.words[q], dictionary, model);
    if (positions_[p].count == 1) {  // a certain tag ends the chunk
      last = p;
      next = q + 1;
      break;
    }
    ++q;
    ++p;
  }
  if (positions_[last].count >= 2) {
    Position& sentinel = positions_[++last];
    sentinel.has_text = false;
    sentinel.word_tag = kNoSlot;
    sentinel.count = 1;
    sentinel.slot[0] = Slot{kSentinelTag, 0.0, 0, 0, model.TagIndex(kSentinelTag)};
    sentinel.slot[1].tag = kNoSlot;
  }
  used_ = last + 1;
  return next;
}

void PosTagger::Search(const TagContextModel& model) {
  for (int i = 1; i < used_; ++i) {
    const Position& before = positions_[i - 1];
    Position& here = positions_[i];
    for (int j = 0; j < here.count; ++j) {
      double best = 0.0;
      int best_k = 0;
      for (int k = 0; k < before.count; ++k) {
        const double x =
            model.TransitionCost(before.slot[k].index, here.slot[j].index) + before.slot[k].cost;
        if (k == 0 || x < best) {
          best = x;
          best_k = k;
        }
      }
      here.slot[j].back = best_k;
      here.slot[j].cost += best;
    }
  }
}

void PosTagger::Apply(CandidateResult& result, int c, const LexDictionary& dictionary) {
  const int last = used_ - 1;
  int current = 0;
  for (int i = last; i >= 1; --i) {
    if (positions_[i].has_text) chosen_[i] = positions_[i].slot[current].tag;
    current = positions_[i].slot[current].back;
  }
  chosen_[positions_[last].has_text ? last + 1 : last] = kNoSlot;
  for (int i = 1; chosen_[i] != kNoSlot; ++i) {
    WordItem& word = result.words[c + i - 1];
    word.tag = chosen_[i];
    if (word.cost > 0.0) word.cost = ChosenCost(positions_[i], word, dictionary);
  }
}

// A word held by the dictionary costs ln(2079997) - ln(F(word, tag) + 1).
// Answered from what the segmentation and GetTags already read, where that
// gives the very same value:
// - a word with a certain tag and a cost above 0 is a dictionary word with
//   that one tag, priced so already;
// - a word tagged from its GetTags pairs is held iff it has pairs, and its
//   count is the pair's when the chosen tag occurs once among all its pairs.
double PosTagger::ChosenCost(const Position& position, const WordItem& word,
                             const LexDictionary& dictionary) {
  if (position.word_tag > 0) return word.cost;
  if (position.word_tag == kNoSlot) return word.cost;  // not in the dictionary
  if (position.word_tag == 0 && position.count < kMaxWordTags) {
    int found = -1;
    for (int t = 0; t < position.count; ++t) {
      if (position.slot[t].tag != word.tag) continue;
      if (found >= 0) {
        found = -1;
        break;
      }
      found = t;
    }
    if (found >= 0) return UnknownWordCost() - log_count_(position.slot[found].frequency);
  }
  if (!dictionary.Contains(word.text, kAnyTag)) return word.cost;
  return UnknownWordCost() - log_count_(dictionary.Frequency(word.text, word.tag));
}

void PosTagger::TagResult(CandidateResult& result, const LexDictionary& dictionary,
                          const TagContextModel& model) {
  Position& start = positions_[0];
  start.has_text = false;
  start.count = 1;
  start.slot[0] = Slot{kContextStartTag, 0.0, 0, 0, model.TagIndex(kContextStartTag)};
  start.slot[1].tag = kNoSlot;
  used_ = 1;
  int c = 0;
  // The context of the next word, kept here while words of a certain tag
  // follow one another (each cost adds to the one before, a chain that
  // memory would lengthen), and written back for a chunk.
  Slot context = start.slot[0];
  while (c != -1 && c < kMaxResultItems && result.words[c].text[0] != '\0') {
    // A word of a certain tag is a chunk of its own (FillChunk, FillWord),
    // which takes its transition from the context: its tag stays, its cost
    // stays (ChosenCost gives it back), and it becomes the context. Most
    // words are such, worked out here without the chunk's tables.
    if (result.words[c].tag > 0) {
      Slot slot = CertainSlot(result.words[c], model);
      slot.cost += model.TransitionCost(context.index, slot.index) + context.cost;
      context = slot;
      ++c;
      continue;
    }
    start.slot[0] = context;
    const int next = FillChunk(result, c, dictionary, model);
    if (used_ == 2 && positions_[1].count == 1) {
      // One word of a certain tag: the search and the walk back, in short.
      Slot& slot = positions_[1].slot[0];
      const double step = model.TransitionCost(start.slot[0].index, slot.index) + start.slot[0].cost;
      slot.back = 0;
      slot.cost += step;
      WordItem& word = result.words[c];
      word.tag = slot.tag;
      if (word.cost > 0.0) word.cost = ChosenCost(positions_[1], word, dictionary);
    } else {
      Search(model);
      Apply(result, c, dictionary);
    }
    // The chunk's last position is the context of the next one.
    const Slot carried = positions_[used_ - 1].slot[0];
    start.has_text = false;
    start.count = 1;
    context = Slot{carried.tag, carried.cost, 0, 0, carried.index};
    start.slot[1].tag = kNoSlot;
    used_ = 1;
    c = next;
  }
  start.slot[0] = context;
}

double PosTagger::ScoreResult(const CandidateResult& result, const TagContextModel& model) const {
  double score = 0.0;
  int index = result.words[0].text[0] != '\0' ? model.TagIndex(result.words[0].tag) : 0;
  for (int i = 0; i < kMaxResultItems && result.words[i].text[0] != '\0'; ++i) {
    const WordItem& word = result.words[i];
    score += word.cost;
    if (i + 1 < kMaxResultItems && result.words[i + 1].text[0] != '\0') {
      const int next = model.TagIndex(result.words[i + 1].tag);
      score += model.ScoreTransition(index, next) - model.TagCost(index);
      index = next;
    }
  }
  return score;
}

}  // namespace quillet

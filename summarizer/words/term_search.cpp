// The multi-word term search of keyword list 1 (switched on by SetTermSearch;
// off in Parser). Runs of two or three adjacent words that recur in the head
// word's sentences become one "/term" word, spliced into those sentences
// (runs of Latin words alone are the English phrase search's).
#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "summarizer/sentences/sentence.h"
#include "summarizer/words/all_words.h"
#include "summarizer/words/mut_word_list.h"
#include "summarizer/words/stop_words.h"
#include "summarizer/words/word.h"

namespace quillet {

namespace {

constexpr int kLongestRun = 3;
constexpr double kCohesion = 0.6;

template <size_t... N>
bool HasTag(const CWord* word, const char (&... tags)[N]) {
  return (word->TagIs(tags) || ...);
}

bool IsLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsTerm(const CWord* word) { return word->TagIs("/term"); }

// The first of numbers[i..size) whose mark is `serial`; kNone if none.
template <typename Number>
int32_t FirstMarked(const Number* numbers, int32_t i, int32_t size, const uint32_t* marks, uint32_t serial) {
  for (; i < size; ++i) {
    if (marks[numbers[i]] == serial) return i;
  }
  return CWordList::kNone;
}

// Whether the word's written form ends (or begins) with a Latin letter.
bool EndsLatin(const CWord* word) {
  if (word->TagIs("/nx")) return true;
  return IsTerm(word) && word->Length() > 0 && IsLatinLetter(word->Text()[word->Length() - 1]);
}
bool BeginsLatin(const CWord* word) {
  if (word->TagIs("/nx")) return true;
  return IsTerm(word) && IsLatinLetter(word->Text()[0]);
}

// n / (a + b - n) above the cohesion threshold; a denominator of 0 or less rejects.
bool Coheres(int64_t n, int64_t a, int64_t b) {
  const int64_t denominator = a + b - n;
  return denominator > 0 && static_cast<double>(n) / static_cast<double>(denominator) > kCohesion;
}

class TermSearch {
 public:
  TermSearch(CAllWords* words, const CStopWords* stopWords, uint32_t minCount, const CWordList& candidates)
      : words_(words), stopWords_(stopWords), minCount_(minCount) {
    for (const CWordEntry& entry : candidates) {
      if (entry.word != nullptr) TextId(entry.word);
    }
  }

  bool Heads(const CWord* word) const {
    return word->count >= minCount_ &&
           !HasTag(word, "/q", "/u", "/y", "/w", "/e", "/c", "/p", "/r", "/m", "/d") && word->Length() >= 2;
  }

  // Every sentence of the head's list, every entry with the head's text.
  void Search(CWord* head) {
    const std::vector<CSentence*>& sentences = head->Sentences();
    const int32_t headText = TextId(head);
    head_ = head;
    headWords_ = sameText_[static_cast<size_t>(headText)];
    MarkHeadWords();
    sentences_ = &sentences;
    repeatsSentence_ = -1;
    CountPlaces(0);
    for (size_t s = 0; s < sentences.size(); ++s) {
      // Every run tried below is counted for this sentence. Until a term is
      // formed here the runs to try are those counted, with their words as
      // counted, and a run counted too rarely is passed over: most sentences
      // are not read again. Then the changed list is scanned.
      if (!MayHoldTerm(s)) {
        ForgetPlaces(s);
        continue;
      }
      CWord* term = nullptr;
      int32_t i = CWordList::kNone;
      for (uint32_t h = headRanges_[s].first; h < headRanges_[s].second && term == nullptr; ++h) {
        const PlaceHead place = placeHeads_[h];  // a copy: a splice adds places
        if (!CountedOften(place)) continue;
        CWord* parts[kLongestRun] = {place.words[0], place.words[1], place.words[2]};
        term = TryRun(sentences, s, parts, place.words[2] != nullptr ? 3 : 2, &place);
        i = place.entry;
      }
      CWordList* list = term != nullptr ? sentences[s]->Words() : nullptr;
      while (term != nullptr) {
        // Splice kept the counts of the sentences it changed; a sentence that
        // stands twice in the head's list needs them all counted again.
        if (RepeatsSentence()) CountPlaces(s);
        from_ = s;
        otherPlaces_.clear();
        // Go on after the new entry; should an overlapping earlier match have
        // taken this entry, look through the sentence again.
        i = FindHead(*list, list->Entry(i).word == term ? list->Next(i) : list->Head());
        for (term = nullptr; i != CWordList::kNone && term == nullptr;) {
          CWord* parts[kLongestRun] = {};
          int available = 0;
          for (int32_t e = i; e != CWordList::kNone && available < kLongestRun; e = list->Next(e)) {
            parts[available++] = list->Entry(e).word;
          }
          term = available >= 2 ? TryRun(sentences, s, parts, available) : nullptr;
          if (term == nullptr) i = FindHead(*list, list->Next(i));
        }
      }
      ForgetPlaces(s);  // later look-ups start after this sentence
    }
  }

 private:
  // The records with the head's text (the head, and the same text under other
  // tags, as known when the head's search began): marked by their numbers in
  // the word table, the others (not in it) listed.
  void MarkHeadWords() {
    ++headSerial_;
    headOthers_.clear();
    for (const CWord* word : headWords_) {
      if (table_ != nullptr && word->table == table_) {
        const size_t n = word->number;
        if (n >= headMark_.size()) headMark_.resize(std::max(n + 1, table_->size()), 0);
        headMark_[n] = headSerial_;
      } else {
        headOthers_.push_back(word);
      }
    }
  }
  bool IsHeadNumber(uint32_t n) const { return n < headMark_.size() && headMark_[n] == headSerial_; }
  bool HasHeadText(const CWord* word) const {
    if (word == nullptr) return false;
    if (table_ != nullptr && word->table == table_) return IsHeadNumber(word->number);
    return std::find(headOthers_.begin(), headOthers_.end(), word) != headOthers_.end();
  }

  // The first entry from entry i on (in list order) with the head's text;
  // kNone if none. A compacted list is scanned by its word numbers.
  int32_t FindHead(const CWordList& list, int32_t i) {
    if (i == CWordList::kNone) return CWordList::kNone;
    const std::vector<CWord*>* table = nullptr;
    if (CWordList::NumberSpan numbers; list.WordNumbers(&numbers, &table) && table == table_) {
      // Every number of the list is below the table's size.
      if (headMark_.size() < table_->size()) headMark_.resize(table_->size(), 0);
      return numbers.narrow != nullptr ? FirstMarked(numbers.narrow, i, list.Size(), headMark_.data(), headSerial_)
                                       : FirstMarked(numbers.wide, i, list.Size(), headMark_.data(), headSerial_);
    }
    for (; i != CWordList::kNone; i = list.Next(i)) {
      if (HasHeadText(list.Entry(i).word)) return i;
    }
    return CWordList::kNone;
  }

  // TextId of the word of entry e.
  int32_t TextIdAt(const CWordList& list, int32_t e) {
    const std::vector<CWord*>* table = nullptr;
    if (CWordList::NumberSpan numbers; list.WordNumbers(&numbers, &table) && table == table_) {
      return TextIdOfNumber(numbers[static_cast<size_t>(e)]);
    }
    return TextId(list.Entry(e).word);
  }
  // TextId of word n of table_.
  int32_t TextIdOfNumber(uint32_t n) {
    if (n < textOf_.size() && textOf_[n] != kNoText) return textOf_[n];
    return TextId((*table_)[n]);
  }

  struct Key {
    const CWord* first;
    int32_t second;
    int32_t third;  // -1 for two words
    auto operator<=>(const Key&) const = default;
  };
  // No key number: KeyNumber's answer for a key not counted when it may not
  // add one, and a place's three-word key where the sentence ends first.
  static constexpr uint32_t kNoKey = UINT32_MAX;

  // An entry with the head's text that has a next entry: the words of the
  // runs it leads (the third null when the sentence ends first), and their
  // key numbers.
  struct PlaceHead {
    CWord* words[kLongestRun];
    int32_t entry;
    uint32_t two;
    uint32_t three;  // kNoKey without a third word
  };

  struct KeyTail {
    int32_t second;
    int32_t third;
    bool operator==(const KeyTail&) const = default;
  };

  // One number per distinct word text (terms included), given to a record
  // when first asked for: kept by the record's number in the document's word
  // table (the table of the first record asked for), other records in an
  // open-addressed table by address.
  int32_t TextId(const CWord* word) {
    if (table_ != nullptr && word->table == table_) {
      const size_t n = word->number;
      if (n < textOf_.size() && textOf_[n] != kNoText) return textOf_[n];
    }
    return NewTextIdOf(word);
  }

  [[gnu::noinline]] int32_t NewTextIdOf(const CWord* word) {
    if (word->table != nullptr && (table_ == nullptr || word->table == table_)) {
      table_ = word->table;
      const size_t n = word->number;
      if (n >= textOf_.size()) textOf_.resize(std::max(n + 1, table_->size()), kNoText);
      if (textOf_[n] == kNoText) textOf_[n] = NewTextId(word);
      return textOf_[n];
    }
    if (2 * (idCount_ + 1) > ids_.size()) Grow();
    const size_t mask = ids_.size() - 1;
    size_t i = (reinterpret_cast<uintptr_t>(word) >> 4) * 0x9E3779B97F4A7C15u >> 20 & mask;
    for (; ids_[i].word != nullptr; i = (i + 1) & mask) {
      if (ids_[i].word == word) return ids_[i].id;
    }
    ids_[i] = {word, NewTextId(word)};
    ++idCount_;
    return ids_[i].id;
  }

  int32_t NewTextId(const CWord* word) {
    const auto [text, added] = textIds_.try_emplace(word->Text(), static_cast<int32_t>(textIds_.size()));
    if (added) sameText_.emplace_back();
    sameText_[static_cast<size_t>(text->second)].push_back(word);
    return text->second;
  }

  void Grow() {
    std::vector<IdSlot> old(std::max<size_t>(1024, 2 * ids_.size()));
    old.swap(ids_);
    const size_t mask = ids_.size() - 1;
    for (const IdSlot& slot : old) {
      if (slot.word == nullptr) continue;
      size_t i = (reinterpret_cast<uintptr_t>(slot.word) >> 4) * 0x9E3779B97F4A7C15u >> 20 & mask;
      while (ids_[i].word != nullptr) i = (i + 1) & mask;
      ids_[i] = slot;
    }
  }

  // Counts the runs that begin with the head's text (two and three words) in
  // the head's sentences from position `from` on; other runs are looked up
  // when asked for.
  void CountPlaces(size_t from) {
    from_ = from;
    otherPlaces_.clear();
    ++generation_;
    keyCount_ = 0;
    counts_.clear();
    keyTails_.clear();
    placeKeys_.clear();
    placeRanges_.assign(sentences_->size(), {0, 0});
    placeHeads_.clear();
    headRanges_.assign(sentences_->size(), {0, 0});
    for (size_t s = from; s < sentences_->size(); ++s) {
      ReadAhead(s, sentences_->size(), Same);
      RecordPlaces(s);
    }
  }

  // The sentences lie far apart in a large document, and a walk over them
  // waits on memory unless it asks for each some steps before reading it: its
  // record first, then its entries once the record is in. Called at each step
  // `index` of a walk of `length` steps; `at` gives the sentence position of a step.
  static constexpr size_t kAhead = 8;
  static size_t Same(size_t index) { return index; }
  template <typename At>
  void ReadAhead(size_t index, size_t length, At at) const {
    const std::vector<CSentence*>& sentences = *sentences_;
    if (index + 2 * kAhead < length) sentences[at(index + 2 * kAhead)]->Prefetch();
    if (index + kAhead < length) sentences[at(index + kAhead)]->PrefetchWords();
  }

  // Adds the runs led by the head's text in the sentence at position s to
  // the counts, and keeps their keys to take them off again.
  void RecordPlaces(size_t s) {
    const uint32_t begin = static_cast<uint32_t>(placeKeys_.size());
    const uint32_t headsBegin = static_cast<uint32_t>(placeHeads_.size());
    const CWordList* list = (*sentences_)[s]->Words();
    if (list != nullptr) {
      for (int32_t i = FindHead(*list, list->Head()); i != CWordList::kNone; i = FindHead(*list, list->Next(i))) {
        const int32_t j = list->Next(i);
        if (j == CWordList::kNone) break;
        CWord* word = list->Entry(i).word;
        const int32_t second = TextIdAt(*list, j);
        const int32_t k = list->Next(j);
        PlaceHead place{{word, list->Entry(j).word, k != CWordList::kNone ? list->Entry(k).word : nullptr},
                        i, AddPlace({word, second, -1}), kNoKey};
        if (k != CWordList::kNone) place.three = AddPlace({word, second, TextIdAt(*list, k)});
        placeHeads_.push_back(place);
      }
    }
    placeRanges_[s] = {begin, static_cast<uint32_t>(placeKeys_.size())};
    headRanges_[s] = {headsBegin, static_cast<uint32_t>(placeHeads_.size())};
  }

  uint32_t AddPlace(const Key& key) {
    const uint32_t id = KeyNumber(key, true);
    ++counts_[id];
    placeKeys_.push_back(id);
    return id;
  }

  // Whether either run counted at the place (of two words, and of three when
  // the sentence holds three) is counted often enough to become a term.
  bool CountedOften(const PlaceHead& place) const {
    const int64_t least = static_cast<int64_t>(minCount_);
    return counts_[place.two] >= least || (place.three != kNoKey && counts_[place.three] >= least);
  }

  // Whether a run led by the head's text in the sentence at position s is
  // counted often enough to become a term.
  bool MayHoldTerm(size_t s) const {
    const auto [begin, end] = placeRanges_[s];
    for (uint32_t p = begin; p < end; ++p) {
      if (static_cast<int64_t>(counts_[placeKeys_[p]]) >= static_cast<int64_t>(minCount_)) return true;
    }
    return false;
  }

  // Whether a run with the head's text first and then `tail` is counted for
  // the sentence at position s.
  bool CountsRun(size_t s, const KeyTail& tail) const {
    const auto [begin, end] = placeRanges_[s];
    for (uint32_t p = begin; p < end; ++p) {
      if (keyTails_[placeKeys_[p]] == tail) return true;
    }
    return false;
  }

  // Takes the sentence at position s off the counts.
  void ForgetPlaces(size_t s) {
    auto& [begin, end] = placeRanges_[s];
    for (uint32_t p = begin; p < end; ++p) --counts_[placeKeys_[p]];
    begin = end;
  }

  static size_t KeyHash(const Key& key) {
    return static_cast<size_t>(((reinterpret_cast<uintptr_t>(key.first) >> 4) * 0x9E3779B97F4A7C15u) ^
                               (static_cast<uint64_t>(static_cast<uint32_t>(key.second)) * 0xC2B2AE3D27D4EB4Fu) ^
                               (static_cast<uint64_t>(static_cast<uint32_t>(key.third)) * 0x165667B19E3779F9u)) >>
           24;
  }

  // The number of a counted run's key; kNoKey when the key is new and `add` is false.
  uint32_t KeyNumber(const Key& key, bool add) {
    if (key.third == -1 && key.first == head_) return PairNumber(key.second, add);
    if (add && 2 * (keyCount_ + 1) > keySlots_.size()) GrowKeys();
    if (keySlots_.empty()) return kNoKey;
    const size_t mask = keySlots_.size() - 1;
    for (size_t i = KeyHash(key) & mask;; i = (i + 1) & mask) {
      KeySlot& slot = keySlots_[i];
      if (slot.generation != generation_) {
        if (!add) return kNoKey;
        slot = {key, NewKey(key), generation_};
        ++keyCount_;
        return slot.id;
      }
      if (slot.key == key) return slot.id;
    }
  }

  uint32_t NewKey(const Key& key) {
    counts_.push_back(0);
    keyTails_.push_back({key.second, key.third});
    return static_cast<uint32_t>(counts_.size() - 1);
  }

  // The commonest keys, two-word runs led by the head record itself, are
  // numbered in a table by the second word's text rather than hashed.
  uint32_t PairNumber(int32_t second, bool add) {
    const size_t text = static_cast<size_t>(second);
    if (text >= pairSlots_.size()) {
      if (!add) return kNoKey;
      pairSlots_.resize(std::max(text + 1, sameText_.size()));
    }
    PairSlot& slot = pairSlots_[text];
    if (slot.generation != generation_) {
      if (!add) return kNoKey;
      slot = {generation_, NewKey({head_, second, -1})};
    }
    return slot.id;
  }

  void GrowKeys() {
    std::vector<KeySlot> old(std::max<size_t>(1024, 2 * keySlots_.size()));
    old.swap(keySlots_);
    const size_t mask = keySlots_.size() - 1;
    for (const KeySlot& slot : old) {
      if (slot.generation != generation_) continue;
      size_t i = KeyHash(slot.key) & mask;
      while (keySlots_[i].generation == generation_) i = (i + 1) & mask;
      keySlots_[i] = slot;
    }
  }

  // Whether a sentence stands more than once in the head's list (looked up once a head).
  bool RepeatsSentence() {
    if (repeatsSentence_ < 0) {
      sortedSentences_.assign(sentences_->begin(), sentences_->end());
      std::sort(sortedSentences_.begin(), sortedSentences_.end());
      repeatsSentence_ =
          std::adjacent_find(sortedSentences_.begin(), sortedSentences_.end()) != sortedSentences_.end() ? 1 : 0;
    }
    return repeatsSentence_ == 1;
  }

  // Occurrences in the current and later sentences: the first word with the
  // same text and tag (the same record), the others with the same texts.
  // REQUIRES: `from` is the position the search is at.
  int64_t Places(const Key& key, size_t from) {
    if (!HasHeadText(key.first)) {
      const std::vector<uint32_t>& at = OtherPlaces(key);
      return at.end() - std::lower_bound(at.begin(), at.end(), static_cast<uint32_t>(from));
    }
    const uint32_t id = KeyNumber(key, false);
    return id == kNoKey ? 0 : counts_[id];
  }

  // Sentences (one entry per place) of a two-word run not led by the head's text.
  const std::vector<uint32_t>& OtherPlaces(const Key& key) {
    auto [it, added] = otherPlaces_.try_emplace(key);
    if (!added) return it->second;
    for (size_t s = from_; s < sentences_->size(); ++s) {
      ReadAhead(s, sentences_->size(), Same);
      const CWordList* list = (*sentences_)[s]->Words();
      const int32_t head = list == nullptr ? CWordList::kNone : list->Head();
      if (head == CWordList::kNone) continue;
      const std::vector<CWord*>* table = nullptr;
      if (CWordList::NumberSpan numbers; list->WordNumbers(&numbers, &table) && table == table_) {
        // A compacted list holds only records of table_: key.first is found by its number.
        if (key.first->table != table_) continue;
        const uint32_t first = key.first->number;
        const auto scan = [this, first, size = list->Size(), second = key.second, at = &it->second, s](const auto* number) {
          for (int32_t j = 1; j < size; ++j) {
            if (number[j - 1] == first && TextIdOfNumber(number[j]) == second) at->push_back(static_cast<uint32_t>(s));
          }
        };
        if (numbers.narrow != nullptr) {
          scan(numbers.narrow);
        } else {
          scan(numbers.wide);
        }
        continue;
      }
      const CWord* word = list->Entry(head).word;
      for (int32_t j = list->Next(head); j != CWordList::kNone; j = list->Next(j)) {
        const CWord* next = list->Entry(j).word;
        if (word == key.first && TextId(next) == key.second) it->second.push_back(static_cast<uint32_t>(s));
        word = next;
      }
    }
    return it->second;
  }

  std::string Join(CWord* const* parts, int length) const {
    std::string text = parts[0]->surface.Text();
    for (int k = 1; k < length; ++k) {
      if (EndsLatin(parts[k - 1]) && BeginsLatin(parts[k])) text += ' ';
      text += parts[k]->surface.Text();
    }
    return text;
  }

  // The longest acceptable run from entry i, formed and spliced; null if none.
  // `place`, when given, is the counted place the run starts at, whose key
  // numbers spare the look-ups.
  CWord* TryRun(const std::vector<CSentence*>& sentences, size_t s, CWord* const* parts, int available,
                const PlaceHead* place = nullptr) {
    for (int length = available; length >= 2; --length) {
      // The count first: it needs no word record, and most runs fail it.
      const int32_t second = TextId(parts[1]);
      const int32_t third = length == 3 ? TextId(parts[2]) : -1;
      const int64_t n = place != nullptr ? counts_[length == 3 ? place->three : place->two]
                                         : Places({parts[0], second, third}, s);
      if (n < static_cast<int64_t>(minCount_)) continue;
      if (HoldsPunctuation(parts, length)) continue;  // a keyword never spans a mark
      if (AllLatin(parts, length)) continue;  // English runs are the phrase search's
      CWord* last = parts[length - 1];
      if (HasTag(last, "/c", "/p", "/d", "/f", "/u")) continue;
      if (IsStopText(last, length == 3 ? third : second)) continue;
      // Cohesion before the text: it turns nearly every run away, and needs
      // no string (both tests read and change nothing).
      if (!Accepted(parts, length, n, s, place)) continue;
      const std::string text = Join(parts, length);
      if (textIds_.count(text) != 0) continue;
      CWord* term = FormTerm(parts, length, static_cast<uint32_t>(n), text);
      Splice(sentences, s, parts, length, term);
      return term;
    }
    return nullptr;
  }

  // Whether the word's text is a stop word, looked up once a text.
  bool IsStopText(const CWord* word, int32_t text) {
    if (stopWords_ == nullptr) return false;
    const size_t i = static_cast<size_t>(text);
    if (i >= stopByText_.size()) stopByText_.resize(i + 1, kNotLookedUp);
    if (stopByText_[i] == kNotLookedUp) stopByText_[i] = stopWords_->IsStopWord(word->Text()) ? 1 : 0;
    return stopByText_[i] == 1;
  }

  static bool AllLatin(CWord* const* parts, int length) {
    for (int k = 0; k < length; ++k) {
      if (!BeginsLatin(parts[k]) || !EndsLatin(parts[k])) return false;
    }
    return true;
  }

  static bool HoldsPunctuation(CWord* const* parts, int length) {
    for (int k = 0; k < length; ++k) {
      if (parts[k]->TagIs("/w")) return true;
    }
    return false;
  }

  bool Accepted(CWord* const* parts, int length, int64_t n, size_t s, const PlaceHead* place) {
    if (n < static_cast<int64_t>(minCount_)) return false;
    if (parts[0]->TagIs("/nr")) return true;
    if (length == 2) return Coheres(n, parts[0]->count, parts[1]->count);
    const int32_t second = TextId(parts[1]);
    const int32_t third = TextId(parts[2]);
    const int64_t pair = place != nullptr ? counts_[place->two] : Places({parts[0], second, -1}, s);
    return Coheres(n, pair, parts[2]->count) &&
           Coheres(n, Places({parts[1], third, -1}, s), parts[0]->count);
  }

  CWord* FormTerm(CWord* const* parts, int length, uint32_t n, const std::string& text) {
    CWord* term = words_->AddWord(text.c_str());
    term->count = n;
    term->SetTag(CWord::kTermTag);
    int64_t values = 0;
    for (int k = 0; k < length; ++k) values += parts[k]->value;
    term->value = static_cast<int32_t>(values / length);
    for (int kind = 0; kind < kCountedFormatKinds; ++kind) {
      uint16_t least = parts[0]->formats[kind];
      for (int k = 1; k < length; ++k) least = std::min(least, parts[k]->formats[kind]);
      term->formats[kind] = least;
    }
    // A part that stands twice in the run loses n twice.
    for (int k = 0; k < length; ++k) {
      CWord* part = parts[k];
      part->count = part->count > n ? part->count - n : 0;
      if (part->formats[kFormatLinkText] > part->count) {
        part->formats[kFormatLinkText] = static_cast<uint16_t>(part->count);
      }
    }
    int64_t remaining = 0;
    for (int k = 0; k < length; ++k) remaining += parts[k]->count;
    term->termBase = n + static_cast<double>(remaining) / length;
    TextId(term);
    return term;
  }

  // Every run with the same texts in the current and later sentences becomes
  // one entry for the term.
  void Splice(const std::vector<CSentence*>& sentences, size_t from, CWord* const* parts, int length, CWord* term) {
    int32_t texts[kLongestRun];
    for (int k = 0; k < length; ++k) texts[k] = TextId(parts[k]);
    // A run with the head's text first is among the runs counted for its
    // sentence, so a sentence none of whose counted runs has the run's texts
    // is passed over unread. The counts serve while they are current: each
    // sentence counted once, and no record with the head's text that the
    // head's marks miss (one met for the first time during this search).
    const bool byCounts = !RepeatsSentence() && sameText_[static_cast<size_t>(texts[0])].size() == headWords_.size();
    const KeyTail wanted{texts[1], length == 3 ? texts[2] : -1};
    splicePositions_.clear();
    for (size_t s = from; s < sentences.size(); ++s) {
      if (!byCounts || CountsRun(s, wanted)) splicePositions_.push_back(static_cast<uint32_t>(s));
    }
    const auto at = [this](size_t index) { return size_t{splicePositions_[index]}; };
    for (size_t index = 0; index < splicePositions_.size(); ++index) {
      ReadAhead(index, splicePositions_.size(), at);
      const size_t s = splicePositions_[index];
      CWordList* list = sentences[s]->Words();
      if (list == nullptr) continue;
      bool changed = false;
      for (int32_t i = list->Head(); i != CWordList::kNone; i = list->Next(i)) {
        int k = 0;
        for (int32_t e = i; k < length && e != CWordList::kNone && TextIdAt(*list, e) == texts[k];
             e = list->Next(e)) {
          ++k;
        }
        if (k < length) continue;
        if (!changed) ForgetPlaces(s);
        changed = true;
        list->ReplaceRun(i, length, term, 0);
        term->AddSentence(sentences[s]);
      }
      if (changed) RecordPlaces(s);
    }
  }

  CAllWords* words_;
  const CStopWords* stopWords_;
  uint32_t minCount_;
  struct IdSlot {
    const CWord* word = nullptr;
    int32_t id = 0;
  };
  std::vector<IdSlot> ids_;
  size_t idCount_ = 0;
  const std::vector<CWord*>* table_ = nullptr;  // the document's word table
  static constexpr int32_t kNoText = -1;
  std::vector<int32_t> textOf_;  // by word number: the text's number, or kNoText
  std::vector<uint32_t> headMark_;  // by word number: headSerial_ for the head's records
  uint32_t headSerial_ = 0;
  std::vector<const CWord*> headOthers_;  // the head's records not in table_
  std::unordered_map<std::string, int32_t> textIds_;
  std::vector<std::vector<const CWord*>> sameText_;  // the records of each text
  static constexpr int8_t kNotLookedUp = -1;
  std::vector<int8_t> stopByText_;  // by text: 1 a stop word, 0 not, or kNotLookedUp
  // The counts of the runs led by the head's text in the sentences from the
  // search's position on, by key number; the key numbers in an open-addressed
  // table whose slots count only when of the current generation.
  struct KeySlot {
    Key key{};
    uint32_t id = 0;
    uint32_t generation = 0;
  };
  std::vector<KeySlot> keySlots_;
  struct PairSlot {
    uint32_t generation = 0;
    uint32_t id = 0;
  };
  std::vector<PairSlot> pairSlots_;  // by text: the keys of PairNumber
  const CWord* head_ = nullptr;      // the head of the search under way
  size_t keyCount_ = 0;
  uint32_t generation_ = 0;
  std::vector<int32_t> counts_;
  std::vector<KeyTail> keyTails_;          // by key number: the key's texts after the first
  std::vector<uint32_t> splicePositions_;  // the sentence positions a splice reads
  // The key numbers counted for each sentence position: placeKeys_[begin..end).
  std::vector<uint32_t> placeKeys_;
  std::vector<std::pair<uint32_t, uint32_t>> placeRanges_;
  // The entries with the head's text that have a next entry, in list order,
  // as counted for each sentence position: placeHeads_[begin..end).
  std::vector<PlaceHead> placeHeads_;
  std::vector<std::pair<uint32_t, uint32_t>> headRanges_;
  int repeatsSentence_ = -1;  // unknown, 0 or 1
  std::vector<const CSentence*> sortedSentences_;
  std::map<Key, std::vector<uint32_t>> otherPlaces_;
  const std::vector<CSentence*>* sentences_ = nullptr;
  size_t from_ = 0;
  std::vector<const CWord*> headWords_;
};

}  // namespace

void CMutWordList::SearchTerms() {
  if (words_ == nullptr) return;
  TermSearch search(words_, stopWords_, minCount_, *this);
  for (const CWordEntry& entry : *this) {
    if (entry.word != nullptr && search.Heads(entry.word)) {
      search.Search(entry.word);
      // Its decoded list served this search only: held to the end of the
      // document, such lists were a tenth of a summary's peak memory.
      entry.word->ForgetDecodedSentences();
    }
  }
}

}  // namespace quillet

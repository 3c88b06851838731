// English key phrases of keyword list 2 (the default mode): runs of content
// words between stop words and punctuation give candidate phrases of up to
// three units, weighed from their words' weights and their own count and
// ranked with the single words; a word is listed once, alone or in a phrase.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "stemmer/porter_stemmer.h"
#include "summarizer/sentences/all_sentences.h"
#include "summarizer/words/all_words.h"
#include "summarizer/words/mut_word_list.h"
#include "summarizer/words/stop_words.h"
#include "summarizer/words/word.h"

namespace quillet {

namespace {

constexpr int kLongestPhrase = 3;   // units (a hyphenated compound is one unit)
constexpr int kLongestCompound = 4;  // words of one compound
constexpr size_t kListed = 30;       // the keyword block shows at most 30 entries
constexpr size_t kShortestList = 10;  // phrases may fill a shorter list up to this

// Verbs and fillers of expository prose that the stop words leave out; a
// phrase never holds one standing alone (a compound may: "lattice-based"),
// nor an adverb (written "-ally", "-ously", ...).
constexpr const char* kProseWords[] = {
    "achieve", "apply",   "based",     "compare",     "conclude", "demonstrate", "describe", "develop",
    "discuss", "evaluate", "examine",  "explain",     "improve",  "increase",    "introduce", "investigate",
    "novel",   "perform", "present",   "propose",     "reduce",   "remain",      "report",   "require",
    "reveal",  "use",     "using"};

bool IsLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsLatinWord(const CWord* word) {
  return word->TagIs("/nx") && word->Length() > 0 && IsLatinLetter(word->Text()[0]);
}

bool IsHyphen(const CWord* word) {
  return word->TagIs("/w") && word->Length() == 1 && word->Text()[0] == '-';
}

// Whether the written form ends with one of `endings` and is longer than it.
bool WrittenEnds(const CWord* word, std::initializer_list<std::string_view> endings) {
  const std::string_view written(word->surface.Text(), static_cast<size_t>(word->surface.Length()));
  for (std::string_view ending : endings) {
    if (written.size() > ending.size() + 1 && written.ends_with(ending)) return true;
  }
  return false;
}

// The prose words as the word keys hold them (stemmed), made once.
const std::unordered_set<std::string>& ProseKeys() {
  static const std::unordered_set<std::string> keys = [] {
    std::unordered_set<std::string> out;
    for (const char* word : kProseWords) {
      std::string key = word;
      PorterStem(key.data());
      key.resize(std::strlen(key.c_str()));
      out.insert(key);
    }
    return out;
  }();
  return keys;
}

// One candidate phrase: its words in order (a null between units, none
// inside a compound), how often it occurs, and its weight.
struct Candidate {
  std::vector<CWord*> parts;
  uint32_t count = 0;
  double weight = 0.0;
};

class PhraseSearch {
 public:
  explicit PhraseSearch(const CStopWords* stopWords) : stopWords_(stopWords) {}

  // Every run of content units of every sentence.
  void Collect(const CAllSentences& sentences) {
    for (const CSentence& sentence : sentences.Sentences()) {
      const CWordList* list = sentence.Words();
      if (list == nullptr) continue;
      runSize_ = 0;
      unit_.clear();
      for (int32_t i = list->Head(); i != CWordList::kNone; i = list->Next(i)) {
        CWord* word = list->Entry(i).word;
        if (IsLatinWord(word)) {
          // A word not joined by a hyphen starts a unit; so does one behind
          // the longest compound.
          if (!afterHyphen_ || unit_.size() >= kLongestCompound) EndUnit();
          unit_.push_back(word);
          afterHyphen_ = false;
        } else if (IsHyphen(word) && !unit_.empty() && !afterHyphen_) {
          afterHyphen_ = true;
        } else {
          EndUnit();
          EndRun();
        }
      }
      EndUnit();
      EndRun();
    }
  }

  std::vector<Candidate>& Candidates() { return candidates_; }

  // Judged once a word: by its number in the document's word table (the
  // table of the first numbered word asked about), other words by address.
  bool IsContent(const CWord* word) {
    if (word->table != nullptr && (table_ == nullptr || word->table == table_)) {
      table_ = word->table;
      const size_t n = word->number;
      if (n >= contentByNumber_.size()) contentByNumber_.resize(std::max(n + 1, table_->size()), kNotJudged);
      if (contentByNumber_[n] == kNotJudged) contentByNumber_[n] = JudgeContent(word) ? 1 : 0;
      return contentByNumber_[n] == 1;
    }
    auto [it, added] = content_.try_emplace(word, false);
    if (added) it->second = JudgeContent(word);
    return it->second;
  }

 private:
  bool JudgeContent(const CWord* word) const {
    return word->Length() > 1 && !(stopWords_ != nullptr && stopWords_->IsStopWord(word->Text())) &&
           ProseKeys().count(std::string(word->Text(), word->Length())) == 0 &&
           !WrittenEnds(word, {"ally", "ously", "ively", "ently", "fully", "ately", "edly", "ingly"});
  }

  // A unit of one word must be a content word; a compound needs one.
  void EndUnit() {
    afterHyphen_ = false;
    if (unit_.empty()) return;
    bool content = false;
    if (unit_.size() == 1) {
      content = IsContent(unit_[0]);
    } else {
      for (const CWord* word : unit_) {
        if (word->Length() > 1 && !(stopWords_ != nullptr && stopWords_->IsStopWord(word->Text()))) content = true;
      }
    }
    if (!content) {
      EndRun();
      unit_.clear();
      return;
    }
    if (runSize_ == run_.size()) run_.emplace_back();
    run_[runSize_++].assign(unit_.begin(), unit_.end());
    unit_.clear();
  }

  // Every stretch of one to three units of the run (one unit only when it is
  // a compound) is a candidate occurrence.
  void EndRun() {
    for (size_t start = 0; start < runSize_; ++start) {
      for (size_t n = 1; n <= kLongestPhrase && start + n <= runSize_; ++n) {
        if (n == 1 && run_[start].size() == 1) continue;
        // A past tense after a word of the run makes a clause, not a noun
        // phrase ("employers added showers", and so "added showers"); at the
        // run's start it is a participle ("supervised learning"). "speed" is
        // no past tense.
        bool past_tense = false;
        for (size_t u = std::max<size_t>(start, 1); u < start + n; ++u) {
          const CWord* word = run_[u].back();
          past_tense = past_tense || (run_[u].size() == 1 && WrittenEnds(word, {"ed"}) && !WrittenEnds(word, {"eed"}));
        }
        if (past_tense) continue;
        key_.clear();
        parts_.clear();
        for (size_t u = start; u < start + n; ++u) {
          if (u > start) {
            key_.push_back(0);
            parts_.push_back(nullptr);
          }
          for (CWord* word : run_[u]) {
            key_.push_back(word->number + 1);
            parts_.push_back(word);
          }
        }
        std::string_view bytes(reinterpret_cast<const char*>(key_.data()), key_.size() * sizeof(uint32_t));
        auto it = index_.find(bytes);
        if (it == index_.end()) {
          it = index_.emplace(std::string(bytes), candidates_.size()).first;
          Candidate candidate;
          candidate.parts = parts_;
          candidates_.push_back(std::move(candidate));
        }
        ++candidates_[it->second].count;
      }
    }
    runSize_ = 0;
  }

  const CStopWords* stopWords_;
  std::unordered_map<const CWord*, bool> content_;
  const std::vector<CWord*>* table_ = nullptr;
  static constexpr int8_t kNotJudged = -1;
  std::vector<int8_t> contentByNumber_;  // 1 content, 0 not, or kNotJudged
  // The run's units: run_[0..runSize_), the vectors kept for the next run.
  std::vector<std::vector<CWord*>> run_;
  size_t runSize_ = 0;
  std::vector<CWord*> unit_;
  bool afterHyphen_ = false;
  std::vector<uint32_t> key_;
  std::vector<CWord*> parts_;
  // Looked up by the key's bytes without making a string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
  };
  std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index_;
  std::vector<Candidate> candidates_;
};

}  // namespace

void CMutWordList::AddPhrases(CAllWords* words, const CAllSentences& sentences) {
  if (words == nullptr) return;
  const int32_t total = static_cast<int32_t>(words->Total());
  if (total <= 0) return;
  PhraseSearch search(stopWords_);
  search.Collect(sentences);
  std::vector<Candidate>& candidates = search.Candidates();
  if (candidates.empty()) return;

  // Each word gives its weight times the square root of the share of its
  // occurrences that lie in the phrase: a phrase that holds every occurrence
  // of its words weighs their sum, one that holds few of them much less.
  for (Candidate& c : candidates) {
    for (const CWord* part : c.parts) {
      if (part == nullptr || !search.IsContent(part)) continue;
      const double share = part->count > c.count ? static_cast<double>(c.count) / part->count : 1.0;
      c.weight += WeightOf(*part, total) * std::sqrt(share);
    }
  }

  // The single words and the candidates in one ranking, highest weight first.
  RankKeywords();
  struct Item {
    double weight;
    CWord* word;         // a single word of the list
    Candidate* phrase;   // or a phrase
  };
  std::vector<Item> items;
  for (const CWordEntry& entry : *this) items.push_back({entry.word->weight, entry.word, nullptr});
  for (Candidate& c : candidates) {
    if (c.weight > 0) items.push_back({c.weight, nullptr, &c});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.weight > b.weight; });

  // Walk the ranking: each word is listed once, alone or in one phrase; an
  // item with a word already listed stays out.
  std::unordered_set<const CWord*> taken;
  std::vector<CWord*> kept;
  // The list stays as long as the single words' list (ten at least): phrases
  // take the places of weaker words rather than lengthen it.
  const size_t limit = std::max<size_t>(static_cast<size_t>(Size()), kShortestList);
  for (const Item& item : items) {
    if (kept.size() >= limit) break;
    if (item.word != nullptr) {
      if (taken.insert(item.word).second) kept.push_back(item.word);
      continue;
    }
    if (kept.size() >= kListed) continue;
    const Candidate& c = *item.phrase;
    bool clash = false;
    for (const CWord* part : c.parts) clash = clash || (part != nullptr && taken.count(part) != 0);
    if (clash) continue;
    std::string text;
    for (const CWord* part : c.parts) {
      if (part == nullptr) {
        text += ' ';
        continue;
      }
      if (!text.empty() && text.back() != ' ') text += '-';
      text += part->surface.Text();
    }
    const uint32_t before = words->Distinct();
    CWord* phrase = words->AddWord(text.c_str());
    if (words->Distinct() == before) continue;  // the text is taken
    phrase->SetTag(CWord::kTermTag);
    phrase->count = c.count;
    phrase->weight = c.weight;
    for (const CWord* part : c.parts) {
      if (part != nullptr) taken.insert(part);
    }
    kept.push_back(phrase);
  }
  // Words inside a listed phrase leave the list; their weights stay.
  RemoveAll();
  runs_.clear();
  entryCount_ = 0;
  for (CWord* word : kept) {
    Append(word, 0);
    ++entryCount_;
  }
}

}  // namespace quillet

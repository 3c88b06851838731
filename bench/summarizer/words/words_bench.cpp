// Word statistics and keyword ranking on synthetic documents: each benchmark
// grows the document tenfold, so the times show how the work scales.
#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "summarizer/sentences/all_sentences.h"
#include "summarizer/words/all_words.h"
#include "summarizer/words/mut_word_list.h"
#include "summarizer/words/word.h"

namespace quillet {
namespace {

// A stream of "word/tag" strings: Zipf-like repetition over a vocabulary that
// grows with the document, two-character Chinese words and some English.
std::vector<std::string> Document(int64_t words) {
  std::mt19937 random(5);
  const int64_t vocabulary = std::max<int64_t>(100, static_cast<int64_t>(60 * std::sqrt(static_cast<double>(words))));
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(words));
  static const char* kTags[] = {"/n", "/v", "/vn", "/ns", "/a", "/w"};
  for (int64_t i = 0; i < words; ++i) {
    const double u = std::uniform_real_distribution<double>(0, 1)(random);
    const auto id = static_cast<int64_t>(static_cast<double>(vocabulary) * u * u * u);
    std::string word;
    if (id % 11 == 0) {
      word = "word" + std::string(1, static_cast<char>('a' + id % 26)) + "ing" + std::to_string(id) + "/nx";
    } else {
      const auto a = static_cast<unsigned char>(0xB0 + id % 40), b = static_cast<unsigned char>(0xA1 + (id / 40) % 90);
      const auto c = static_cast<unsigned char>(0xB0 + (id / 3600) % 40);
      word = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(b)};
      word += kTags[id % 6];
    }
    out.push_back(std::move(word));
  }
  return out;
}

void Count(CAllWords& words, const std::vector<std::string>& document) {
  for (const std::string& s : document) {
    CWord* word = words.AddWord(s.c_str());
    word->AddOccurrence(17);
    words.NotePosition(word);
  }
}

// AddWord, counting and positions for every word of the document.
void BM_AddWords(benchmark::State& state) {
  const auto document = Document(state.range(0));
  for (auto _ : state) {
    CAllWords words;
    Count(words, document);
    benchmark::DoNotOptimize(words.Distinct());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddWords)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Everything after reading: candidates (sorted insert), tag split, admission
// and weights, ranking and the keyword block.
void BM_Keywords(benchmark::State& state) {
  const auto document = Document(state.range(0));
  std::FILE* sink = std::fopen("/dev/null", "wb");
  for (auto _ : state) {
    state.PauseTiming();
    CAllWords words;
    Count(words, document);
    state.ResumeTiming();
    CMutWordList candidates, keywords;
    words.CollectWords(&candidates, 0);
    candidates.BuildTerms(&words);
    keywords.SetMinimumCount(candidates.MinimumCount());
    words.CollectAccepted(&keywords);
    keywords.WriteKeywords(sink, "/proc/self/exe");
    benchmark::DoNotOptimize(keywords.EntryCount());
    state.PauseTiming();
    candidates.ResetList();
    keywords.ResetList();
    words.Reset();
    state.ResumeTiming();
  }
  std::fclose(sink);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Keywords)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The candidates with and without the multi-word term search, on a document
// cut into sentences of 20 words (300,000 words is about 1 MB of Chinese).
void BM_TermSearch(benchmark::State& state) {
  const auto document = Document(state.range(0));
  const bool terms = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    CAllWords words;
    CAllSentences sentences;
    for (size_t at = 0; at < document.size(); at += 20) {
      auto* list = new CWordList;
      for (size_t k = at; k < std::min(document.size(), at + 20); ++k) {
        CWord* word = words.AddWord(document[k].c_str());
        word->AddOccurrence(17);
        list->Add(word, static_cast<int32_t>(words.NotePosition(word)));
      }
      char text[] = "x";
      CWordList* owned = list;
      sentences.AddSentence(text, owned);
    }
    state.ResumeTiming();
    CMutWordList candidates;
    words.CollectWords(&candidates, 0);
    candidates.SetTermSearch(terms);
    candidates.BuildTerms(&words);
    benchmark::DoNotOptimize(words.Distinct());
    state.PauseTiming();
    candidates.ResetList();
    sentences.Clear();
    words.Reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TermSearch)
    ->Args({300'000, 0})
    ->Args({300'000, 1})
    ->Args({3'000'000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet

BENCHMARK_MAIN();

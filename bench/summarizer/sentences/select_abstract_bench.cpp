// SelectAbstract on synthetic documents of 10,000 and 100,000 sentences (about
// 1 MB and 10 MB of text): mostly distinct scores, a share of sentences that
// score 0 (one large group of equal score) and a share of repeats.
#include <benchmark/benchmark.h>

#include <deque>
#include <random>
#include <string>

#include "summarizer/sentences/all_sentences.h"
#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"

namespace quillet {
namespace {

struct Document {
  std::deque<CWord> words;
  CAllSentences sentences;
};

// Every sentence ends in a punctuation entry, so a run leaves the texts as
// they are and the same document can be selected again.
void Build(Document& doc, int count, int zero_percent, int repeat_percent) {
  std::mt19937 random(7);
  CWord& stop = doc.words.emplace_back();
  stop.SetTag("/w");
  for (int i = 0; i < 5000; ++i) {
    CWord& word = doc.words.emplace_back();
    word.SetTag("/n");
    word.weight = (random() % 1000) / 7919.0;
  }
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text;
    if (!texts.empty() && static_cast<int>(random() % 100) < repeat_percent) {
      text = texts[random() % texts.size()];
    } else {
      const int chars = 10 + random() % 50;
      for (int c = 0; c < chars; ++c) {
        text.push_back(static_cast<char>(0xB0 + random() % 40));
        text.push_back(static_cast<char>(0xA1 + random() % 90));
      }
      text += "\xA1\xA3";
    }
    texts.push_back(text);
    CWordList* list = new CWordList;
    const bool zero = static_cast<int>(random() % 100) < zero_percent;
    for (int w = 0, n = 2 + random() % 8; w < n; ++w) {
      CWord* word = &doc.words[1 + random() % 5000];
      if (zero) word = &stop;
      list->Add(word, 0);
    }
    list->Add(&stop, 0);
    doc.sentences.AddSentence(text.data(), list);
  }
}

void BM_SelectAbstract(benchmark::State& state) {
  Document doc;
  Build(doc, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 5);
  for (auto _ : state) {
    AbstractSelection selection = doc.sentences.SelectAbstract(0.15, 400, 300);
    benchmark::DoNotOptimize(selection);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectAbstract)
    ->ArgsProduct({{10000, 100000}, {10, 100}})
    ->ArgNames({"sentences", "zero%"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillet

BENCHMARK_MAIN();

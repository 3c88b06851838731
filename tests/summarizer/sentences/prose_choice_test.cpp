// The default mode's choice of abstract sentences: the best score first, to
// the last bit and the earlier sentence on a tie, and each further sentence
// scored down by its largest overlap with a chosen one.
#include "summarizer/sentences/prose_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "tests/summarizer/sentences/sentence_fixture.h"

namespace quillet {
namespace {

using fixture::SentenceDoc;

// A sentence of the given keywords, closed by a mark (so it is no heading).
void AddProse(SentenceDoc& doc, const std::string& text, std::initializer_list<CWord*> keywords) {
  std::vector<CWord*> entries(keywords);
  entries.push_back(doc.Word("/w", 0.0));
  std::string buffer = text;
  CWordList* list = new CWordList;
  for (CWord* word : entries) list->Add(word, 0);
  doc.sentences.AddSentence(buffer.data(), list);
}

// A sentence of one word entry: no candidate, it only takes a place.
void AddFiller(SentenceDoc& doc, const std::string& text) { doc.Add(text, {doc.Word("/n", 0.0)}); }

// Sentences 1 and 3 weigh w and 1.0, so they score w + 1/2 and 1 + 1/4:
// equal at w = 0.75, and apart by less than a float can tell around it.
TEST(ProseChoiceTest, BestScoreToTheLastBitAndTheEarlierOnATie) {
  struct Case {
    const char* name;
    double w;
    uint32_t best;
  };
  const Case cases[] = {
      {"tie", 0.75, 1},
      {"later ahead by 2^-40", 0.75 - std::ldexp(1.0, -40), 3},
      {"earlier ahead by 2^-40", 0.75 + std::ldexp(1.0, -40), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SentenceDoc doc;
    AddFiller(doc, "Opening");
    AddProse(doc, "Xray one.", {doc.Word("/n", c.w)});
    AddFiller(doc, "Middle");
    AddProse(doc, "Yank two.", {doc.Word("/n", 1.0)});

    // Room for one of the two (nine bytes each).
    const ProseChoice one = ChooseProseSentences(doc.sentences.Sentences(), {.quota = 5, .max_length = 9}, nullptr);
    EXPECT_EQ(one.chosen, std::vector<uint32_t>{c.best});
    EXPECT_EQ(one.stand_in, -1);
    // Room for none: the best stands in.
    const ProseChoice none = ChooseProseSentences(doc.sentences.Sentences(), {.quota = 5, .max_length = 8}, nullptr);
    EXPECT_TRUE(none.chosen.empty());
    EXPECT_EQ(none.stand_in, c.best);
  }
}

// Five candidates after a hundred fillers (so the place counts for next to
// nothing), eleven bytes each. Relevance: A 1, E .95, B .86, C .50, D .40.
// A goes first; then E repeats two of its three words (cosine 2/3: E scores
// -.05) and B one (1/3: .36); C goes next, sharing one of its four words
// with B (cosine .29, below B's 1/3, which stays); so D (.40) comes before B,
// also where the top-up past max_length weighs the scores afresh.
TEST(ProseChoiceTest, RepetitionScoresDownByTheLargestOverlap) {
  SentenceDoc doc;
  for (int i = 0; i < 100; ++i) AddFiller(doc, "Filler " + std::to_string(i));
  CWord* a = doc.Word("/n", 1.0);
  CWord* b = doc.Word("/n", 1.0);
  CWord* s = doc.Word("/n", 0.001);
  AddProse(doc, "Sentence A.", {a, b, doc.Word("/n", 0.2)});
  AddProse(doc, "Sentence B.", {a, doc.Word("/n", 0.9), s});
  AddProse(doc, "Sentence C.", {doc.Word("/n", 0.5), doc.Word("/n", 0.4), doc.Word("/n", 0.2), s});
  AddProse(doc, "Sentence D.", {doc.Word("/n", 0.88)});
  AddProse(doc, "Sentence E.", {a, b, doc.Word("/n", 0.1)});
  const SentenceDeque& sentences = doc.sentences.Sentences();

  struct Case {
    AbstractBudget budget;
    std::vector<uint32_t> chosen;
  };
  const Case cases[] = {
      {{.quota = 0, .max_length = 1000}, {100}},
      {{.quota = 1, .max_length = 1000}, {100, 102}},
      {{.quota = 2, .max_length = 1000}, {100, 102, 103}},
      {{.quota = 3, .max_length = 1000}, {100, 101, 102, 103}},
      {{.quota = 5, .max_length = 22, .min_length = 23}, {100, 102, 103}},  // A and C fit, D tops up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quota " << c.budget.quota << ", max_length " << c.budget.max_length);
    EXPECT_EQ(ChooseProseSentences(sentences, c.budget, nullptr).chosen, c.chosen);
  }
}

// The queue takes a few candidates at a time and the rest wait below the
// last one queued: whatever the room, the same sentences come out. Words are
// shared among many sentences and weigh one of four values, so scores tie
// and fall by their overlaps while candidates wait.
TEST(ProseChoiceTest, TheAnswerDoesNotDependOnTheQueueRoom) {
  std::mt19937 random(7);
  SentenceDoc doc;
  std::vector<CWord*> pool;
  const double weights[] = {0.0, 0.25, 0.5, 1.0};
  for (int i = 0; i < 24; ++i) pool.push_back(doc.Word("/n", weights[random() % 4]));
  for (int i = 0; i < 300; ++i) {
    if (random() % 5 == 0) {
      AddFiller(doc, "Filler " + std::to_string(i));
      continue;
    }
    std::vector<CWord*> entries;
    for (size_t n = 2 + random() % 4; entries.size() < n;) entries.push_back(pool[random() % pool.size()]);
    entries.push_back(doc.Word("/w", 0.0));
    std::string text = "Sentence " + std::string(random() % 30, 'x') + ".";
    CWordList* list = new CWordList;
    for (CWord* word : entries) list->Add(word, 0);
    doc.sentences.AddSentence(text.data(), list);
  }
  const SentenceDeque& sentences = doc.sentences.Sentences();
  const AbstractBudget budgets[] = {
      {.quota = 3, .max_length = 1000},
      {.quota = 40, .max_length = 600},
      {.quota = 10, .max_length = 150, .min_length = 900},  // long top-up
      {.quota = 300, .max_length = 100000},                 // until the overlaps leave none
  };
  for (const AbstractBudget& budget : budgets) {
    SCOPED_TRACE(testing::Message() << "quota " << budget.quota << ", max_length " << budget.max_length);
    const ProseChoice whole = ChooseProseSentences(sentences, budget, nullptr, sentences.size());
    ASSERT_GT(whole.chosen.size(), 2u);
    for (size_t room : {1, 2, 3, 7, 50}) {
      SCOPED_TRACE(testing::Message() << "room " << room);
      EXPECT_EQ(ChooseProseSentences(sentences, budget, nullptr, room).chosen, whole.chosen);
    }
  }
}

}  // namespace
}  // namespace quillet

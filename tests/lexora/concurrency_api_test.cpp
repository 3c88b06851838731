// One Model shared by several threads, each with its own Analyzer: every
// thread gets exactly what one thread gets doing the texts in turn. Run under
// ThreadSanitizer by scripts/tsan.sh (tests named Concurrency*).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "lexora/analyzer.h"
#include "lexora/model.h"
#include "tests/support/temp_drive.h"

namespace quillet {
namespace {

using lexora::Analyzer;
using lexora::Model;
using lexora::OwnedToken;

// Tokens as one comparable string: word, tag, tag value, value and span.
std::string Flatten(const std::vector<OwnedToken>& tokens) {
  std::string out;
  for (const OwnedToken& t : tokens) {
    out += t.word + "/" + t.tag + ":" + std::to_string(t.tag_value) + ":" + std::to_string(t.value) +
           "@" + std::to_string(t.offset) + "+" + std::to_string(t.length) + " ";
  }
  return out;
}

std::vector<std::string> Texts(int count, uint32_t seed) {
  const std::vector<std::string> alphabet = {
      "1", "9", ".", "-", "%", "a", "Q", " ", ",", "(", "!", "\n",
      "\xA1\xA3", "\xA3\xAC", "\xA1\xA2", "\xA1\xAA", "\xC4\xEA", "\xD4\xC2", "\xC8\xD5",
      "\xB5\xE3", "\xC8\xFD", "\xCA\xAE", "\xBF\xB4", "\xC8\xCB", "\xB8\xDF", "\xD0\xCB",
      "\xD6\xD0", "\xB9\xFA", "\xCE\xA2", "\xB2\xA9", "\xA3\xB1", "\xB0\xA1"};
  std::mt19937 random(seed);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(random() % (i % 8 == 0 ? 1200 : 150)) + 1;
    std::string text;
    for (int j = 0; j < length; ++j) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  return texts;
}

TEST(ConcurrencyTest, ThreadsSharingAModelGetWhatOneThreadGets) {
  testing::TempDrive drive;
  for (const char* name : {"DoZezu.dic", "Modify.txt", "lexical.ctx"}) {
    drive.CopyData(testing::GoldenDir() + "/data/" + name, name);
  }
  std::unique_ptr<Model> model;
  const lexora::Status status = Model::Load(drive.DataFolder(), &model);
  ASSERT_TRUE(status.ok()) << status.ToString();

  const std::vector<std::string> texts = Texts(48, 7);
  std::vector<std::string> expected;
  {
    Analyzer analyzer(*model);
    std::vector<OwnedToken> tokens;
    for (const std::string& text : texts) {
      ASSERT_TRUE(analyzer.Analyse(text, &tokens).ok());
      expected.push_back(Flatten(tokens));
    }
  }

  // Each thread does every text, starting at a different one, so that the
  // threads analyse different texts at any moment and each text several times.
  constexpr int kThreads = 4;
  std::vector<std::vector<std::string>> got(kThreads, std::vector<std::string>(texts.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Analyzer analyzer(*model);
      std::vector<OwnedToken> tokens;
      for (size_t k = 0; k < texts.size(); ++k) {
        const size_t i = (k + t * texts.size() / kThreads) % texts.size();
        got[t][i] = analyzer.Analyse(texts[i], &tokens).ok() ? Flatten(tokens) : "failed";
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(got[t][i], expected[i]) << "thread " << t << ", text " << i;
    }
  }
}

}  // namespace
}  // namespace quillet

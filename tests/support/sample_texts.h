// Texts made for tests whose subject is length, not content.
#ifndef QUILLET_TESTS_SUPPORT_SAMPLE_TEXTS_H_
#define QUILLET_TESTS_SUPPORT_SAMPLE_TEXTS_H_

#include <string>

namespace quillet::testing {

// `count` English sentences (ASCII, each ending ". ") that share a few words
// each but never repeat one another, so the default abstract, which leaves
// out a sentence saying again what a chosen one says, can take any of them.
std::string VariedEnglishSentences(int count);

}  // namespace quillet::testing

#endif  // QUILLET_TESTS_SUPPORT_SAMPLE_TEXTS_H_

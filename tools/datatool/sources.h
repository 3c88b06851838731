// Readers of the open lexicons the data files are built from. All text they
// return is UTF-8 as found in the sources; nothing is converted here.
#ifndef QUILLET_TOOLS_DATATOOL_SOURCES_H_
#define QUILLET_TOOLS_DATATOOL_SOURCES_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/datatool/status.h"

namespace quillet::datatool {

// One line of the segmenter dictionary: "word frequency tag".
struct SourceWord {
  std::string word;
  int64_t frequency = 0;
  std::string tag;
};

// A word with its count in an English frequency list.
struct WordCount {
  std::string word;
  int64_t count = 0;
};

// State of the part-of-speech model: position in the word (B, M, E, S) and tag.
using ModelState = std::pair<char, std::string>;

// The part-of-speech model's start and transition log probabilities.
struct PosModel {
  std::map<ModelState, double> start;
  std::map<ModelState, std::map<ModelState, double>> transition;
};

// Reads lines "word frequency tag"; a line without a tag or with a bad number
// is an error naming the line.
Status ReadSegmenterDictionary(const std::string& path, std::vector<SourceWord>* words);
// Reads lines "word idf".
Status ReadIdfTable(const std::string& path, std::map<std::string, double>* idf);
// Reads a JSON array of {"word": ..., "count": ...}.
Status ReadWordCounts(const std::string& path, std::vector<WordCount>* counts);
// Reads one language's list from a JSON object of language -> array of words.
Status ReadStopWordList(const std::string& path, const std::string& language,
                        std::vector<std::string>* words);
// Reads the model's tables, written as literal dictionaries
// "P={('B', 'a'): -4.7, ...}" (start) and "P={('B', 'a'): {('E', 'a'): -0.005, ...}, ...}".
Status ReadPosModel(const std::string& start_path, const std::string& transition_path,
                    PosModel* model);
// Parses the literal text of one such table (exposed for the tests).
Status ParseStartTable(const std::string& text, std::map<ModelState, double>* table);
Status ParseTransitionTable(const std::string& text,
                            std::map<ModelState, std::map<ModelState, double>>* table);

}  // namespace quillet::datatool

#endif  // QUILLET_TOOLS_DATATOOL_SOURCES_H_

// Builds the analyzer's four data files from the open lexicons: the
// segmenter dictionary with its idf table and part-of-speech model, an
// English word-frequency list and stop-word lists. Deterministic: the same
// sources give the same bytes.
#ifndef QUILLET_TOOLS_DATATOOL_BUILDER_H_
#define QUILLET_TOOLS_DATATOOL_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "tools/datatool/status.h"

namespace quillet::datatool {

// Frequencies are the sources' counts as they are (see data/README.md):
// against the analyzer's unknown-character cost ln(2079997) they give the
// segmentation its best balance of long words and short ones. English counts
// are scaled to the Chinese source's total, so that equal shares cost the same.
inline constexpr double kDefaultFrequencyScale = 1.0;
// Words in one piece the analyzer cuts (at punctuation and spaces): the begin
// marker and the punctuation tag get one count per this many words.
inline constexpr int kWordsPerPiece = 10;
// Frequency of the entries of the additions file, in the Chinese source's
// counts (about one word in 70,000: rare, yet above the splits of these words).
inline constexpr int kAdditionFrequency = 867;

struct SourcePaths {
  std::string segmenter_dictionary;  // lines "word frequency tag"
  std::string idf_table;             // lines "word idf"
  std::string pos_start;             // start probabilities of the tag model
  std::string pos_transition;        // transition probabilities of the tag model
  std::string english_counts;        // JSON [{"word", "count"}]
  std::string stop_words;            // JSON {"zh": [...], "en": [...]}
};

struct BuildOptions {
  // Every source count is multiplied by this before the cap (experiments;
  // 2079997 / 60101967 gives the earlier data).
  double frequency_scale = kDefaultFrequencyScale;
};

struct BuildReport {
  size_t source_words = 0;
  size_t chinese_entries = 0;
  size_t merged_entries = 0;  // source words that fell onto an entry already made
  size_t english_words = 0;
  size_t english_stems = 0;
  size_t dictionary_entries = 0;
  size_t additions = 0;
  size_t tags = 0;
  size_t stop_words = 0;
  size_t stop_words_zh = 0;
  size_t stop_words_en = 0;
  int64_t chinese_total = 0;    // sum of the source's frequencies
  double frequency_scale = 0;   // of the Chinese counts
  double english_scale = 0;     // of the English counts
  size_t capped_words = 0;      // words whose frequencies were cut to the cap
  double median_idf = 0;
  size_t words_with_idf = 0;
  int document_length = 0;
  std::map<std::string, size_t> dropped;             // "source: reason" -> words
  std::map<std::string, size_t> tags_mapped;         // "nrt -> nr" -> words
};

struct DataFiles {
  std::string dictionary;   // DoZezu.dic
  std::string statistics;   // lexical.ctx
  std::string additions;    // Modify.txt
  std::string stop_words;   // StopWord.dic
};

// RETURNS: an error naming the source or the check that failed; then nothing
// in *files is to be written.
Status BuildDataFiles(const SourcePaths& paths, DataFiles* files, BuildReport* report,
                      const BuildOptions& options = {});

// The report as a few lines of text.
std::string FormatReport(const BuildReport& report);

}  // namespace quillet::datatool

#endif  // QUILLET_TOOLS_DATATOOL_BUILDER_H_

/*
 * Builds four data files in memory from word lists, an idf table, a tagging model and stop-word
 * lists. BuildDataFiles runs the steps in a fixed order over one BuildState: Chinese words become
 * entries, English stems are scaled to match them, a begin marker is added, and the sorted entries
 * feed the tag statistics before their frequencies are capped and written. Source words that do
 * not fit are counted by reason in the report and skipped, while a failed read or write ends the
 * build with its Status.
 */
#include "tools/datatool/builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "stemmer/porter_stemmer.h"
#include "tools/datatool/dictionary_file.h"
#include "tools/datatool/doc_freq.h"
#include "tools/datatool/gbk_converter.h"
#include "tools/datatool/sources.h"
#include "tools/datatool/stop_word_file.h"
#include "tools/datatool/tag_map.h"
#include "tools/datatool/tag_statistics_file.h"

namespace quillet::datatool {
namespace {

// The begin marker that opens every piece, looked up like a word, with the
// tag of a sentence start.
constexpr std::string_view kBeginMarker = "\xCA\xBC##\xCA\xBC";
constexpr std::string_view kBeginTag = "bs";
// Tags the analyzer gives by itself: punctuation, numbers, time words, Latin
// words (returned as nx, "ss" inside the analyzer).
constexpr std::string_view kPunctuationTag = "w";
constexpr std::string_view kLatinTag = "nx";
constexpr std::string_view kLatinAtomTag = "ss";
// The model has no state for Latin words; they behave like other proper nouns.
constexpr std::string_view kLatinModelTag = "nz";

// Characters at which the analyzer cuts pieces: a word holding one is never
// looked up whole.
constexpr std::string_view kAsciiDelimiters = "!?:;,()\"' \r\n\t";
// Kept in UTF-8 here; DelimiterTest::Init converts them and refuses any that does not become
// exactly two GBK bytes.
constexpr std::string_view kWideDelimiters[] = {"。", "！", "？", "：", "；", "…", "、",
                                                "，", "（", "）", "“", "”", "‘", "’", "　"};

// A few real words the source dictionary lacks; they show the additions
// file's format.
struct Addition {
  // UTF-8, converted to GBK by BuildAdditions.
  std::string_view word;
  std::string_view tag;
};
constexpr Addition kAdditions[] = {
    {"区块链", "n"},   {"大数据", "n"},   {"云计算", "n"},     {"物联网", "n"},
    {"微信", "nz"},    {"移动支付", "n"}, {"共享单车", "n"},   {"短视频", "n"},
    {"机器学习", "n"}, {"深度学习", "n"}, {"社交媒体", "n"},   {"点赞", "v"},
};

// Words of the English stop-word source that carry content and so stay
// possible keywords (a stop stem equal to the stem of one of these is left out).
constexpr std::string_view kEnglishContentWords[] = {
    "act",       "added",     "adopted",  "affected",    "affecting",  "affects",   "area",
    "areas",     "bill",      "billion",  "buy",         "caption",    "case",      "cases",
    "cause",     "causes",    "changes",  "click",       "computer",   "copy",      "date",
    "detail",    "effect",    "example",  "face",        "faces",      "fact",      "facts",
    "fire",      "fix",       "free",     "general",     "generally",  "goods",     "group",
    "grouped",   "grouping",  "groups",   "home",        "homepage",   "importance", "important",
    "index",     "information", "interest", "interested", "interesting", "interests", "invention",
    "join",      "keys",      "line",     "man",         "member",     "members",   "men",
    "microsoft", "million",   "name",     "net",         "netscape",   "novel",     "number",
    "numbers",   "open",      "opened",   "opening",     "opens",      "order",     "ordered",
    "ordering",  "orders",    "page",     "pages",       "part",       "parted",    "parting",
    "parts",     "place",     "placed",   "places",      "point",      "pointed",   "pointing",
    "points",    "present",   "presented", "presenting", "presents",   "problem",   "problems",
    "research",  "reserved",  "resulted", "resulting",   "results",    "ring",      "room",
    "rooms",     "run",       "section",  "site",        "state",      "states",    "system",
    "test",      "text",      "thousand", "tip",         "trillion",   "value",     "web",
    "webpage",   "website",   "width",    "words",       "work",       "worked",    "working",
    "works",     "world",     "year",     "years",       "young",      "zero",
};

std::string Stem(std::string_view word) {
  std::string buffer(word);
  PorterStem(buffer.data());
  // The stemmer shortens the text in place while the string keeps its old size, so the result is
  // read up to the first zero byte.
  return std::string(buffer.c_str());
}

// Expects text already in lower case: "Tea" fails, and so do "don't", "mp3" and the empty string.
bool IsLowercaseWord(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return c >= 'a' && c <= 'z';
  });
}

int64_t ScaleFrequency(int64_t frequency, double scale) {
  // Rounds to the nearest whole count, halves away from zero: 5 at scale 0.5 gives 3. A small
  // count can become 0, as 1 does at scale 0.1.
  return std::llround(static_cast<double>(frequency) * scale);
}

// The analyzer's delimiters in GBK, checked character by character.
class DelimiterTest {
 public:
  // Must succeed before Holds is used; until then the set is empty and only ASCII delimiters would
  // be found.
  Status Init(GbkConverter& converter) {
    for (std::string_view wide : kWideDelimiters) {
      std::string gbk;
      // Holds compares two bytes at a time, so a delimiter of another length could not be matched.
      if (!converter.Convert(wide, &gbk) || gbk.size() != 2) {
        return Status::Error("cannot convert a delimiter to GBK");
      }
      wide_.insert(gbk);
    }
    return Status::Ok();
  }
  bool Holds(std::string_view gbk) const {
    for (size_t i = 0; i < gbk.size();) {
      const unsigned char c = static_cast<unsigned char>(gbk[i]);
      // A double-byte character is stepped over whole. Moving by single bytes could pair the
      // second byte of one character with the first of the next and find a delimiter that is not
      // there.
      if (c >= 0x80 && i + 1 < gbk.size()) {
        if (wide_.count(std::string(gbk.substr(i, 2))) != 0) return true;
        i += 2;
      } else {
        // Control characters count as delimiters too, beyond those listed. A lone high byte at the
        // end of the text also lands here and matches nothing.
        if (c < 0x20 || kAsciiDelimiters.find(static_cast<char>(c)) != std::string_view::npos) {
          return true;
        }
        ++i;
      }
    }
    return false;
  }

 private:
  std::set<std::string> wide_;
};

// Weights of a tag's words by the model state that ends them: E (a word of
// several characters) and S (one character).
using EndWeights = std::array<double, 2>;
// For one tag of the files: the model tags it stands for, with their weights.
using ModelSources = std::map<std::string, EndWeights>;

// What source words sharing one GBK spelling and one packed tag add up to. has_idf tells a missing
// idf from an idf of 0.
struct Accumulated {
  int64_t frequency = 0;
  bool has_idf = false;
  double idf = 0;
};

// Shared by all build steps. The converter, delimiters and idf values are set up first; entries
// and sources are then filled by the word steps and read by the statistics.
struct BuildState {
  GbkConverter converter;
  DelimiterTest delimiters;
  std::map<std::string, double> idf;
  double median_idf = 0;
  std::vector<DictEntry> entries;
  std::map<std::string, ModelSources> sources;  // by tag letters
};

// Filters the source words, merges those that become equal, and turns each merged word into an
// entry. Along the way it gathers the (share, idf) pairs for fitting the document length and the
// tag weights for the statistics, so rejected words influence neither.
Status ConvertChineseWords(const std::vector<SourceWord>& words, BuildState& state,
                           BuildReport* report, std::vector<std::pair<double, double>>* fit) {
  int64_t total = 0;
  for (const SourceWord& w : words) total += w.frequency;
  // Shares are divided by this total, and AddEnglishStems scales to it, so it must be positive. It
  // also includes the words dropped below.
  if (total <= 0) return Status::Error("the segmenter dictionary has no frequencies");
  report->chinese_total = total;
  std::map<std::pair<std::string, uint16_t>, Accumulated> merged;
  for (const SourceWord& w : words) {
    // A tag is usable only if it maps to something and the mapped letters can be packed; an
    // unpackable tag is 0.
    const std::string target = MapTag(w.tag);
    if (target.empty() || PackTag(target) == 0) {
      ++report->dropped["dictionary: tag " + w.tag + " has no mapping"];
      continue;
    }
    if (target != w.tag) ++report->tags_mapped[w.tag + " -> " + target];
    std::string gbk;
    if (!state.converter.Convert(LowercaseAscii(w.word), &gbk)) {
      ++report->dropped["dictionary: a character GBK cannot hold"];
      continue;
    }
    if (state.delimiters.Holds(gbk)) {
      ++report->dropped["dictionary: holds a character the analyzer cuts text at"];
      continue;
    }
    if (BucketOf(gbk) < 1) {
      ++report->dropped["dictionary: first two bytes give no bucket (one byte, or a digit or sign)"];
      continue;
    }
    if (gbk.size() > kMaxWordBytes) {
      ++report->dropped["dictionary: longer than the analyzer's word"];
      continue;
    }
    // The idf table is searched by the source spelling in UTF-8, before lower-casing and
    // conversion. Each matching source word gives its own pair, even if it is merged afterwards.
    const auto idf = state.idf.find(w.word);
    if (idf != state.idf.end() && w.frequency > 0) {
      fit->emplace_back(static_cast<double>(w.frequency) / static_cast<double>(total), idf->second);
    }
    // The key includes the tag, so one word with two tags stays two entries. "卡拉OK" and "卡拉ok"
    // under one tag share an entry: frequencies 3 and 5 become 8, and merged_entries goes up by
    // one.
    auto [it, fresh] = merged.try_emplace({gbk, PackTag(target)});
    if (!fresh) ++report->merged_entries;
    it->second.frequency += w.frequency;
    // The first spelling that has an idf supplies it; later ones add only their frequency.
    if (!it->second.has_idf && idf != state.idf.end()) {
      it->second.has_idf = true;
      it->second.idf = idf->second;
    }
    // Words of one character end in state S, longer ones in state E.
    state.sources[target][w.tag][gbk.size() == 2 ? 1 : 0] += static_cast<double>(w.frequency);
  }
  for (const auto& [key, acc] : merged) {
    DictEntry entry;
    entry.word = key.first;
    entry.tag = key.second;
    // Scaling after the merge rounds once: two counts of 1 at scale 0.4 give 1, where rounding
    // each first would give 0.
    entry.frequency = static_cast<int32_t>(ScaleFrequency(acc.frequency, report->frequency_scale));
    // A word without an idf takes the median, which must therefore be set before this function
    // runs.
    const double idf = acc.has_idf ? acc.idf : state.median_idf;
    if (acc.has_idf) ++report->words_with_idf;
    entry.doc_freq = DocFreqForIdf(idf, kChineseDocuments);
    state.entries.push_back(std::move(entry));
  }
  report->chinese_entries = merged.size();
  return Status::Ok();
}

// Needs chinese_total and the Chinese entries from ConvertChineseWords, and the fitted
// document_length, so it has to run after both. Words are reduced to stems first, and each stem
// becomes one entry under the Latin tag.
void AddEnglishStems(const std::vector<WordCount>& counts, BuildState& state,
                     BuildReport* report) {
  int64_t total = 0;
  // Negative counts are taken as 0, here and in the stem sums, so that the shares rest on the same
  // figures.
  for (const WordCount& c : counts) total += std::max<int64_t>(c.count, 0);
  // Without counts no stems are added, and the build goes on; this also keeps the divisions below
  // from meeting a zero.
  if (total <= 0) return;
  std::map<std::string, int64_t> stems;
  for (const WordCount& c : counts) {
    const std::string lower = LowercaseAscii(c.word);
    if (!IsLowercaseWord(lower)) {
      ++report->dropped["English: not a plain word of letters"];
      continue;
    }
    const std::string stem = Stem(lower);
    if (stem.size() < 2) {
      ++report->dropped["English: one letter (never a keyword, no bucket of its own)"];
      continue;
    }
    ++report->english_words;
    // Forms of one word pool their counts: "run", "runs" and "running" all add to "run".
    stems[stem] += std::max<int64_t>(c.count, 0);
  }
  // Taken once, before stems are added. The stems are unique map keys, so they cannot clash with
  // each other.
  std::set<std::pair<std::string, uint16_t>> known;
  for (const DictEntry& e : state.entries) known.emplace(e.word, e.tag);
  const uint16_t latin = PackTag(kLatinTag);
  // The Chinese counts' total: a stem costs what a Chinese word of its share does.
  const double scale =
      report->frequency_scale * static_cast<double>(report->chinese_total) / static_cast<double>(total);
  // With a Chinese total of 1000, an English total of 500 and a frequency scale of 1, this is 2: a
  // stem counted 50 times gets 100, a tenth of the total on either side.
  report->english_scale = scale;
  for (const auto& [stem, count] : stems) {
    if (known.count({stem, latin}) != 0) {
      ++report->dropped["English: stem already in the dictionary under nx"];
      continue;
    }
    // Taken from the raw counts, so the document frequency does not move with the frequency scale.
    const double share = static_cast<double>(count) / static_cast<double>(total);
    DictEntry entry;
    entry.word = stem;
    entry.tag = latin;
    entry.frequency = static_cast<int32_t>(ScaleFrequency(count, scale));
    entry.doc_freq = DocFreqForIdf(IdfFromShare(share, report->document_length), kEnglishDocuments);
    state.entries.push_back(std::move(entry));
    ++report->english_stems;
  }
}

double MedianIdf(const std::map<std::string, double>& idf) {
  std::vector<double> values;
  values.reserve(idf.size());
  for (const auto& [word, value] : idf) values.push_back(value);
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // For an even number of values this is the upper of the middle two: of four, the third.
  return values[values.size() / 2];
}

double Probability(double log_probability) {
  // exp(-700) is about 1e-304, close to the smallest normal double, so anything below is treated
  // as impossible.
  return log_probability < -700 ? 0.0 : std::exp(log_probability);
}

// Sum over the given model tags of the probability of starting a word with
// them (from state B or S), after `from`.
double IntoTags(const std::map<ModelState, double>& next, const std::set<std::string>& tags) {
  double sum = 0;
  for (const auto& [state, log_p] : next) {
    // Other states carry on a word already begun, so they say nothing about which tag comes next.
    if ((state.first == 'B' || state.first == 'S') && tags.count(state.second) != 0) {
      sum += Probability(log_p);
    }
  }
  return sum;
}

// Model tags behind each column tag; the Latin tags share the proper-noun
// tag's column, and nothing leads into the begin marker.
std::vector<std::set<std::string>> ColumnSources(const std::vector<std::string>& tags,
                                                 const BuildState& state) {
  // Runs parallel to tags: columns[i] belongs to tags[i]. A set left empty, as for the begin
  // marker or a tag no source word maps to, gives that column probability 0.
  std::vector<std::set<std::string>> columns(tags.size());
  for (size_t i = 0; i < tags.size(); ++i) {
    const std::string& tag = tags[i];
    if (tag == kLatinTag || tag == kLatinAtomTag) {
      columns[i].insert(std::string(kLatinModelTag));
    } else if (tag == kPunctuationTag) {
      columns[i].insert(std::string(kPunctuationTag));
    } else if (tag != kBeginTag) {
      const auto it = state.sources.find(tag);
      if (it != state.sources.end()) {
        // Several model tags can map to one file tag; the column then collects the probability of
        // all of them.
        for (const auto& [model_tag, weights] : it->second) columns[i].insert(model_tag);
      }
    }
  }
  return columns;
}

// Rows of next-tag probabilities P(column | row), renormalized over the model
// tags that some column stands for (Latin columns repeat the proper-noun one).
std::vector<double> RowProbabilities(const ModelSources& row, const PosModel& model,
                                     const std::vector<std::set<std::string>>& columns) {
  // A set, so a model tag that stands behind several columns enters the normalizing sum once. The
  // row can therefore add up to more than 1 when Latin columns repeat the proper-noun share.
  std::set<std::string> all;
  for (const auto& c : columns) all.insert(c.begin(), c.end());
  std::vector<double> values(columns.size(), 0.0);
  double normal = 0;
  for (const auto& [model_tag, weights] : row) {
    for (int end = 0; end < 2; ++end) {
      if (weights[end] <= 0) continue;
      // Index 0 is E and 1 is S, the order in which ConvertChineseWords stores the weights. A
      // state the model lacks adds to neither the values nor the norm.
      const auto from = model.transition.find({end == 0 ? 'E' : 'S', model_tag});
      if (from == model.transition.end()) continue;
      // Say E weighs 30 and S weighs 10, a column gets 0.5 after E and 0.2 after S, and all
      // columns together get 1 after both: the result is (15 + 2) / 40 = 0.425.
      normal += weights[end] * IntoTags(from->second, all);
      for (size_t c = 0; c < columns.size(); ++c) {
        values[c] += weights[end] * IntoTags(from->second, columns[c]);
      }
    }
  }
  // If no transition was found the whole row stays 0 instead of dividing by zero.
  for (double& v : values) v = normal > 0 ? v / normal : 0;
  return values;
}

std::vector<double> StartProbabilities(const PosModel& model,
                                       const std::vector<std::set<std::string>>& columns) {
  std::set<std::string> all;
  for (const auto& c : columns) all.insert(c.begin(), c.end());
  // There is one start distribution, so no weights by word ending are needed; otherwise the
  // normalizing follows RowProbabilities.
  const double normal = IntoTags(model.start, all);
  std::vector<double> values(columns.size(), 0.0);
  for (size_t c = 0; c < columns.size(); ++c) {
    values[c] = normal > 0 ? IntoTags(model.start, columns[c]) / normal : 0;
  }
  return values;
}

// Derives a tag-by-tag table of expected transition counts. It reads the frequencies from the
// entries, so the begin marker must already be among them and the cap not yet applied.
Status BuildStatistics(const PosModel& model, BuildState& state, BuildReport* report,
                       std::string* bytes) {
  std::map<uint16_t, int64_t> frequency;  // ordered by packed tag: the file's order
  for (const DictEntry& e : state.entries) frequency[e.tag] += e.frequency;
  const uint16_t begin = PackTag(kBeginTag);
  // No entry is made for punctuation or the inner Latin tag, so they borrow the totals of the
  // begin marker and of nx; with 0 their rows would be all zero.
  frequency[PackTag(kPunctuationTag)] = frequency[begin];
  frequency[PackTag(kLatinAtomTag)] = frequency[PackTag(kLatinTag)];
  // Gives these two tags a row and column even if no word carries them. try_emplace leaves a total
  // that is already there alone.
  for (const char* made : {"m", "t"}) frequency.try_emplace(PackTag(made), 0);

  TagStatistics statistics;
  std::vector<std::string> letters;
  // The three lists are filled together, so one index means the same tag in all of them and in the
  // rows and columns of counts.
  for (const auto& [tag, f] : frequency) {
    statistics.tags.push_back(tag);
    statistics.frequency.push_back(f);
    letters.push_back(TagText(tag));
  }
  const size_t n = letters.size();
  const auto columns = ColumnSources(letters, state);
  ModelSources latin_rows;
  if (const auto it = state.sources.find(std::string(kLatinModelTag)); it != state.sources.end()) {
    latin_rows = it->second;
  }
  // Stored row after row, with the earlier tag as the row. Rows skipped below keep these zeros.
  statistics.counts.assign(n * n, 0);
  for (size_t r = 0; r < n; ++r) {
    std::vector<double> p;
    if (letters[r] == kBeginTag || letters[r] == kPunctuationTag) {
      // The model knows no punctuation; after a punctuation mark a new piece
      // of text begins, as after the begin marker.
      p = StartProbabilities(model, columns);
    } else if (letters[r] == kLatinTag || letters[r] == kLatinAtomTag) {
      p = RowProbabilities(latin_rows, model, columns);
    } else {
      const auto it = state.sources.find(letters[r]);
      if (it == state.sources.end()) continue;  // no statistics: the floor applies
      p = RowProbabilities(it->second, model, columns);
    }
    for (size_t c = 0; c < n; ++c) {
      // The row's tag total is spread over its columns: a total of 1000 with probability 0.425
      // gives 425.
      statistics.counts[r * n + c] = std::llround(static_cast<double>(statistics.frequency[r]) * p[c]);
    }
  }
  report->tags = n;
  return WriteTagStatistics(statistics, bytes);
}

// Both languages go into one set, which removes duplicates and hands the words over in byte order.
Status BuildStopWords(const std::string& path, BuildState& state, BuildReport* report,
                      std::string* bytes) {
  std::vector<std::string> chinese, english;
  if (Status s = ReadStopWordList(path, "zh", &chinese); !s.ok()) return s;
  if (Status s = ReadStopWordList(path, "en", &english); !s.ok()) return s;
  std::set<std::string> words;
  for (const std::string& w : chinese) {
    std::string gbk;
    if (!state.converter.Convert(LowercaseAscii(w), &gbk) || gbk.empty()) {
      ++report->dropped["Chinese stop words: a character GBK cannot hold"];
      continue;
    }
    if (words.insert(gbk).second) ++report->stop_words_zh;
  }
  // The comparison is made on stems, so a content word protects its other forms too: "open" also
  // keeps "opening" out of the stop list.
  std::set<std::string> content_stems;
  for (std::string_view w : kEnglishContentWords) content_stems.insert(Stem(w));
  for (const std::string& w : english) {
    const std::string lower = LowercaseAscii(w);
    if (!IsLowercaseWord(lower)) {
      ++report->dropped["English stop words: not a plain word of letters"];
      continue;
    }
    const std::string stem = Stem(lower);
    if (content_stems.count(stem) != 0) {
      ++report->dropped["English stop words: content word kept as a possible keyword"];
      continue;
    }
    // Counted only when new to the shared set, so a stem already present from either list is not
    // counted again.
    if (words.insert(stem).second) ++report->stop_words_en;
  }
  report->stop_words = words.size();
  return WriteStopWords(std::vector<std::string>(words.begin(), words.end()), bytes);
}

// Formats the fixed word list as text. These words are not added to state.entries, so they affect
// neither the dictionary nor the tag statistics.
Status BuildAdditions(BuildState& state, BuildReport* report, std::string* text) {
  std::vector<DictEntry> additions;
  for (const Addition& a : kAdditions) {
    DictEntry entry;
    if (!state.converter.Convert(a.word, &entry.word)) {
      // A dictionary word that cannot be converted is merely dropped, but these are built in, so a
      // failure here stops the build.
      return Status::Error("an addition GBK cannot hold");
    }
    entry.tag = PackTag(a.tag);
    // All additions share one base frequency, scaled like the Chinese words, and take the median
    // idf since they have none of their own.
    entry.frequency = static_cast<int32_t>(ScaleFrequency(kAdditionFrequency, report->frequency_scale));
    entry.doc_freq = DocFreqForIdf(state.median_idf, kChineseDocuments);
    additions.push_back(std::move(entry));
  }
  report->additions = additions.size();
  return WriteAdditions(additions, state.entries, text);
}

}  // namespace

// Fills *files step by step, so after an error some of its members may already be set; use them
// only when the Status is ok. The report likewise keeps what was counted up to that point.
Status BuildDataFiles(const SourcePaths& paths, DataFiles* files, BuildReport* report,
                      const BuildOptions& options) {
  // Above 10 the tag statistics' total leaves 32 bits.
  if (!(options.frequency_scale > 0) || options.frequency_scale > 10) {
    // The test is written as "not greater than 0", which also turns away NaN.
    return Status::Error("the frequency scale must lie in (0, 10]");
  }
  report->frequency_scale = options.frequency_scale;
  BuildState state;
  if (!state.converter.ok()) return Status::Error("the C library cannot convert UTF-8 to GBK");
  if (Status s = state.delimiters.Init(state.converter); !s.ok()) return s;
  std::vector<SourceWord> words;
  std::vector<WordCount> counts;
  PosModel model;
  // All of these sources are read before any conversion starts; the stop-word lists are read in
  // the last step.
  if (Status s = ReadSegmenterDictionary(paths.segmenter_dictionary, &words); !s.ok()) return s;
  if (Status s = ReadIdfTable(paths.idf_table, &state.idf); !s.ok()) return s;
  if (Status s = ReadPosModel(paths.pos_start, paths.pos_transition, &model); !s.ok()) return s;
  if (Status s = ReadWordCounts(paths.english_counts, &counts); !s.ok()) return s;
  report->source_words = words.size();
  // Has to precede ConvertChineseWords and BuildAdditions, which use it for words without an idf.
  state.median_idf = MedianIdf(state.idf);
  report->median_idf = state.median_idf;

  std::vector<std::pair<double, double>> fit;
  if (Status s = ConvertChineseWords(words, state, report, &fit); !s.ok()) return s;
  // AddEnglishStems turns word shares into idf values with this length, so the fit on Chinese
  // words must come first.
  report->document_length = FitDocumentLength(fit);
  if (report->document_length <= 0) return Status::Error("no word has both a frequency and an idf");
  AddEnglishStems(counts, state, report);

  // The begin marker: one count per piece of text.
  int64_t mass = 0;
  for (const DictEntry& e : state.entries) {
    // The stems were scaled to the Chinese total, so counting them too would inflate the number of
    // pieces.
    if (e.tag != PackTag(kLatinTag)) mass += e.frequency;
  }
  DictEntry marker;
  marker.word = std::string(kBeginMarker);
  marker.tag = PackTag(kBeginTag);
  // Whole-number division: a remainder smaller than one piece is dropped.
  marker.frequency = static_cast<int32_t>(mass / kWordsPerPiece);
  // Added after the sum, so the marker does not count itself, and before BuildStatistics, which
  // takes the begin and punctuation totals from it.
  state.entries.push_back(marker);

  SortEntries(&state.entries);
  report->dictionary_entries = state.entries.size();
  // The tag statistics are ratios of the counts before the cap, which is a
  // bound of the segmentation cost only.
  if (Status s = BuildStatistics(model, state, report, &files->statistics); !s.ok()) return s;
  // Changes the frequencies in place, so the dictionary written next holds the capped values.
  report->capped_words = CapWordFrequencies(&state.entries);
  if (Status s = WriteDictionary(state.entries, &files->dictionary); !s.ok()) return s;
  if (Status s = BuildAdditions(state, report, &files->additions); !s.ok()) return s;
  return BuildStopWords(paths.stop_words, state, report, &files->stop_words);
}

// Lays out the figures BuildDataFiles collected and changes nothing. The mapped tags and drop
// reasons come last because their number varies with the sources.
std::string FormatReport(const BuildReport& r) {
  std::ostringstream out;
  out << "source words read:         " << r.source_words << "\n"
      << "Chinese entries:           " << r.chinese_entries << " (" << r.merged_entries
      << " source words merged into an existing word and tag after lower-casing)\n"
      << "English words / stems:     " << r.english_words << " / " << r.english_stems << "\n"
      << "DoZezu.dic entries:        " << r.dictionary_entries << "\n"
      << "Modify.txt entries:        " << r.additions << "\n"
      << "lexical.ctx tags:          " << r.tags << "\n"
      << "StopWord.dic words:        " << r.stop_words << " (" << r.stop_words_zh << " Chinese, "
      << r.stop_words_en << " English stems)\n"
      << "frequency scale:           " << r.frequency_scale << " (Chinese, total " << r.chinese_total
      << "), " << r.english_scale << " (English, to the same total)\n"
      << "words capped:              " << r.capped_words << " (frequencies cut to add up to "
      << kMaxWordFrequency << ")\n"
      << "words with an idf:         " << r.words_with_idf << " (others take the median idf "
      << r.median_idf << ")\n"
      << "fitted document length:    " << r.document_length << " words\n";
  out << "tags mapped:\n";
  for (const auto& [mapping, n] : r.tags_mapped) out << "  " << mapping << ": " << n << "\n";
  out << "dropped:\n";
  for (const auto& [reason, n] : r.dropped) out << "  " << reason << ": " << n << "\n";
  return out.str();
}

}  // namespace quillet::datatool

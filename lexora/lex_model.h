// The analyzer's shared knowledge: the core dictionary with its additions and
// the tag statistics. Filled once (LoadData, then any AddUserEntry), then
// only read: every const member only reads, so any number of threads may
// analyse with one model at once, each with its own RunState. Not
// thread-safe while loading.
#ifndef QUILLET_LEXORA_LEX_MODEL_H_
#define QUILLET_LEXORA_LEX_MODEL_H_

#include <string>
#include <string_view>

#include "lexora/dictionary.h"
#include "lexora/file_bytes.h"
#include "lexora/tag_context_model.h"

namespace quillet {

// The data files of the folder, in the order they are loaded.
inline constexpr const char* kDictionaryFile = "DoZezu.dic";
inline constexpr const char* kStatisticsFile = "lexical.ctx";
inline constexpr const char* kAdditionsFile = "Modify.txt";

class LexModel {
 public:
  // What each file's load found.
  struct LoadReports {
    DataFileReport dictionary;
    DataFileReport statistics;
    DataFileReport additions;
  };

  // Why a user entry was not taken.
  enum class EntryProblem { kNone, kTooLong, kBadByte, kNoTab, kBadNumbers, kBadTag, kOutOfRange };

  LexModel() = default;
  LexModel(const LexModel&) = delete;
  LexModel& operator=(const LexModel&) = delete;

  // Loads "DoZezu.dic", "lexical.ctx" then "Modify.txt" from the folder (with
  // a trailing "/"); a missing or damaged file is skipped silently (what
  // could be read is kept). The reports, when given, say what each load
  // found. Throws std::bad_alloc only, leaving what was loaded so far.
  void LoadData(const std::string& folder, LoadReports* reports = nullptr);

  // Adds one entry given as a "Modify.txt" line (an optional final line feed
  // aside, at most kAdditionLineBytes bytes, no 0 byte or further line feed),
  // as that line would be added after the file's own. An entry whose (word,
  // tag) the dictionary holds already changes nothing and is no problem.
  // RETURNS: kNone, or why the line was not taken (nothing changed).
  EntryProblem AddUserEntry(std::string_view line);

  const LexDictionary& dictionary() const { return dictionary_; }
  const TagContextModel& statistics() const { return statistics_; }

 private:
  LexDictionary dictionary_;
  TagContextModel statistics_;
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_LEX_MODEL_H_

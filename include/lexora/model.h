// The analyzer's model: the core dictionary ("DoZezu.dic") with its additions
// ("Modify.txt", then any user entries) and the tag statistics
// ("lexical.ctx"), loaded once from a data folder.
// Immutable once loaded: any number of threads may share one Model, each
// analysing through its own Analyzer. The caller owns the Model and keeps it
// alive for as long as any Analyzer borrows it. Loading reports every failure
// as a Status and never throws.
#ifndef LEXORA_MODEL_H_
#define LEXORA_MODEL_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "lexora/export.h"
#include "lexora/status.h"

namespace lexora {

class LEXORA_EXPORT Model {
 public:
  // Loads "DoZezu.dic", "lexical.ctx" and, when the folder has one,
  // "Modify.txt" from folder (a trailing "/" is optional), then adds the
  // user entries in order. Each user entry is one "Modify.txt" line: the
  // word, a TAB, then frequency, docFreq and the tag letters separated by
  // white space (a final line feed allowed; at most 127 bytes). An entry
  // whose word and tag the model already holds (from "DoZezu.dic",
  // "Modify.txt" or an earlier entry) changes nothing; that is no error.
  // "Modify.txt" itself is read as the C function Init reads it: a line that
  // does not parse is skipped, and a line without a TAB ends the file.
  // REQUIRES: model non-null.
  // RETURNS: OK with *model set; else *model reset and
  //   kNotFound         the folder, "DoZezu.dic" or "lexical.ctx" is missing
  //   kIOError          a data file (or "Modify.txt") exists but cannot be read
  //   kCorruption       "DoZezu.dic" or "lexical.ctx" is damaged (cut short,
  //                     bytes past its end, a count out of range, entries or
  //                     tags out of order) or holds no entries
  //   kInvalidArgument  a user entry does not parse, or names a word the
  //                     dictionary can never find (its first two bytes
  //                     outside the dictionary's buckets)
  //   kOutOfMemory
  static Status Load(std::string_view folder, std::unique_ptr<Model>* model);
  static Status Load(std::string_view folder, std::span<const std::string> user_entries,
                     std::unique_ptr<Model>* model);

  // The data folder that the C function Init reads, with a trailing "/".
  static std::string DefaultFolder();

  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

 private:
  friend class Analyzer;
  struct Impl;
  explicit Model(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace lexora

#endif  // LEXORA_MODEL_H_

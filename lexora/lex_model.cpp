/*
 * Loads the three data files in a fixed order and takes single user lines, each checked in full
 * before the dictionary is touched, so that a rejected line changes nothing.
 */
#include "lexora/lex_model.h"

#include <cstring>

namespace quillet {

void LexModel::LoadData(const std::string& folder, LoadReports* reports) {
  dictionary_.Load(folder + kDictionaryFile, reports != nullptr ? &reports->dictionary : nullptr);
  statistics_.Load(folder + kStatisticsFile, reports != nullptr ? &reports->statistics : nullptr);
  dictionary_.LoadAdditions(folder + kAdditionsFile,
                            reports != nullptr ? &reports->additions : nullptr);
}

LexModel::EntryProblem LexModel::AddUserEntry(std::string_view line) {
  // Only one line feed is dropped; a line ending in two still holds one and is refused as
  // kBadByte.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (line.size() > kAdditionLineBytes) return EntryProblem::kTooLong;
  // The explicit length 2 keeps the 0 byte in the searched set; a plain C string would end before
  // it.
  if (line.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) {
    return EntryProblem::kBadByte;
  }
  char copy[kAdditionLineBytes + 1];
  std::memcpy(copy, line.data(), line.size());
  copy[line.size()] = '\0';
  AdditionLine entry;
  switch (ParseAdditionLine(copy, &entry)) {
    case AdditionLineParse::kEntry:
      break;
    case AdditionLineParse::kNoTab:
      return EntryProblem::kNoTab;
    case AdditionLineParse::kBadNumbers:
      return EntryProblem::kBadNumbers;
    case AdditionLineParse::kBadTag:
      return EntryProblem::kBadTag;
  }
  // A word outside buckets 1 .. N-1 could never be found.
  const int index = BucketIndex(entry.word);
  if (index < 1 || index >= dictionary_.bucket_count()) return EntryProblem::kOutOfRange;
  dictionary_.Add(entry.word, entry.tag, entry.frequency, entry.doc_freq);
  return EntryProblem::kNone;
}

}  // namespace quillet

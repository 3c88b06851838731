/*
 * Parses the open lexicons into plain containers. The segmenter dictionary and the idf table are
 * read line by line and split at white space; the JSON sources are loaded whole and their shape is
 * tested before use. The tag model goes from ReadPosModel through the two table parsers, which
 * each drive a LiteralReader over the text. Results are added to the caller's container as they
 * are read, so after an error it may hold the part before it.
 */
#include "tools/datatool/sources.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace quillet::datatool {
namespace {

Status ReadWholeFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::Error("cannot open " + path);
  std::ostringstream buffer;
  // Streaming an empty file marks the buffer as failed but leaves its text empty, so the result is
  // still Ok; the parsers then refuse the empty text.
  buffer << in.rdbuf();
  *text = buffer.str();
  return Status::Ok();
}

bool ParseInteger(const std::string& text, int64_t* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // errno tells of overflow and *end of leftover text, so "12x" and "abc" both fail. A minus sign
  // is accepted, so a caller that wants no negative value has to test for it.
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

bool ParseDouble(const std::string& text, double* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

// Reader of the small subset of literal syntax the model tables use:
// dictionaries, tuples of two quoted strings, and numbers.
class LiteralReader {
 public:
  explicit LiteralReader(const std::string& text) : text_(text) {}

  // Skips "NAME=" before the outer dictionary.
  bool SkipAssignment() {
    const size_t equals = text_.find('=');
    if (equals == std::string::npos) return false;
    pos_ = equals + 1;
    return true;
  }
  bool Consume(char c) {
    // White space is skipped even when the character does not match, so position() then points at
    // the text that was in the way.
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Peek(char c) {
    SkipSpace();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  bool ReadState(ModelState* state) {
    std::string position;
    // Accepts a pair such as ('B', 'n') whose first string is exactly one byte long.
    if (!Consume('(') || !ReadQuoted(&position) || position.size() != 1 || !Consume(',') ||
        !ReadQuoted(&state->second) || !Consume(')')) {
      return false;
    }
    state->first = position[0];
    return true;
  }
  bool ReadNumber(double* value) {
    SkipSpace();
    const size_t start = pos_;
    // Collects whatever could belong to a number, such as -3.14e+100, and leaves the judging to
    // ParseDouble: 1-2 is gathered whole and refused, and an empty run fails too.
    while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) ||
                                   std::strchr("+-.eE", text_[pos_]) != nullptr)) {
      ++pos_;
    }
    return ParseDouble(text_.substr(start, pos_ - start), value);
  }
  size_t position() const { return pos_; }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool ReadQuoted(std::string* out) {
    SkipSpace();
    if (pos_ >= text_.size() || (text_[pos_] != '\'' && text_[pos_] != '"')) return false;
    const char quote = text_[pos_++];
    // A backslash has no special meaning: the string ends at the next quote of the same kind.
    const size_t end = text_.find(quote, pos_);
    if (end == std::string::npos) return false;
    *out = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return true;
  }

  const std::string& text_;
  size_t pos_ = 0;
};

Status LiteralError(const LiteralReader& reader) {
  return Status::Error("unexpected text at byte " + std::to_string(reader.position()));
}

// Reads "{state: number, ...}" after the opening brace was seen.
bool ReadStateNumbers(LiteralReader& reader, std::map<ModelState, double>* table) {
  while (!reader.Consume('}')) {
    ModelState state;
    double value = 0;
    if (!reader.ReadState(&state) || !reader.Consume(':') || !reader.ReadNumber(&value)) {
      return false;
    }
    (*table)[state] = value;
    // Peek leaves the brace for the loop condition to take. Asking for one of the two refuses
    // items with no comma between them, while a comma before the closing brace is allowed.
    if (!reader.Consume(',') && !reader.Peek('}')) return false;
  }
  return true;
}

}  // namespace

Status ReadSegmenterDictionary(const std::string& path, std::vector<SourceWord>* words) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::Error("cannot open " + path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Without this, a blank line ending in CR LF would not count as empty and would be reported as
    // an error.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::istringstream fields(line);
    SourceWord word;
    std::string frequency;
    // Fields after the tag are ignored. In a line "A B 3 n" the second field is B, so a word with
    // a space in it is an error and not a shortened word.
    if (!(fields >> word.word >> frequency >> word.tag) ||
        !ParseInteger(frequency, &word.frequency) || word.frequency < 0) {
      return Status::Error(path + ":" + std::to_string(number) + ": expected word, frequency, tag");
    }
    words->push_back(std::move(word));
  }
  return Status::Ok();
}

// A word that occurs twice keeps the idf of its later line, whereas the dictionary reader above
// keeps both lines.
Status ReadIdfTable(const std::string& path, std::map<std::string, double>* idf) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::Error("cannot open " + path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string word, value_text;
    double value = 0;
    if (!(fields >> word >> value_text) || !ParseDouble(value_text, &value)) {
      return Status::Error(path + ":" + std::to_string(number) + ": expected word and idf");
    }
    (*idf)[word] = value;
  }
  return Status::Ok();
}

Status ReadWordCounts(const std::string& path, std::vector<WordCount>* counts) {
  std::string text;
  if (Status s = ReadWholeFile(path, &text); !s.ok()) return s;
  // The last argument turns exceptions off: bad JSON gives a discarded value, which is not an
  // array, so the next test covers both cases.
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_array()) return Status::Error(path + ": expected a JSON array");
  for (const auto& item : list) {
    // The contains tests must come first, since operator[] on a const object needs the key to
    // exist. A count written as 5.0 is not an integer and is refused.
    if (!item.is_object() || !item.contains("word") || !item.contains("count") ||
        !item["word"].is_string() || !item["count"].is_number_integer()) {
      return Status::Error(path + ": expected {\"word\", \"count\"} items");
    }
    counts->push_back({item["word"].get<std::string>(), item["count"].get<int64_t>()});
  }
  return Status::Ok();
}

Status ReadStopWordList(const std::string& path, const std::string& language,
                        std::vector<std::string>* words) {
  std::string text;
  if (Status s = ReadWholeFile(path, &text); !s.ok()) return s;
  const nlohmann::json lists = nlohmann::json::parse(text, nullptr, false);
  if (!lists.is_object() || !lists.contains(language) || !lists[language].is_array()) {
    return Status::Error(path + ": no list for language " + language);
  }
  for (const auto& item : lists[language]) {
    if (!item.is_string()) return Status::Error(path + ": a word is not a string");
    words->push_back(item.get<std::string>());
  }
  return Status::Ok();
}

Status ParseStartTable(const std::string& text, std::map<ModelState, double>* table) {
  LiteralReader reader(text);
  if (!reader.SkipAssignment() || !reader.Consume('{') || !ReadStateNumbers(reader, table)) {
    return LiteralError(reader);
  }
  return Status::Ok();
}

Status ParseTransitionTable(const std::string& text,
                            std::map<ModelState, std::map<ModelState, double>>* table) {
  LiteralReader reader(text);
  if (!reader.SkipAssignment() || !reader.Consume('{')) return LiteralError(reader);
  while (!reader.Consume('}')) {
    ModelState from;
    // operator[] makes the row for a state even if its inner dictionary is empty, so such a state
    // stays in the table.
    if (!reader.ReadState(&from) || !reader.Consume(':') || !reader.Consume('{') ||
        !ReadStateNumbers(reader, &(*table)[from])) {
      return LiteralError(reader);
    }
    if (!reader.Consume(',') && !reader.Peek('}')) return LiteralError(reader);
  }
  return Status::Ok();
}

Status ReadPosModel(const std::string& start_path, const std::string& transition_path,
                    PosModel* model) {
  std::string text;
  if (Status s = ReadWholeFile(start_path, &text); !s.ok()) return s;
  if (Status s = ParseStartTable(text, &model->start); !s.ok()) {
    return Status::Error(start_path + ": " + s.message());
  }
  // The buffer can be reused because the reader that referred to it ended with ParseStartTable.
  if (Status s = ReadWholeFile(transition_path, &text); !s.ok()) return s;
  if (Status s = ParseTransitionTable(text, &model->transition); !s.ok()) {
    return Status::Error(transition_path + ": " + s.message());
  }
  return Status::Ok();
}

}  // namespace quillet::datatool

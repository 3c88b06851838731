/*
 * Reads the GBK text of a summary file back into keywords, title and abstract, and cuts an
 * abstract into sentences. ParseSummary moves one position forward through the text: past the
 * header, past each entry that ParseEntry accepts, then from heading to heading, so a block counts
 * only after the one before it. SplitSentences works alone on its argument and steps over whole
 * characters, because a mark or letter may only be recognized where a character begins.
 */
#include "tools/quillet/summary_file.h"

#include <array>
#include <cstdlib>

namespace quillet::cli {
namespace {

constexpr std::string_view kKeywordHeader = "\xB9\xD8\xBC\xFC\xB4\xCA\xA3\xBA\r\n";  // 关键词：
constexpr std::string_view kTitleHeading = "\r\n\r\n\xB1\xEA\xCC\xE2\xA3\xBA\r\n";   // 标题：
constexpr std::string_view kAbstractHeading = "\r\n\r\n\xD5\xAA\xD2\xAA\xA3\xBA\r\n";  // 摘要：
constexpr std::string_view kOpenWord = "<keywords>";
// The closing and opening tags are matched as one string, so an entry is read only when its weight
// directly follows its word.
constexpr std::string_view kWordToWeight = "</keywords><weight>";
constexpr std::string_view kCloseWeight = "</weight>";

// Full-width marks that end a sentence, and those that may close one after it.
constexpr std::array<std::string_view, 5> kEnders = {"\xA3\xBB", "\xA3\xBF", "\xA3\xA1", "\xA1\xA3", "\xA1\xAD"};
constexpr std::array<std::string_view, 7> kClosers = {"\xA1\xB1", "\xA3\xA9", "\xA1\xBF", "\xA1\xAF",
                                                      "\xA1\xB7", "\xA1\xB9", "\xA3\xDD"};

// Position `at` must not lie past the end of text, or substr throws. *len is written only on a
// match.
bool StartsWithAny(std::string_view text, size_t at, auto const& set, size_t* len) {
  for (std::string_view m : set) {
    if (text.substr(at, m.size()) == m) {
      *len = m.size();
      return true;
    }
  }
  return false;
}

// Parses "<keywords>w</keywords><weight>x</weight>" at pos; advances pos.
bool ParseEntry(std::string_view file, size_t* pos, Keyword* out) {
  if (file.substr(*pos, kOpenWord.size()) != kOpenWord) return false;
  const size_t word_start = *pos + kOpenWord.size();
  const size_t mid = file.find(kWordToWeight, word_start);
  if (mid == std::string_view::npos) return false;
  const size_t weight_start = mid + kWordToWeight.size();
  const size_t end = file.find(kCloseWeight, weight_start);
  if (end == std::string_view::npos) return false;
  out->word = std::string(file.substr(word_start, mid - word_start));
  out->weight_text = std::string(file.substr(weight_start, end - weight_start));
  // strtod needs a terminated string, hence the copy in weight_text. Text without a number gives
  // 0.
  out->weight = std::strtod(out->weight_text.c_str(), nullptr);
  *pos = end + kCloseWeight.size();
  return true;
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Whether what follows position i (past spaces) can start a sentence: the
// end, a capital letter or a double-byte character.
bool SentenceStartsAfter(std::string_view t, size_t i) {
  // In "Hi. You" the stop at 2 is followed by a space and then Y, so a sentence can start there;
  // in "3.5" the 5 rules it out.
  size_t j = i + 1;
  while (j < t.size() && t[j] == ' ') ++j;
  return j >= t.size() || IsUpper(t[j]) || static_cast<unsigned char>(t[j]) >= 0x80;
}

// Whether the ASCII full stop at i ends a sentence: not an initial (U.S.) and
// followed by what can start one.
bool FullStopEnds(std::string_view t, size_t i) {
  if (i > 0 && IsUpper(t[i - 1])) return false;
  return SentenceStartsAfter(t, i);
}

bool IsAsciiEnder(char c) { return c == '!' || c == '?' || c == ';'; }

}  // namespace

Summary ParseSummary(std::string_view file) {
  Summary s;
  size_t pos = 0;
  if (file.substr(0, kKeywordHeader.size()) == kKeywordHeader) {
    // Set by the header alone, so a file with a header and no entries still counts as having the
    // block.
    s.has_keyword_block = true;
    pos = kKeywordHeader.size();
    Keyword k;
    while (ParseEntry(file, &pos, &k)) s.keywords.push_back(std::move(k));
  }
  // pos stands after the last entry that parsed, so a heading inside a keyword is not taken for
  // the title. Without a title heading the abstract is not looked for either.
  const size_t title_at = file.find(kTitleHeading, pos);
  if (title_at == std::string_view::npos) return s;
  const size_t title_start = title_at + kTitleHeading.size();
  const size_t abstract_at = file.find(kAbstractHeading, title_start);
  if (abstract_at == std::string_view::npos) {
    s.title = std::string(file.substr(title_start));
    return s;
  }
  s.title = std::string(file.substr(title_start, abstract_at - title_start));
  s.abstract = std::string(file.substr(abstract_at + kAbstractHeading.size()));
  return s;
}

std::vector<std::string> SplitSentences(std::string_view t) {
  std::vector<std::string> out;
  size_t start = 0;
  size_t i = 0;
  auto cut = [&](size_t end) {
    while (end < t.size() && t[end] == ' ') ++end;  // a following space stays with its sentence
    out.emplace_back(t.substr(start, end - start));
    start = end;
    return end;
  };
  while (i < t.size()) {
    const auto b = static_cast<unsigned char>(t[i]);
    size_t len = 0;
    if (b >= 0x80 && StartsWithAny(t, i, kEnders, &len)) {
      i += len;
      while (i < t.size() && StartsWithAny(t, i, kEnders, &len)) i += len;
      while (i < t.size() && StartsWithAny(t, i, kClosers, &len)) i += len;
      i = cut(i);
    } else if (b >= 0x80) {
      // Both bytes of a character are skipped together, since its second byte could otherwise pass
      // for a letter or pair up with the next byte as a mark. A lone last byte moves by one to
      // stay within the text.
      i += (i + 1 < t.size()) ? 2 : 1;
    } else if ((IsAsciiEnder(t[i]) && SentenceStartsAfter(t, i)) || (t[i] == '.' && FullStopEnds(t, i))) {
      ++i;
      while (i < t.size() && (IsAsciiEnder(t[i]) || t[i] == '.' || t[i] == '"' || t[i] == ')')) ++i;
      i = cut(i);
    } else {
      ++i;
    }
  }
  // Text after the last mark becomes a final piece, so no bytes are lost.
  if (start < t.size()) out.emplace_back(t.substr(start));
  return out;
}

}  // namespace quillet::cli

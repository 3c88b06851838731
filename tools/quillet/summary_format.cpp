/*
 * Renders an api::Summary as a wrapped report for people or as one line of JSON, converting its
 * GBK text to UTF-8 first. The report goes through WrapText and KeywordLines, which count display
 * columns with NextChar and IsWide and share kLabelWidth as their left margin. The JSON forms
 * build an ordered object, so members appear in the order they are added, and they all end in
 * Dump, which settles how bad bytes are written.
 */
#include "tools/quillet/summary_format.h"

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <nlohmann/json.hpp>

#include "tools/quillet/encoding.h"

namespace quillet::cli {
namespace {

// The labels in FormatHuman are padded to exactly this many characters; a longer label needs a
// change here too, or the wrapped lines no longer align.
constexpr int kLabelWidth = 10;  // "Keywords: "

// Decodes one UTF-8 character at s[i]; returns its length (1 for a bad byte).
size_t NextChar(std::string_view s, size_t i, uint32_t* cp) {
  // The caller keeps i below s.size(). For the bytes E4 B8 AD the length is 3, the mask 0x7F >> 3
  // keeps 4 from the first byte, and two shifts by six bits give 0x4E2D.
  const auto b = static_cast<unsigned char>(s[i]);
  size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  // A character cut off by the end of the text is taken as a single byte, so the loop below never
  // reads past the end.
  if (i + len > s.size()) len = 1;
  uint32_t v = len == 1 ? b : (b & (0x7F >> len));
  for (size_t k = 1; k < len; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  *cp = v;
  return len;
}

bool IsWide(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

std::string TrimSpaces(std::string s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

int DisplayWidth(std::string_view text) {
  int w = 0;
  uint32_t cp = 0;
  for (size_t i = 0; i < text.size();) {
    i += NextChar(text, i, &cp);
    w += IsWide(cp) ? 2 : 1;
  }
  return w;
}

// The weight as people read it: three places, from the six the summary file
// prints.
std::string ShortWeight(double weight) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", weight);
  // Rounding twice keeps the result in line with the printed six places: 0.18749996 becomes
  // 0.187500 and then 0.188, while rounding once would give 0.187. strtod has read the buffer
  // before snprintf overwrites it.
  std::snprintf(text, sizeof text, "%.3f", std::strtod(text, nullptr));
  return text;
}

// "word weight" entries separated by ", ", wrapped so that no entry is split.
std::string KeywordLines(const api::Summary& s, int width) {
  std::string out;
  int col = kLabelWidth;
  for (size_t i = 0; i < s.keywords.size(); ++i) {
    const api::Keyword& k = s.keywords[i];
    // The comma belongs to the item, so it is counted in the width and cannot start a line.
    const std::string item = GbkToUtf8(k.text) + " " + ShortWeight(k.weight) + (i + 1 < s.keywords.size() ? "," : "");
    const int w = DisplayWidth(item);
    if (i > 0) {
      // The 1 is the separating space. At width 80 and column 70, an item of 9 columns still fits
      // and one of 10 moves to the next line. The first item is not checked, so it stays beside
      // the label however wide it is.
      if (col + 1 + w > width) {
        out += "\n";
        out.append(kLabelWidth, ' ');
        col = kLabelWidth;
      } else {
        out += ' ';
        ++col;
      }
    }
    out += item;
    col += w;
  }
  return out;
}

// The abstract's sentences in UTF-8, without blanks at their ends.
std::vector<std::string> Sentences(const api::Summary& s) {
  std::vector<std::string> out;
  for (const api::AbstractSentence& sentence : s.abstract) {
    std::string text = TrimSpaces(GbkToUtf8(sentence.text));
    if (!text.empty()) out.push_back(std::move(text));
  }
  return out;
}

// The abstract as people read it, in UTF-8 (Latin sentences joined with a
// space, Chinese ones with nothing).
std::string ReadableAbstract(const api::Summary& s) { return GbkToUtf8(s.ReadableAbstract()); }

nlohmann::ordered_json JsonObject(const api::Summary& s) {
  nlohmann::ordered_json j;
  const std::string title = GbkToUtf8(s.display_title.value_or(""));
  // A missing title and an empty one both become null.
  j["title"] = title.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(title);
  // Created as an array explicitly, so a summary without keywords gives [] and not null.
  nlohmann::ordered_json keywords = nlohmann::ordered_json::array();
  for (const api::Keyword& k : s.keywords) {
    keywords.push_back({{"word", GbkToUtf8(k.text)}, {"weight", k.weight}, {"term", k.term}});
  }
  j["keywords"] = std::move(keywords);
  j["abstract"] = s.abstract_block.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(ReadableAbstract(s));
  j["sentences"] = Sentences(s);
  return j;
}

std::string Dump(const nlohmann::ordered_json& j) {
  // An indent of -1 keeps everything on one line. The replace handler substitutes invalid UTF-8,
  // where the default would throw; file names can hold such bytes.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// Takes the text unit by unit and tracks the column. With first and indent 10 and width 14, "ab
// cd" puts "ab" up to column 12 and a space up to 13; "cd" would reach 15, so the space is dropped
// and "cd" starts a new indented line.
std::string WrapText(std::string_view text, int first, int indent, int width) {
  std::string out;
  int col = first;
  size_t i = 0;
  while (i < text.size()) {
    // The next unit: a run of narrow non-space characters, or one wide one.
    uint32_t cp = 0;
    size_t len = NextChar(text, i, &cp);
    if (cp == ' ') {
      // Spaces are dropped at the indent and at the right edge, so they neither start a wrapped
      // line nor run over the width.
      if (col > indent && col < width) {
        out += ' ';
        ++col;
      }
      i += len;
      continue;
    }
    size_t end = i;
    int w = 0;
    if (IsWide(cp)) {
      end = i + len;
      w = 2;
    } else {
      // The first pass sees the character already found to be narrow and not a space, so end moves
      // at least once and the outer loop makes progress.
      while (end < text.size()) {
        const size_t l = NextChar(text, end, &cp);
        if (cp == ' ' || IsWide(cp)) break;
        end += l;
        ++w;
      }
    }
    // A unit too long for a whole line is written over the width: at the indent a break would gain
    // nothing.
    if (col + w > width && col > indent) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += '\n';
      out.append(static_cast<size_t>(indent), ' ');
      col = indent;
    }
    out.append(text.substr(i, end - i));
    col += w;
    i = end;
  }
  return out;
}

std::string FormatHuman(const api::Summary& s, std::string_view name, bool show_name, int width) {
  std::string out;
  if (show_name) {
    out += "==> ";
    out += name;
    out += " <==\n";
  }
  const std::string title = TrimSpaces(GbkToUtf8(s.display_title.value_or("")));
  out += "Title:    " + (title.empty() ? std::string("(none)") : WrapText(title, kLabelWidth, kLabelWidth, width));
  out += '\n';
  const std::string keywords = KeywordLines(s, width);
  out += "Keywords: " + (keywords.empty() ? std::string("(none)") : keywords);
  out += '\n';
  const std::string abstract = ReadableAbstract(s);
  out += "Abstract: " + (abstract.empty() ? std::string("(none)") : WrapText(abstract, kLabelWidth, kLabelWidth, width));
  out += '\n';
  return out;
}

std::string FormatJson(const api::Summary& s, std::string_view name) {
  nlohmann::ordered_json j;
  j["file"] = std::string(name);
  // "file" is added before the update so that it comes first in the line.
  j.update(JsonObject(s));
  return Dump(j) + "\n";
}

std::string FormatJsonObject(const api::Summary& s) { return Dump(JsonObject(s)); }

std::string FormatJsonError(std::string_view name, std::string_view error) {
  nlohmann::ordered_json j;
  j["file"] = std::string(name);
  j["error"] = std::string(error);
  return Dump(j) + "\n";
}

}  // namespace quillet::cli

#include "summarizer/sentences/code_text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace quillet {
namespace {

// At least this many symbols before the density counts, and code has fewer
// than kLettersPerSymbol letters for each symbol.
constexpr int64_t kFewestSymbols = 3;
constexpr int64_t kLettersPerSymbol = 6;

bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(unsigned char c) { return IsLower(c) || (c >= 'A' && c <= 'Z'); }
bool IsPromptMark(unsigned char c) { return c == '#' || c == '$' || c == '%' || c == '>'; }
constexpr std::array<bool, 256> kCodeSymbols = [] {
  std::array<bool, 256> symbols{};
  for (const char* p = "=/\\_{}[]<>|$#~`*&%@^+"; *p != '\0'; ++p) symbols[static_cast<unsigned char>(*p)] = true;
  return symbols;
}();
bool IsCodeSymbol(unsigned char c) { return kCodeSymbols[c]; }

// A prompt mark at i, a space and a lowercase letter.
bool PromptAt(std::string_view text, size_t i) {
  return i + 2 < text.size() && IsPromptMark(static_cast<unsigned char>(text[i])) && text[i + 1] == ' ' &&
         IsLower(static_cast<unsigned char>(text[i + 2]));
}

}  // namespace

bool ReadsAsCode(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  if (PromptAt(text, start)) return true;
  int64_t letters = 0;
  int64_t symbols = 0;
  int prompts = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {  // a two-byte character
      ++letters;
      ++i;
      continue;
    }
    if (IsLetter(c)) {
      ++letters;
    } else if (IsCodeSymbol(c)) {
      ++symbols;
      if ((c == '#' || c == '$') && PromptAt(text, i)) ++prompts;
    } else if (c == '-' && i > 0 && text[i - 1] == ' ' && i + 1 < text.size() &&
               (IsLetter(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '-')) {
      ++symbols;  // a command-line option
    }
  }
  if (prompts >= 2) return true;
  return symbols >= kFewestSymbols && letters < kLettersPerSymbol * symbols;
}

}  // namespace quillet

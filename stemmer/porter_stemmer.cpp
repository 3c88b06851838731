#include "stemmer/porter_stemmer.h"

#include <cstring>
#include <string>

namespace quillet {
namespace {

// Extra condition a rule may carry besides its minimum measure.
enum class Condition { kNone, kHasVowel, kAddE, kRemoveE };

struct Rule {
  constexpr Rule(int n, const char* s, const char* r, int m, Condition c)
      : number(n), suffix(s), replacement(r), min_measure(m), condition(c),
        suffix_length(static_cast<int>(std::char_traits<char>::length(s))),
        replacement_length(static_cast<int>(std::char_traits<char>::length(r))) {}

  int number;
  const char* suffix;
  const char* replacement;
  int min_measure;  // the stem's measure must exceed this
  Condition condition;
  int suffix_length;  // of suffix and replacement, counted once when compiled
  int replacement_length;
};

// One word being stemmed: the buffer, its current length and the end marker
// (index of the letter the next rule treats as the last; may drop below 0).
struct Word {
  char* text;
  int length;
  int end;
};

bool IsPlainVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// Number of vowel-consonant pairs in text[0, length); y is a vowel after a
// consonant and a consonant at the start or after a vowel.
int Measure(const char* text, int length) {
  int measure = 0;
  bool previous_vowel = false;
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    const bool vowel = IsPlainVowel(c) || (c == 'y' && i > 0 && !previous_vowel);
    if (!vowel && previous_vowel) ++measure;
    previous_vowel = vowel;
  }
  return measure;
}

bool HasVowel(const char* stem, int length) {
  if (length <= 0) return false;
  if (IsPlainVowel(stem[0])) return true;
  for (int i = 1; i < length; ++i) {
    if (IsPlainVowel(stem[i]) || stem[i] == 'y') return true;
  }
  return false;
}

// The consonant-vowel-consonant test. Making it moves the end marker back by
// two letters from the stem's last letter, and it stays there unless the rule
// fires. Never looks outside the stem.
bool EndsCvc(Word& word, int stem_length) {
  word.end = stem_length - 3;
  if (stem_length < 3) return false;
  const char* s = word.text + stem_length - 3;
  const char last = s[2];
  const bool last_ok = !IsPlainVowel(last) && last != 'w' && last != 'x' && last != 'y';
  const bool middle_ok = IsPlainVowel(s[1]) || s[1] == 'y';
  return last_ok && middle_ok && !IsPlainVowel(s[0]);
}

bool ConditionHolds(Condition condition, Word& word, int stem_length, int measure) {
  switch (condition) {
    case Condition::kNone:
      return true;
    case Condition::kHasVowel:
      return HasVowel(word.text, stem_length);
    case Condition::kAddE:
      return measure == 1 && EndsCvc(word, stem_length);
    case Condition::kRemoveE:
      return measure == 1 && !EndsCvc(word, stem_length);
  }
  return false;
}

// Tries the rules in order; the first that matches and fires rewrites the word
// and is reported by its number. Returns 0 when none fires.
template <std::size_t N>
int ApplyTable(Word& word, const Rule (&table)[N]) {
  // A suffix must end at the end marker and run to the real end of the word,
  // so nothing matches while the marker stands elsewhere.
  if (word.end != word.length - 1) return 0;
  for (const Rule& rule : table) {
    const int suffix_length = rule.suffix_length;
    const int start = word.length - suffix_length;
    if (start < 0) continue;
    // The last letter first: it turns most rules away.
    if (suffix_length > 0 && word.text[word.end] != rule.suffix[suffix_length - 1]) continue;
    if (std::memcmp(word.text + start, rule.suffix, suffix_length) != 0) continue;
    const int measure = Measure(word.text, start);
    if (measure <= rule.min_measure) continue;
    if (!ConditionHolds(rule.condition, word, start, measure)) continue;
    const int replacement_length = rule.replacement_length;
    std::memcpy(word.text + start, rule.replacement, replacement_length);
    word.length = start + replacement_length;
    word.text[word.length] = '\0';
    word.end = word.length - 1;
    return rule.number;
  }
  return 0;
}

constexpr Condition kNone = Condition::kNone;

constexpr Rule kStep1a[] = {
    {101, "sses", "ss", -1, kNone},
    {102, "ies", "i", -1, kNone},
    {103, "ss", "ss", -1, kNone},
    {104, "s", "", -1, kNone},
};

constexpr Rule kStep1b[] = {
    {105, "eed", "ee", 0, kNone},
    {106, "ed", "", -1, Condition::kHasVowel},
    {107, "ing", "", -1, Condition::kHasVowel},
};

constexpr Rule kStep1b1[] = {
    {108, "at", "ate", -1, kNone}, {109, "bl", "ble", -1, kNone}, {110, "iz", "ize", -1, kNone},
    {111, "bb", "b", -1, kNone},   {112, "dd", "d", -1, kNone},   {113, "ff", "f", -1, kNone},
    {114, "gg", "g", -1, kNone},   {115, "mm", "m", -1, kNone},   {116, "nn", "n", -1, kNone},
    {117, "pp", "p", -1, kNone},   {118, "rr", "r", -1, kNone},   {119, "tt", "t", -1, kNone},
    {120, "ww", "w", -1, kNone},   {121, "xx", "x", -1, kNone},   {122, "", "e", -1, Condition::kAddE},
};

constexpr Rule kStep1c[] = {
    {123, "y", "i", -1, Condition::kHasVowel},
};

constexpr Rule kStep2[] = {
    {203, "ational", "ate", 0, kNone}, {204, "tional", "tion", 0, kNone},
    {205, "enci", "ence", 0, kNone},   {206, "anci", "ance", 0, kNone},
    {207, "izer", "ize", 0, kNone},    {208, "abli", "able", 0, kNone},
    {209, "alli", "al", 0, kNone},     {210, "entli", "ent", 0, kNone},
    {211, "eli", "e", 0, kNone},       {213, "ousli", "ous", 0, kNone},
    {214, "ization", "ize", 0, kNone}, {215, "ation", "ate", 0, kNone},
    {216, "ator", "ate", 0, kNone},    {217, "alism", "al", 0, kNone},
    {218, "iveness", "ive", 0, kNone}, {219, "fulnes", "ful", 0, kNone},
    {220, "ousness", "ous", 0, kNone}, {221, "aliti", "al", 0, kNone},
    {222, "iviti", "ive", 0, kNone},   {223, "biliti", "ble", 0, kNone},
};

constexpr Rule kStep3[] = {
    {301, "icate", "ic", 0, kNone}, {302, "ative", "", 0, kNone}, {303, "alize", "al", 0, kNone},
    {304, "iciti", "ic", 0, kNone}, {305, "ical", "ic", 0, kNone}, {308, "ful", "", 0, kNone},
    {309, "ness", "", 0, kNone},
};

constexpr Rule kStep4[] = {
    {401, "al", "", 1, kNone},    {402, "ance", "", 1, kNone}, {403, "ence", "", 1, kNone},
    {405, "er", "", 1, kNone},    {406, "ic", "", 1, kNone},   {407, "able", "", 1, kNone},
    {408, "ible", "", 1, kNone},  {409, "ant", "", 1, kNone},  {410, "ement", "", 1, kNone},
    {411, "ment", "", 1, kNone},  {412, "ent", "", 1, kNone},  {423, "sion", "s", 1, kNone},
    {424, "tion", "t", 1, kNone}, {415, "ou", "", 1, kNone},   {416, "ism", "", 1, kNone},
    {417, "ate", "", 1, kNone},   {418, "iti", "", 1, kNone},  {419, "ous", "", 1, kNone},
    {420, "ive", "", 1, kNone},   {421, "ize", "", 1, kNone},
};

constexpr Rule kStep5a[] = {
    {501, "e", "", 1, kNone},
    {502, "e", "", -1, Condition::kRemoveE},
};

constexpr Rule kStep5b[] = {
    {503, "ll", "l", 1, kNone},
};

// Lowercases the leading ASCII letters; false when a byte that is not an ASCII
// letter stops the scan (the word is then left as it stands).
bool LowercaseLetters(char* text) {
  for (char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (c >= 'A' && c <= 'Z') {
      *p = static_cast<char>(c - 'A' + 'a');
    } else if (!(c >= 'a' && c <= 'z')) {
      return false;
    }
  }
  return true;
}

}  // namespace

void PorterStem(char* word) {
  if (word == nullptr) return;
  const int length = static_cast<int>(std::strlen(word));
  if (length < 3) return;
  if (!LowercaseLetters(word)) return;
  Word w{word, length, length - 1};
  ApplyTable(w, kStep1a);
  const int step1b = ApplyTable(w, kStep1b);
  if (step1b == 106 || step1b == 107) ApplyTable(w, kStep1b1);
  ApplyTable(w, kStep1c);
  ApplyTable(w, kStep2);
  ApplyTable(w, kStep3);
  ApplyTable(w, kStep4);
  ApplyTable(w, kStep5a);
  ApplyTable(w, kStep5b);
}

}  // namespace quillet

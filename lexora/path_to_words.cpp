#include "lexora/path_to_words.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "lexora/atoms.h"
#include "lexora/numbers.h"
#include "lexora/path_finder.h"
#include "lexora/pos_tag.h"

namespace quillet {

namespace {

constexpr std::string_view kDash = "\xA1\xAA";  // —
constexpr std::string_view kYear = "\xC4\xEA";  // 年
constexpr std::string_view kHour = "\xB5\xE3";  // 点
constexpr size_t kMaxBytes = kMaxWordBytes;

bool IsTimeUnit(std::string_view seg) {
  if (seg == kMonthWord) return true;
  return seg.size() == 2 && static_cast<unsigned char>(seg[0]) >= 0x80 &&
         AlignedFind(kTimeUnits, seg) >= 0;
}

// True for a text of ASCII digits only (not the empty text). Most texts are
// told by their first byte.
inline bool AllAsciiDigits(std::string_view text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// A text of the atoms (from_atoms) can be read AtomSpans::kReadAhead bytes
// past its end, so a short one is copied in one move.
void Store(WordItem& item, std::string_view text, uint32_t offset, int32_t tag, double cost,
           int32_t entry_ref = kNoEntry, bool from_atoms = false) {
  constexpr size_t kMove = AtomSpans::kReadAhead;
  if (from_atoms && !text.empty() && text.size() < kMove) {
    std::memcpy(item.text, text.data(), kMove);
    item.text[text.size()] = '\0';
    item.length = static_cast<uint16_t>(text.size());
  } else {
    const size_t length = text.size() < kMaxBytes ? text.size() : kMaxBytes;
    std::memcpy(item.text, text.data(), length);
    item.text[length] = '\0';
    item.length = static_cast<uint16_t>(length);
  }
  item.tag = tag;
  item.offset = offset;
  item.cost = cost;
  item.entry_ref = entry_ref;
}

void AddWordEdge(std::vector<LatticeEdge>& words, uint32_t start, uint32_t end, double cost, int32_t tag,
                 int32_t entry_ref = kNoEntry) {
  words.push_back({start, end, cost, tag, entry_ref});
}

// PathToWords with segment k's cost, tag and entry from
// edge_of (k, start, end, &cost, &tag, &entry_ref), as WordLattice::GetEdge
// gives them, from segment `first` on, which is word `first` of the result:
// the words before it are taken to be written already, as plain segments.
// first_number, when not null, gets the index of the first word formed as a
// number, or the word count when there is none.
template <class EdgeOf>
bool WordsOfPath(const int32_t* path, const AtomSpans& atoms, EdgeOf edge_of,
                 CandidateResult& result, std::vector<LatticeEdge>& words, int first, int* first_number) {
  int k = first;
  int m = first;
  bool plain = true;
  int number_at = -1;
  while (true) {
    if (path[k] == kPathEnd || path[k + 1] == kPathEnd || path[k] >= path[k + 1]) break;
    if (m >= kMaxResultWords) {
      plain = false;  // cut short
      break;
    }
    int64_t a = path[k];
    const int64_t b = path[k + 1];
    double cost;
    int32_t tag;
    int32_t entry_ref;
    edge_of(k, static_cast<uint32_t>(a), static_cast<uint32_t>(b), &cost, &tag, &entry_ref);
    std::string_view seg = atoms.Text(a, b);

    // Join the following segments while the text read so far is a number.
    std::string_view number;
    std::string_view last_joined;
    std::string_view cand = seg;
    // Whether cand is all ASCII digits, which IsNumberText takes at once.
    bool digits = AllAsciiDigits(seg);
    while (!seg.empty() && cand.size() <= kMaxBytes && (digits || IsNumberText(cand))) {
      number = cand;
      last_joined = seg;
      ++k;
      seg = path[k + 1] == kPathEnd ? std::string_view() : atoms.Text(path[k], path[k + 1]);
      if (!seg.empty()) {
        cand = atoms.Text(a, path[k + 1]);
        digits = digits && AllAsciiDigits(seg);
      }
    }

    int64_t end = b;
    if (number.empty()) {
      Store(result.words[m], seg, atoms.Offset(a), tag, cost, entry_ref, /*from_atoms=*/true);
    } else {
      plain = false;
      if (number_at < 0) number_at = m;
      // k points at the segment after the number; the k steps below hand
      // segments back to the next word.
      int32_t number_tag;
      cost = 0.0;
      if (number == kDash || number[0] == '-') {
        number_tag = kTagSymbol;
        --k;
      } else {
        if (m > 0 && result.words[m - 1].tag == kTagNumber && number.size() > kDash.size() &&
            number.substr(0, kDash.size()) == kDash) {
          // The dash is always one atom.
          Store(result.words[m], kDash, atoms.Offset(a), kTagSymbol, 0.0);
          AddWordEdge(words, static_cast<uint32_t>(a), static_cast<uint32_t>(a + 1), 0.0, kTagSymbol);
          ++a;
          ++m;
          number.remove_prefix(kDash.size());
          if (m >= kMaxResultWords) break;
        }
        const bool fits = number.size() + seg.size() <= kMaxBytes;
        if (IsTimeUnit(seg) && fits) {
          number_tag = kTagTime;
        } else if (seg == kYear) {
          if (fits && IsYearNumber(number)) {
            number_tag = kTagTime;
          } else {
            number_tag = kTagNumber;
            --k;
          }
        } else {
          if (number.size() >= 2 && number.substr(number.size() - 2) == kHour) {
            number_tag = kTagTime;
          } else {
            number_tag = number[0] == '.' ? tag : kTagNumber;
            // A full stop joined as a segment of its own is handed back.
            if (number.size() > 1 && number.back() == '.' && last_joined == ".") --k;
          }
          --k;
        }
      }
      end = path[k + 1];
      Store(result.words[m], atoms.Text(a, end), atoms.Offset(a), number_tag, cost, kNoEntry,
            /*from_atoms=*/true);
      tag = number_tag;
      entry_ref = kNoEntry;
    }
    AddWordEdge(words, static_cast<uint32_t>(a), static_cast<uint32_t>(end), cost, tag, entry_ref);
    ++k;
    ++m;
  }
  WordItem& mark = result.words[m];
  mark.text[0] = '\0';
  mark.length = 0;
  mark.tag = kEndTag;
  mark.offset = 0;
  mark.cost = 0.0;
  mark.entry_ref = kNoEntry;
  result.count = m;
  if (first_number != nullptr) *first_number = number_at >= 0 ? number_at : m;
  return plain;
}

}  // namespace

bool PathToWords(const int32_t* path, const AtomSpans& atoms, const WordLattice& source,
                 CandidateResult& result, std::vector<LatticeEdge>& words, int* first_number) {
  auto edge_of = [&source](int, uint32_t start, uint32_t end, double* cost, int32_t* tag, int32_t* entry_ref) {
    source.GetEdge(start, end, cost, tag, entry_ref);
  };
  return WordsOfPath(path, atoms, edge_of, result, words, 0, first_number);
}

void RewordChain(const int32_t* path, const AtomSpans& atoms, std::span<const LatticeEdge> chain,
                 int first_number, CandidateResult& result, std::vector<LatticeEdge>& words) {
  auto edge_of = [chain](int k, uint32_t start, uint32_t end, double* cost, int32_t* tag, int32_t* entry_ref) {
    if (k >= 0 && static_cast<size_t>(k) < chain.size() && chain[k].start == start && chain[k].end == end) {
      *cost = chain[k].cost;
      *tag = static_cast<uint16_t>(chain[k].tag);  // as the lattice keeps it
      *entry_ref = chain[k].entry_ref;
    } else {
      *cost = kNoEdgeCost;
      *tag = 0;
      *entry_ref = kNoEntry;
    }
  };
  // A word that the first pass did not form as a number is a segment that
  // does not read as one (the longest word fits the joining), so it is
  // written again as it was: its own text, at its own place, with its edge's
  // cost, tag and entry, which the chain took from it. The words before the
  // first number stand as they are.
  const int first = std::clamp(first_number, 0, result.count);
  WordsOfPath(path, atoms, edge_of, result, words, first, nullptr);
}

}  // namespace quillet

#include "lexora/run_state.h"

#include <cstring>

#include "lexora/analyse.h"
#include "lexora/atoms.h"
#include "lexora/segmenter.h"
#include "lexora/tagger.h"

namespace quillet {

static_assert(kMaxPieceAtoms <= kMaxSegmentedAtoms);

namespace {

constexpr std::string_view kSentenceEndWide = "\xA1\xA3\xA3\xA1\xA3\xBF\xA3\xBA\xA3\xBB\xA1\xAD";  // 。！？：；…
constexpr std::string_view kPauseWide =
    "\xA1\xA2\xA3\xAC\xA3\xA8\xA3\xA9\xA1\xB0\xA1\xB1\xA1\xAE\xA1\xAF";  // 、，（）“”‘’
constexpr std::string_view kSentenceEndAscii = "!?:;";
constexpr std::string_view kPauseAscii = ",()\"'";
constexpr std::string_view kWhiteSpace = "\n\r \xA1\xA1";  // ideographic space last

enum class Delimiter { kNone, kSentenceEnd, kPause, kWhiteSpace };

// What ends a piece at the character ch (1 or 2 bytes). Double-byte
// characters are tested against the double-byte sets, one-byte characters
// (a lone lead byte at the end included) against the one-byte sets; white
// space is a plain search for every character.
Delimiter Classify(std::string_view ch) {
  // Every double-byte delimiter has the lead byte A1 or A3.
  const auto lead = static_cast<unsigned char>(ch[0]);
  if (ch.size() == 2 && lead != 0xA1 && lead != 0xA3) return Delimiter::kNone;
  if (kWhiteSpace.find(ch) != std::string_view::npos) return Delimiter::kWhiteSpace;
  if (ch.size() == 2) {
    if (AlignedFind(kSentenceEndWide, ch) >= 0) return Delimiter::kSentenceEnd;
    if (AlignedFind(kPauseWide, ch) >= 0) return Delimiter::kPause;
    return Delimiter::kNone;
  }
  if (kSentenceEndAscii.find(ch[0]) != std::string_view::npos) return Delimiter::kSentenceEnd;
  if (kPauseAscii.find(ch[0]) != std::string_view::npos) return Delimiter::kPause;
  return Delimiter::kNone;
}

// Classify for every one-byte character and every double-byte one led by A1
// or A3, worked out once.
struct DelimiterTable {
  Delimiter of[256];
  Delimiter wide[2][256];  // led by A1, by A3
  DelimiterTable() {
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      of[b] = b == 0 ? Delimiter::kNone : Classify(std::string_view(&c, 1));
      for (int lead = 0; lead < 2; ++lead) {
        const char ch[2] = {static_cast<char>(lead == 0 ? 0xA1 : 0xA3), c};
        wide[lead][b] = Classify(std::string_view(ch, 2));
      }
    }
  }
  // Classify (data[0], data[1]).
  Delimiter Wide(const char* data) const {
    const auto lead = static_cast<unsigned char>(data[0]);
    if (lead != 0xA1 && lead != 0xA3) return Delimiter::kNone;
    return wide[lead == 0xA3][static_cast<unsigned char>(data[1])];
  }
};

const DelimiterTable& Delimiters() {
  static const DelimiterTable table;
  return table;
}

Delimiter ClassifyFast(std::string_view ch) {
  if (ch.size() == 1) return Delimiters().of[static_cast<unsigned char>(ch[0])];
  return Delimiters().Wide(ch.data());
}

// The end of the run of characters from i on that end no piece: the first
// delimiter's place, or size. Characters as Run reads them: a lead byte with
// a byte after it makes a double-byte character.
size_t EndOfPlainRun(const char* data, size_t size, size_t i, const DelimiterTable& table) {
  while (i < size) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (b < 0x80 || i + 1 == size) {
      if (table.of[b] != Delimiter::kNone) return i;
      ++i;
    } else {
      if (table.Wide(data + i) != Delimiter::kNone) return i;
      i += 2;
    }
  }
  return size;
}

// A piece of one atom (the begin marker or a lone pause mark) outputs nothing.
bool OutputsNothing(std::string_view piece, size_t opener_length) {
  return piece.size() == opener_length;
}

constexpr uint32_t kMarkerBytes = static_cast<uint32_t>(kBeginMarker.size());

}  // namespace

RunState::RunState(const LexModel& model)
    : model_(model),
      results_(std::make_unique<ResultList>()),
      segmenter_(std::make_unique<Segmenter>()),
      tagger_(std::make_unique<PosTagger>()) {}

RunState::~RunState() = default;

void RunState::AnalyseOnePiece(const char* piece, size_t length, const PieceOrigin& origin) {
  const std::string_view text(piece, length);
  const bool short_piece = length <= PieceMemo::kMaxPieceBytes;
  const uint32_t hash = short_piece ? PieceMemo::HashOf(text) : 0;
  if (short_piece && pieces_.Replay(text, hash, origin, *results_)) return;
  const size_t first = results_->size();
  const CandidateResult* chosen = AnalysePiece(*segmenter_, *tagger_, model_.dictionary(),
                                               model_.statistics(), piece);
  if (chosen != nullptr) BuildResults(*chosen, model_.dictionary(), *results_, stems_, doc_freqs_, origin);
  if (short_piece) pieces_.Remember(text, hash, origin, *results_, first);
}

// Each further part opens with the begin marker, written over the last bytes
// of the part just analysed; its bytes after the marker are the piece's.
void RunState::AnalysePieceChecked(size_t length, PieceOrigin origin) {
  char* start = piece_.data();
  while (length > static_cast<size_t>(kMaxPieceAtoms)) {
    const size_t cut = AtomPrefixBytes(start, kMaxPieceAtoms);
    if (cut >= length) break;
    const char saved = start[cut];
    start[cut] = '\0';
    AnalyseOnePiece(start, cut, origin);
    start[cut] = saved;
    // cut > marker size: kMaxPieceAtoms atoms take more bytes than the marker.
    const size_t step = cut - kMarkerBytes;
    start += step;
    length -= step;
    origin.base += static_cast<int64_t>(step);
    origin.first_mapped = kMarkerBytes;
    std::memcpy(start, kBeginMarker.data(), kBeginMarker.size());
  }
  AnalyseOnePiece(start, length, origin);
}

void RunState::Run(std::string_view text) {
  results_->Clear();
  const char* data = text.data();
  const size_t size = text.size();
  piece_.reserve(size + kBeginMarker.size() + 1);
  piece_.assign(kBeginMarker);
  size_t opener = kBeginMarker.size();
  // piece_[i] is input byte origin.base + i from origin.first_mapped on.
  PieceOrigin origin{-static_cast<int64_t>(kMarkerBytes), kMarkerBytes};
  const DelimiterTable& table = Delimiters();
  for (size_t i = 0; i < size;) {
    // The characters up to the next delimiter join the piece at once.
    const size_t run_end = EndOfPlainRun(data, size, i, table);
    piece_.append(data + i, run_end - i);
    i = run_end;
    if (i == size) break;
    // A lead byte with a byte after it is a double-byte character.
    const size_t n = static_cast<unsigned char>(data[i]) >= 0x80 && i + 1 < size ? 2 : 1;
    const std::string_view ch(data + i, n);
    i += n;
    const Delimiter kind = ClassifyFast(ch);
    if (kind != Delimiter::kWhiteSpace) piece_.append(ch);
    if (!OutputsNothing(piece_, opener)) AnalysePieceChecked(piece_.size(), origin);
    if (kind == Delimiter::kPause) {
      piece_.assign(ch);
      opener = ch.size();
      origin = PieceOrigin{static_cast<int64_t>(i - n), 0};
    } else {
      piece_.assign(kBeginMarker);
      opener = kBeginMarker.size();
      origin = PieceOrigin{static_cast<int64_t>(i) - kMarkerBytes, kMarkerBytes};
    }
  }
  if (!OutputsNothing(piece_, opener)) AnalysePieceChecked(piece_.size(), origin);
  results_->Rewind();
}

bool RunState::GetNextRet(char* out, int16_t* tag, int32_t* value) {
  char* text = nullptr;
  const ResultList::Record* record = nullptr;
  if (!results_->Next(&text, &record)) return false;
  *tag = static_cast<int16_t>(record->tag);
  *value = record->doc_freq;
  if (record->tag == kTagLatin) LowerLatinLetters(text);
  // The word, cut at a character boundary so that "/" and the tag still fit.
  size_t length = 0;
  while (text[length] != '\0') {
    const size_t next = length + CharLength(text + length);
    if (next > static_cast<size_t>(kMaxResultWordBytes)) break;
    length = next;
  }
  std::memcpy(out, text, length);
  out[length] = '/';
  TagText(record->tag, out + length + 1);
  return true;
}

}  // namespace quillet

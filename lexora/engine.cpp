#include "lexora/engine.h"

#include <cstring>
#include <new>

#include "lexora/analyse.h"
#include "lexora/atoms.h"
#include "lexora/result_builder.h"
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

// Classify for every one-byte character, worked out once.
struct OneByteClasses {
  Delimiter of[256];
  OneByteClasses() {
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      of[b] = b == 0 ? Delimiter::kNone : Classify(std::string_view(&c, 1));
    }
  }
};

Delimiter ClassifyFast(std::string_view ch) {
  static const OneByteClasses table;
  if (ch.size() == 1) return table.of[static_cast<unsigned char>(ch[0])];
  return Classify(ch);
}

// A piece of one atom (the begin marker or a lone pause mark) outputs nothing.
bool OutputsNothing(std::string_view piece, size_t opener_length) {
  return piece.size() == opener_length;
}

}  // namespace

LexEngine::LexEngine()
    : results_(std::make_unique<ResultList>()),
      segmenter_(std::make_unique<Segmenter>()),
      dictionary_(std::make_unique<LexDictionary>()),
      tagger_(std::make_unique<PosTagger>()),
      model_(std::make_unique<TagContextModel>()) {}

LexEngine::~LexEngine() = default;

void LexEngine::LoadData(const std::string& folder) {
  dictionary_->Load(folder + "DoZezu.dic");
  model_->Load(folder + "lexical.ctx");
  dictionary_->LoadAdditions(folder + "Modify.txt");
}

void LexEngine::AnalyseOnePiece(const char* piece) {
  const CandidateResult* chosen = AnalysePiece(*segmenter_, *tagger_, *dictionary_, *model_, piece);
  if (chosen != nullptr) BuildResults(*chosen, *dictionary_, *results_);
}

// Analyses the piece in piece_[0, length) (NUL-terminated there), cutting it
// every kMaxPieceAtoms atoms; each further part opens with the begin marker,
// written over the bytes just analysed.
void LexEngine::AnalysePieceChecked(const char* piece, size_t length) {
  char* start = piece_.data() + (piece - piece_.data());
  while (length > static_cast<size_t>(kMaxPieceAtoms)) {
    const size_t cut = AtomPrefixBytes(start, kMaxPieceAtoms);
    if (cut >= length) break;
    const char saved = start[cut];
    start[cut] = '\0';
    AnalyseOnePiece(start);
    start[cut] = saved;
    // cut > marker size: kMaxPieceAtoms atoms take more bytes than the marker.
    start += cut - kBeginMarker.size();
    length -= cut - kBeginMarker.size();
    std::memcpy(start, kBeginMarker.data(), kBeginMarker.size());
  }
  AnalyseOnePiece(start);
}

void LexEngine::Run(const char* text) {
  results_->Clear();
  const size_t text_length = std::strlen(text);
  piece_.reserve(text_length + kBeginMarker.size() + 1);
  piece_.assign(kBeginMarker);
  size_t opener = kBeginMarker.size();
  for (const char* p = text; *p != '\0';) {
    const std::string_view ch(p, CharLength(p));
    p += ch.size();
    const Delimiter kind = ClassifyFast(ch);
    if (kind == Delimiter::kNone) {
      piece_.append(ch);
      continue;
    }
    if (kind != Delimiter::kWhiteSpace) piece_.append(ch);
    if (!OutputsNothing(piece_, opener)) AnalysePieceChecked(piece_.data(), piece_.size());
    if (kind == Delimiter::kPause) {
      piece_.assign(ch);
      opener = ch.size();
    } else {
      piece_.assign(kBeginMarker);
      opener = kBeginMarker.size();
    }
  }
  if (!OutputsNothing(piece_, opener)) AnalysePieceChecked(piece_.data(), piece_.size());
  results_->Rewind();
}

bool LexEngine::GetNextRet(char* out, int16_t* tag, int32_t* value) {
  char* text = nullptr;
  const ResultList::Record* record = nullptr;
  if (!results_->Next(&text, &record)) return false;
  *tag = static_cast<int16_t>(record->tag);
  *value = record->doc_freq;
  if (record->tag == kTagLatin) {
    for (char* p = text; *p != '\0'; p += CharLength(p)) {
      if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
  }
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

LexEngine*& ProcessEngine() {
  static LexEngine* engine = nullptr;
  return engine;
}

}  // namespace quillet

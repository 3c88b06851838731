/*
 * Cuts generated paragraphs into the pieces that the stage benchmarks analyse. A sentence end or
 * pause mark closes the current piece and stays in it, while white space closes it and is dropped.
 * A pause mark also opens the next piece; otherwise the begin marker does.
 */
#include "bench/lexora/news_pieces.h"

#include <string_view>

#include "bench/lexora/synthetic_data.h"
#include "lexora/atoms.h"

namespace quillet::bench {
namespace {

constexpr std::string_view kSentenceEnd = "\xA1\xA3\xA3\xA1\xA3\xBF\xA3\xBA\xA3\xBB\xA1\xAD!?:;";
constexpr std::string_view kPause = "\xA1\xA2\xA3\xAC\xA3\xA8\xA3\xA9\xA1\xB0\xA1\xB1\xA1\xAE\xA1\xAF,()\"'";
constexpr std::string_view kWhite = "\n\r \xA1\xA1";

// Two-byte characters need an aligned search: in kSentenceEnd the bytes A1 A3 A3 A1 contain A3 A3
// across two marks, which a plain find would accept.
bool In(std::string_view set, std::string_view ch) {
  return ch.size() == 2 ? AlignedFind(set, ch) >= 0 : set.find(ch) != std::string_view::npos;
}

}  // namespace

const NewsPieces& SharedNewsPieces(size_t bytes) {
  // The size is used only by the first call; later calls return the same pieces whatever they ask
  // for.
  static NewsPieces* shared = [bytes] {
    auto* out = new NewsPieces;
    for (const std::string& text : NewsParagraphs(bytes, 17)) {
      out->text_bytes += text.size();
      std::string piece(kBeginMarker);
      for (const char* p = text.c_str(); *p != '\0';) {
        const std::string_view ch(p, CharLength(p));
        p += ch.size();
        // kWhite has three one-byte characters first, so its two-byte space sits at an odd offset
        // and is looked up with a plain find.
        const bool white = kWhite.find(ch) != std::string_view::npos;
        const bool pause = !white && In(kPause, ch);
        if (!white && !pause && !In(kSentenceEnd, ch)) {
          piece.append(ch);
          continue;
        }
        if (!white) piece.append(ch);
        // Skips a piece that holds nothing but its begin marker, as after two white-space
        // characters in a row.
        if (piece.size() > ch.size() && piece != kBeginMarker) out->pieces.push_back(piece);
        piece = pause ? std::string(ch) : std::string(kBeginMarker);
      }
      if (piece != kBeginMarker) out->pieces.push_back(piece);
    }
    return out;
  }();
  return *shared;
}

}  // namespace quillet::bench

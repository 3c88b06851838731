// The synthetic news text cut into pieces as the engine cuts it (begin
// marker or opening pause mark first), for the benchmarks of the stages of
// one piece's analysis.
#ifndef QUILLET_BENCH_LEXORA_NEWS_PIECES_H_
#define QUILLET_BENCH_LEXORA_NEWS_PIECES_H_

#include <cstddef>
#include <string>
#include <vector>

namespace quillet::bench {

struct NewsPieces {
  std::vector<std::string> pieces;
  size_t text_bytes = 0;  // bytes of the text the pieces come from
};

// About `bytes` bytes of news-like text (NewsParagraphs), cut into pieces.
const NewsPieces& SharedNewsPieces(size_t bytes = 1 << 20);

}  // namespace quillet::bench

#endif  // QUILLET_BENCH_LEXORA_NEWS_PIECES_H_

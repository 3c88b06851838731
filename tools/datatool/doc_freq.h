// Document frequencies for the keyword weight, whose rarity factor is
// ln(documents / (f + 1)) with 94128 documents for Chinese words and 58702
// for English stems.
#ifndef QUILLET_TOOLS_DATATOOL_DOC_FREQ_H_
#define QUILLET_TOOLS_DATATOOL_DOC_FREQ_H_

#include <cstdint>
#include <utility>
#include <vector>

namespace quillet::datatool {

inline constexpr double kChineseDocuments = 94128;
inline constexpr double kEnglishDocuments = 58702;

// The whole f >= 0 whose rarity ln(documents / (f + 1)) lies nearest to idf
// (the smaller f on a tie). An idf above ln(documents) gives 0.
int32_t DocFreqForIdf(double idf, double documents);

// Idf that a term with the corpus share `share` (its count over all words)
// has among documents of `length` words: -ln(1 - exp(-share * length)).
double IdfFromShare(double share, double length);

// The whole document length from 1 to 1000 whose IdfFromShare fits the given
// (share, idf) pairs best (least squares, both capped at ln(94128)); the
// smallest on a tie. RETURNS: 0 for no pairs.
int FitDocumentLength(const std::vector<std::pair<double, double>>& share_idf);

}  // namespace quillet::datatool

#endif  // QUILLET_TOOLS_DATATOOL_DOC_FREQ_H_

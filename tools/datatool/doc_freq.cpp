#include "tools/datatool/doc_freq.h"

#include <cmath>
#include <limits>

namespace quillet::datatool {

int32_t DocFreqForIdf(double idf, double documents) {
  // The ideal f + 1 is documents * e^-idf; one of its two whole neighbours
  // (at least 1, at most documents) is nearest in the logarithm.
  const double ideal = documents * std::exp(-idf);
  double low = std::floor(ideal);
  if (low < 1) low = 1;
  if (low > documents) low = documents;
  const double high = low + 1 <= documents ? low + 1 : low;
  const double low_error = std::fabs(std::log(documents / low) - idf);
  const double high_error = std::fabs(std::log(documents / high) - idf);
  const double best = high_error < low_error ? high : low;
  return static_cast<int32_t>(best) - 1;
}

double IdfFromShare(double share, double length) {
  const double seen = 1 - std::exp(-share * length);
  if (seen <= 0) return std::numeric_limits<double>::infinity();
  return -std::log(seen);
}

int FitDocumentLength(const std::vector<std::pair<double, double>>& share_idf) {
  if (share_idf.empty()) return 0;
  const double cap = std::log(kChineseDocuments);
  int best_length = 0;
  double best_error = std::numeric_limits<double>::infinity();
  // The error falls to one minimum and rises after it; stop well past it.
  for (int length = 1; length <= 1000 && length <= best_length + 50; ++length) {
    double error = 0;
    for (const auto& [share, idf] : share_idf) {
      const double d = std::fmin(IdfFromShare(share, length), cap) - std::fmin(idf, cap);
      error += d * d;
    }
    if (error < best_error) {
      best_error = error;
      best_length = length;
    }
  }
  return best_length;
}

}  // namespace quillet::datatool

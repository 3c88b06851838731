// Costs shared by segmentation and tagging.
#ifndef QUILLET_LEXORA_COSTS_H_
#define QUILLET_LEXORA_COSTS_H_

#include <cmath>
#include <cstdint>

namespace quillet {

// ln(2079997): the cost of a character the dictionary does not hold.
inline double UnknownWordCost() {
  static const double cost = std::log(2079997.0);
  return cost;
}

// ln(count + 1), the "+ 1" taken in 64 bits so no count near 2^31 overflows.
inline double LogCount(int64_t count) { return std::log(static_cast<double>(count + 1)); }

}  // namespace quillet

#endif  // QUILLET_LEXORA_COSTS_H_

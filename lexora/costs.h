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

// LogCount with the values of recent counts kept, since counts come back
// (the same words recur): a kept value is the very value LogCount gives.
// Working state of one analysis: not thread-safe.
class LogCountMemo {
 public:
  double operator()(int64_t count) {
    Slot& slot = slots_[(static_cast<uint64_t>(count) * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (slot.count != count) {
      slot.count = count;
      slot.value = LogCount(count);
    }
    return slot.value;
  }

 private:
  static constexpr int kBits = 10;
  struct Slot {
    int64_t count = INT64_MIN;  // no sum of 32-bit counts
    double value = 0.0;
  };
  Slot slots_[size_t{1} << kBits];
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_COSTS_H_

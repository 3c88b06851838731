// The candidates of one vertex in ascending cost order; a new entry goes
// before the entries of equal cost, so ties come out latest-first.
#ifndef QUILLET_LEXORA_COST_QUEUE_H_
#define QUILLET_LEXORA_COST_QUEUE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillet {

class CostQueue {
 public:
  struct Entry {
    uint32_t vertex;
    double cost;
  };

  void Clear() { entries_.clear(); }
  // Inserts before the first entry whose cost is not below cost.
  void Push(uint32_t vertex, double cost) {
    size_t i = 0;
    while (i < entries_.size() && entries_[i].cost < cost) ++i;
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(i), Entry{vertex, cost});
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  // Entries from the front.
  const Entry& operator[](size_t i) const { return entries_[i]; }

 private:
  std::vector<Entry> entries_;  // keeps its capacity across Clear
};

}  // namespace quillet

#endif  // QUILLET_LEXORA_COST_QUEUE_H_

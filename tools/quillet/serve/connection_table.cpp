/*
 * Tracks each connection in several structures that must change together: the entries by id, a
 * count and waiting set per address, and a waiting set across all addresses. Add picks whom to
 * replace, removes them, then enters the newcomer as waiting. SetWaiting alone edits the waiting
 * sets, and Remove relies on it to clear them.
 */
#include "tools/quillet/serve/connection_table.h"

namespace quillet::serve {

std::optional<ConnectionTable::Id> ConnectionTable::Oldest(const Address* address) const {
  const std::set<Since>& waiting = address != nullptr ? address->waiting : waiting_;
  if (waiting.empty()) return std::nullopt;
  // Pairs sort by time, then id, so among equal times the earlier added connection comes first.
  return waiting.begin()->second;
}

std::optional<ConnectionTable::Id> ConnectionTable::Add(const std::string& address, Clock::time_point now,
                                                        std::vector<Id>* replaced) {
  replaced->clear();
  const auto found = addresses_.find(address);
  const Address* mine = found == addresses_.end() ? nullptr : &found->second;
  // Decide first, then change anything: a refusal replaces nobody.
  std::optional<Id> for_address;
  if (mine != nullptr && mine->count >= per_address_) {
    for_address = Oldest(mine);
    if (!for_address) return std::nullopt;
  }
  std::optional<Id> for_total;
  // Replacing one of this address's own connections frees a place in all too.
  if (!for_address && entries_.size() >= total_) {
    for_total = Oldest(nullptr);
    if (!for_total) return std::nullopt;
  }
  for (const std::optional<Id>& id : {for_address, for_total}) {
    if (id) {
      // May erase the address record that mine points to, so mine must not be used from here on.
      Remove(*id);
      replaced->push_back(*id);
    }
  }
  const Id id = next_id_++;
  entries_.emplace(id, Entry{address, std::nullopt});
  ++addresses_[address].count;
  SetWaiting(id, true, now);
  return id;
}

void ConnectionTable::SetWaiting(Id id, bool waiting, Clock::time_point now) {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  Address& a = addresses_[e.address];
  // The stored time is part of the set key, so the old pairs go before it changes. A connection
  // already waiting starts its wait afresh.
  if (e.waiting_since) {
    a.waiting.erase({*e.waiting_since, id});
    waiting_.erase({*e.waiting_since, id});
    e.waiting_since.reset();
  }
  if (waiting) {
    e.waiting_since = now;
    a.waiting.insert({now, id});
    waiting_.insert({now, id});
  }
}

void ConnectionTable::Remove(Id id) {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return;
  // Must precede the erasures below, as it looks up both the entry and its address.
  SetWaiting(id, false, Clock::time_point());
  const auto a = addresses_.find(it->second.address);
  // Dropping records at zero keeps the map from growing with every address ever seen.
  if (--a->second.count == 0) addresses_.erase(a);
  entries_.erase(it);
}

size_t ConnectionTable::CountFor(const std::string& address) const {
  const auto it = addresses_.find(address);
  return it == addresses_.end() ? 0 : it->second.count;
}

}  // namespace quillet::serve

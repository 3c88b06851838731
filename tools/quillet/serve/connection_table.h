// Who may hold a connection to the service. Connections are counted per
// client address and in all; a new one beyond either cap takes the place of
// the connection that has waited longest for its next request (an idle
// keep-alive connection, or one whose header is still coming), and is
// refused only when every connection in the way is busy with a request. So
// idle and slow clients can never keep a new client out, and no address holds
// more than its share.
//
// Not thread-safe: the service's network thread alone uses it.
#ifndef QUILLET_TOOLS_QUILLET_SERVE_CONNECTION_TABLE_H_
#define QUILLET_TOOLS_QUILLET_SERVE_CONNECTION_TABLE_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillet::serve {

class ConnectionTable {
 public:
  using Id = uint64_t;
  using Clock = std::chrono::steady_clock;

  // REQUIRES: both caps at least 1.
  ConnectionTable(size_t per_address, size_t total) : per_address_(per_address), total_(total) {}

  // Makes room for a connection from `address`, waiting for its first
  // request since `now`. RETURNS: its id, with the connections it replaces
  // in *replaced (already out of the table: close them); or nullopt when
  // there is no room (nothing replaced).
  std::optional<Id> Add(const std::string& address, Clock::time_point now, std::vector<Id>* replaced);
  // The connection waits for a request from `now` on, or is busy with one.
  // Ids no longer in the table are ignored.
  void SetWaiting(Id id, bool waiting, Clock::time_point now);
  void Remove(Id id);

  size_t size() const { return entries_.size(); }
  size_t CountFor(const std::string& address) const;

 private:
  using Since = std::pair<Clock::time_point, Id>;  // ordered oldest first
  struct Entry {
    std::string address;
    std::optional<Clock::time_point> waiting_since;  // nullopt: busy
  };
  struct Address {
    size_t count = 0;
    std::set<Since> waiting;
  };

  // The longest-waiting connection of `address` (or of all, when null).
  std::optional<Id> Oldest(const Address* address) const;

  const size_t per_address_;
  const size_t total_;
  Id next_id_ = 1;
  std::unordered_map<Id, Entry> entries_;
  std::unordered_map<std::string, Address> addresses_;
  std::set<Since> waiting_;  // all addresses
};

}  // namespace quillet::serve

#endif  // QUILLET_TOOLS_QUILLET_SERVE_CONNECTION_TABLE_H_

#include "control/sentences/candidate_ranking.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace quillet {
namespace {

// Byte-wise substring test with the results of strstr on NUL-terminated texts.
bool Contains(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  if (needle.empty()) return true;
  return memmem(hay.data(), hay.size(), needle.data(), needle.size()) != nullptr;
}

bool EitherContains(std::string_view a, std::string_view b) {
  return a.size() >= b.size() ? Contains(a, b) : Contains(b, a);
}

// The first `n` (at most 8) bytes at `p` as one exact key; the length sits in
// the top byte for keys shorter than 8 bytes.
uint64_t GramKey(const char* p, size_t n) {
  uint64_t key = 0;
  std::memcpy(&key, p, n);
  if (n < 8) key |= static_cast<uint64_t>(n) << 56;
  return key;
}

constexpr size_t kGram = 8;

// Answers "does a member contain X, or X contain a member" for the texts of
// one group of equal-score candidates. Small groups are scanned; from
// kIndexFrom members on, exact 8-byte grams find the few members worth a
// byte comparison, so a large group (typically the sentences that score 0)
// costs about the length of X per query instead of its member count.
class ContainmentSet {
 public:
  bool AnyEither(std::string_view x) {
    if (exact_.contains(x)) return true;
    if (index_ == nullptr) {
      for (std::string_view m : members_) {
        if (m.size() != x.size() && EitherContains(m, x)) return true;
      }
      return false;
    }
    return MemberInside(x) || InsideMember(x);
  }

  void Add(std::string_view text) {
    members_.push_back(text);
    exact_.insert(text);
    if (index_ != nullptr) {
      IndexMember(static_cast<uint32_t>(members_.size() - 1));
    } else if (members_.size() >= kIndexFrom) {
      index_ = std::make_unique<Index>();
      for (uint32_t i = 0; i < members_.size(); ++i) IndexMember(i);
    }
  }

 private:
  static constexpr size_t kIndexFrom = 64;

  struct Posting {
    uint32_t member;
    uint32_t offset;
  };
  struct ShortMemo {
    bool found = false;
    uint32_t scanned = 0;  // members already searched for this short text
  };
  struct Index {
    std::unordered_set<uint64_t> short_members;                    // members under 8 bytes
    uint32_t short_lengths = 0;                                    // bit n: a member of n bytes
    std::unordered_map<uint64_t, std::vector<uint32_t>> heads;     // first gram of longer members
    std::unordered_map<uint64_t, std::vector<Posting>> grams;      // every gram of every member
    std::unordered_map<uint64_t, ShortMemo> short_queries;
  };

  void IndexMember(uint32_t i) {
    std::string_view m = members_[i];
    if (m.size() < kGram) {
      index_->short_members.insert(GramKey(m.data(), m.size()));
      index_->short_lengths |= 1u << m.size();
      return;
    }
    index_->heads[GramKey(m.data(), kGram)].push_back(i);
    for (size_t o = 0; o + kGram <= m.size(); ++o) {
      index_->grams[GramKey(m.data() + o, kGram)].push_back({i, static_cast<uint32_t>(o)});
    }
  }

  // Some member lies inside x.
  bool MemberInside(std::string_view x) const {
    for (size_t n = 0; n < kGram && n <= x.size(); ++n) {
      if ((index_->short_lengths & (1u << n)) == 0) continue;
      for (size_t i = 0; i + n <= x.size(); ++i) {
        if (index_->short_members.contains(GramKey(x.data() + i, n))) return true;
      }
    }
    for (size_t i = 0; i + kGram <= x.size(); ++i) {
      auto it = index_->heads.find(GramKey(x.data() + i, kGram));
      if (it == index_->heads.end()) continue;
      for (uint32_t member : it->second) {
        std::string_view m = members_[member];
        if (m.size() <= x.size() - i && std::memcmp(x.data() + i, m.data(), m.size()) == 0) return true;
      }
    }
    return false;
  }

  // x lies inside some member.
  bool InsideMember(std::string_view x) {
    if (x.size() < kGram) {
      ShortMemo& memo = index_->short_queries[GramKey(x.data(), x.size())];
      while (!memo.found && memo.scanned < members_.size()) {
        memo.found = Contains(members_[memo.scanned++], x);
      }
      return memo.found;
    }
    // The gram of x with the fewest places in the members decides where to look.
    const std::vector<Posting>* fewest = nullptr;
    size_t at = 0;
    for (size_t j = 0; j + kGram <= x.size(); ++j) {
      auto it = index_->grams.find(GramKey(x.data() + j, kGram));
      if (it == index_->grams.end()) return false;
      if (fewest == nullptr || it->second.size() < fewest->size()) {
        fewest = &it->second;
        at = j;
      }
    }
    for (const Posting& p : *fewest) {
      std::string_view m = members_[p.member];
      if (p.offset < at || p.offset - at + x.size() > m.size()) continue;
      if (std::memcmp(m.data() + (p.offset - at), x.data(), x.size()) == 0) return true;
    }
    return false;
  }

  std::vector<std::string_view> members_;
  std::unordered_set<std::string_view> exact_;
  std::unique_ptr<Index> index_;
};

struct Group {
  std::deque<uint32_t> order;  // offer indices in rank order
  ContainmentSet texts;
};

std::string_view TextOf(const RankingOffer& offer) {
  return offer.candidate.text != nullptr ? std::string_view(offer.candidate.text) : std::string_view();
}

}  // namespace

RankingResult RankCandidatesByWalk(const std::vector<RankingOffer>& offers) {
  RankingResult result;
  if (offers.empty()) return result;
  struct Node {
    uint32_t offer;
    int32_t next;  // -1 ends the list
  };
  std::vector<Node> nodes;
  nodes.reserve(offers.size());
  nodes.push_back({0, -1});
  int32_t first = 0;
  for (uint32_t i = 1; i < offers.size(); ++i) {
    const double score = offers[i].candidate.score;
    std::string_view text = TextOf(offers[i]);
    int32_t p = first;
    while (nodes[p].next >= 0 && offers[nodes[nodes[p].next].offer].candidate.score > score) {
      p = nodes[p].next;
    }
    bool duplicate = EitherContains(text, TextOf(offers[nodes[first].offer]));
    while (!duplicate && nodes[p].next >= 0 &&
           offers[nodes[nodes[p].next].offer].candidate.score == score) {
      if (EitherContains(text, TextOf(offers[nodes[nodes[p].next].offer]))) {
        duplicate = true;
      } else {
        p = nodes[p].next;
      }
    }
    if (!offers[i].enough_words || duplicate) continue;
    ++result.count;
    result.sum += score;
    const int32_t added = static_cast<int32_t>(nodes.size());
    if (score < offers[nodes[first].offer].candidate.score) {
      nodes.push_back({i, nodes[p].next});
      nodes[p].next = added;
    } else {
      nodes.push_back({i, first});
      first = added;
    }
  }
  for (int32_t n = first; n >= 0; n = nodes[n].next) result.ranked.push_back(offers[nodes[n].offer].candidate);
  return result;
}

RankingResult RankCandidates(const std::vector<RankingOffer>& offers) {
  for (const RankingOffer& offer : offers) {
    if (std::isnan(offer.candidate.score)) return RankCandidatesByWalk(offers);
  }
  RankingResult result;
  if (offers.empty()) return result;
  // The first candidate, then the others grouped by score, highest first;
  // within a group: former first candidates (latest first), then the others in
  // the order they came.
  uint32_t top = 0;
  std::map<double, Group, std::greater<double>> groups;
  for (uint32_t i = 1; i < offers.size(); ++i) {
    const double score = offers[i].candidate.score;
    std::string_view text = TextOf(offers[i]);
    if (!offers[i].enough_words) continue;  // never a candidate; the tests below change nothing else
    if (EitherContains(text, TextOf(offers[top]))) continue;
    auto same = groups.find(score);
    if (same != groups.end() && same->second.texts.AnyEither(text)) continue;
    ++result.count;
    result.sum += score;
    if (score < offers[top].candidate.score) {
      Group& group = same != groups.end() ? same->second : groups[score];
      group.order.push_back(i);
      group.texts.Add(text);
    } else {
      Group& group = groups[offers[top].candidate.score];
      group.order.push_front(top);
      group.texts.Add(TextOf(offers[top]));
      top = i;
    }
  }
  result.ranked.reserve(result.count + 1);
  result.ranked.push_back(offers[top].candidate);
  for (const auto& [score, group] : groups) {
    for (uint32_t i : group.order) result.ranked.push_back(offers[i].candidate);
  }
  return result;
}

}  // namespace quillet

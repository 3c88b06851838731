#include "summarizer/sentences/candidate_ranking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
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

constexpr size_t kGram = 8;    // bytes of an index key
constexpr size_t kWindow = 8;  // grams per winnowing window
// Texts of at least this length contain a full window, hence an anchor.
constexpr size_t kAnchored = kGram + kWindow - 1;

uint64_t Mix(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  key *= 0xc4ceb9fe1a85ec53ULL;
  return key ^ (key >> 33);
}

// Gram keys are raw bytes; mix them before they pick a bucket.
struct GramHash {
  size_t operator()(uint64_t key) const { return static_cast<size_t>(Mix(key)); }
};

// The anchor of the window of kWindow grams starting at `from`: the gram of
// least hash, the rightmost one on ties. It depends only on the window's bytes,
// so a text inside another has its anchors at the same places in both.
size_t AnchorIn(const char* text, size_t from) {
  size_t best = from;
  uint64_t least = Mix(GramKey(text + from, kGram));
  for (size_t j = from + 1; j < from + kWindow; ++j) {
    const uint64_t h = Mix(GramKey(text + j, kGram));
    if (h <= least) {
      least = h;
      best = j;
    }
  }
  return best;
}

// Answers "does a member contain X, or X contain a member" for the texts of
// one large group of equal-score candidates (the scan over the members is
// cheaper below kIndexFrom). Exact 8-byte grams at anchor places (winnowing)
// find the few members worth a byte comparison; texts too short to hold an
// anchor are searched for in the members' joined bytes, once per distinct
// text. So a query costs about the length of X, not the member count; the
// typical large group is the sentences that score 0.
class ContainmentSet {
 public:
  static constexpr size_t kIndexFrom = 32;

  ContainmentSet() : index_(std::make_unique<Index>()) {}

  bool AnyEither(std::string_view x) {
    // An equal member is found as a member inside x.
    return MemberInside(x) || InsideMember(x);
  }

  void Add(std::string_view text) {
    members_.push_back(text);
    IndexMember(text);
  }

 private:
  struct Registered {  // a member, placed by one of its grams
    uint32_t member;
    uint32_t at;       // offset of that gram in the member
  };
  struct Posting {     // an anchor of a member, as an offset into the joined bytes
    uint32_t offset;
    uint32_t next;     // next posting of the same gram; kEnd ends
  };
  struct ShortQuery {
    bool found = false;
    size_t scanned = 0;  // joined bytes searched already
  };
  static constexpr uint32_t kEnd = UINT32_MAX;

  void IndexMember(std::string_view m) {
    const uint32_t member = static_cast<uint32_t>(index_->registered++);
    const size_t base = index_->joined.size();
    index_->joined.append(m);
    index_->joined.push_back('\0');  // texts hold no NUL, so no match runs across members
    if (m.size() < kGram) {
      index_->short_members.insert(GramKey(m.data(), m.size()));
      index_->short_lengths |= 1u << m.size();
      return;
    }
    const uint32_t at = m.size() < kAnchored ? 0 : static_cast<uint32_t>(AnchorIn(m.data(), 0));
    const uint64_t key = GramKey(m.data() + at, kGram);
    index_->registered_at[key].push_back({member, at});
    if (m.size() < kAnchored) return;
    size_t last = SIZE_MAX;
    for (size_t from = 0; from + kAnchored <= m.size(); ++from) {
      const size_t anchor = AnchorIn(m.data(), from);
      if (anchor == last) continue;
      last = anchor;
      auto [it, fresh] = index_->heads.try_emplace(GramKey(m.data() + anchor, kGram), kEnd);
      index_->postings.push_back({static_cast<uint32_t>(base + anchor), it->second});
      it->second = static_cast<uint32_t>(index_->postings.size() - 1);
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
      const uint64_t key = GramKey(x.data() + i, kGram);
      auto it = index_->registered_at.find(key);
      if (it == index_->registered_at.end()) continue;
      for (const Registered& r : it->second) {
        std::string_view m = members_[r.member];
        if (i < r.at || i - r.at + m.size() > x.size()) continue;
        if (std::memcmp(x.data() + (i - r.at), m.data(), m.size()) == 0) return true;
      }
    }
    return false;
  }

  // x lies inside some member.
  bool InsideMember(std::string_view x) {
    if (x.size() < kAnchored) {
      ShortQuery& query = index_->short_queries[std::string(x)];
      if (!query.found && query.scanned < index_->joined.size()) {
        std::string_view rest = std::string_view(index_->joined).substr(query.scanned);
        query.found = x.empty() || Contains(rest, x);
        query.scanned = index_->joined.size();
      }
      return query.found;
    }
    const size_t anchor = AnchorIn(x.data(), 0);
    auto it = index_->heads.find(GramKey(x.data() + anchor, kGram));
    if (it == index_->heads.end()) return false;
    for (uint32_t p = it->second; p != kEnd; p = index_->postings[p].next) {
      const size_t at = index_->postings[p].offset;
      if (at < anchor || at - anchor + x.size() > index_->joined.size()) continue;
      if (std::memcmp(index_->joined.data() + (at - anchor), x.data(), x.size()) == 0) return true;
    }
    return false;
  }

  struct Index {
    size_t registered = 0;
    std::string joined;  // member texts, each followed by a NUL
    std::unordered_set<uint64_t, GramHash> short_members;  // members under kGram bytes
    uint32_t short_lengths = 0;                  // bit n: a member of n bytes
    std::unordered_map<uint64_t, std::vector<Registered>, GramHash> registered_at;  // longer members
    std::unordered_map<uint64_t, uint32_t, GramHash> heads;  // anchor gram -> its latest posting
    std::vector<Posting> postings;
    std::unordered_map<std::string, ShortQuery> short_queries;
  };

  std::vector<std::string_view> members_;
  std::unique_ptr<Index> index_;
};

constexpr uint32_t kNoOffer = UINT32_MAX;

// Candidates of one score, as two chains through the `next` links of
// RankCandidates: former first candidates (latest first), then the others in
// the order they came.
struct Group {
  uint32_t demoted = kNoOffer;  // chain head; a demoted candidate goes in front
  uint32_t added = kNoOffer;    // chain head
  uint32_t added_tail = kNoOffer;
  uint32_t size = 0;
  std::unique_ptr<ContainmentSet> index;  // from ContainmentSet::kIndexFrom members on; else a scan
};

std::string_view TextOf(const RankingOffer& offer) {
  return offer.text != nullptr ? std::string_view(offer.text) : std::string_view();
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
    const double score = offers[i].score;
    std::string_view text = TextOf(offers[i]);
    int32_t p = first;
    while (nodes[p].next >= 0 && offers[nodes[nodes[p].next].offer].score > score) {
      p = nodes[p].next;
    }
    bool duplicate = EitherContains(text, TextOf(offers[nodes[first].offer]));
    while (!duplicate && nodes[p].next >= 0 &&
           offers[nodes[nodes[p].next].offer].score == score) {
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
    if (score < offers[nodes[first].offer].score) {
      nodes.push_back({i, nodes[p].next});
      nodes[p].next = added;
    } else {
      nodes.push_back({i, first});
      first = added;
    }
  }
  for (int32_t n = first; n >= 0; n = nodes[n].next) result.ranked.push_back(nodes[n].offer);
  return result;
}

RankingResult RankCandidates(const std::vector<RankingOffer>& offers) {
  for (const RankingOffer& offer : offers) {
    if (std::isnan(offer.score)) return RankCandidatesByWalk(offers);
  }
  RankingResult result;
  if (offers.empty()) return result;
  // The first candidate, then the others grouped by score, highest first.
  uint32_t top = 0;
  // One group per distinct score, numbered from the highest score down
  // (0.0 and -0.0 are one score, as with ==); group_of[i] is offer i's.
  std::vector<uint32_t> group_of(offers.size());
  std::vector<Group> groups;
  {
    std::vector<uint32_t> by_score(offers.size());
    for (uint32_t i = 0; i < by_score.size(); ++i) by_score[i] = i;
    auto score = [&](uint32_t i) { return offers[i].score; };
    std::sort(by_score.begin(), by_score.end(), [&](uint32_t a, uint32_t b) { return score(a) > score(b); });
    uint32_t distinct = 0;
    for (size_t k = 0; k < by_score.size(); ++k) {
      if (k > 0 && score(by_score[k]) != score(by_score[k - 1])) ++distinct;
      group_of[by_score[k]] = distinct;
    }
    groups.resize(distinct + 1);
  }
  std::vector<uint32_t> next(offers.size(), kNoOffer);
  // Text lengths only (the texts are the offers'): four bytes a sentence.
  std::vector<uint32_t> text_lengths;
  text_lengths.reserve(offers.size());
  for (const RankingOffer& offer : offers) text_lengths.push_back(static_cast<uint32_t>(TextOf(offer).size()));
  auto text_of = [&](uint32_t j) {
    const char* text = offers[j].text;
    return text != nullptr ? std::string_view(text, text_lengths[j]) : std::string_view();
  };
  auto any_either = [&](const Group& group, std::string_view text) {
    if (group.index != nullptr) return group.index->AnyEither(text);
    for (uint32_t chain : {group.demoted, group.added}) {
      for (uint32_t j = chain; j != kNoOffer; j = next[j]) {
        if (EitherContains(text, text_of(j))) return true;
      }
    }
    return false;
  };
  auto add_text = [&](Group& group, uint32_t i) {
    ++group.size;
    if (group.index != nullptr) {
      group.index->Add(text_of(i));
    } else if (group.size >= ContainmentSet::kIndexFrom) {
      group.index = std::make_unique<ContainmentSet>();
      for (uint32_t chain : {group.demoted, group.added}) {
        for (uint32_t j = chain; j != kNoOffer; j = next[j]) group.index->Add(text_of(j));
      }
    }
  };
  for (uint32_t i = 1; i < offers.size(); ++i) {
    const double score = offers[i].score;
    if (!offers[i].enough_words) continue;  // never a candidate; the tests below change nothing else
    const std::string_view text = text_of(i);
    if (EitherContains(text, text_of(top))) continue;
    if (any_either(groups[group_of[i]], text)) continue;  // an empty group holds nothing
    ++result.count;
    result.sum += score;
    if (score < offers[top].score) {
      Group& group = groups[group_of[i]];
      (group.added_tail == kNoOffer ? group.added : next[group.added_tail]) = i;
      group.added_tail = i;
      add_text(group, i);
    } else {
      Group& group = groups[group_of[top]];
      next[top] = group.demoted;
      group.demoted = top;
      add_text(group, top);
      top = i;
    }
  }
  // The look-up structures go before the result is built.
  std::vector<uint32_t>().swap(text_lengths);
  std::vector<uint32_t>().swap(group_of);
  for (Group& group : groups) group.index.reset();
  result.ranked.reserve(result.count + 1);
  result.ranked.push_back(top);
  for (uint32_t g = 0; g < groups.size(); ++g) {  // highest score first
    for (uint32_t chain : {groups[g].demoted, groups[g].added}) {
      for (uint32_t j = chain; j != kNoOffer; j = next[j]) result.ranked.push_back(j);
    }
  }
  return result;
}

}  // namespace quillet

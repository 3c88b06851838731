// PrefixTrie: the dictionary's words as a byte trie under each bucket, for
// the atom lattice's walk over ever longer texts: one step a byte instead of
// one search of the bucket a text.
//
// A place in the trie stands for a bucket and a remainder that begins some
// entry's remainder there; a place that is a word carries what the lattice
// takes of it. A node under which only one text lies keeps the rest of that
// text as its tail rather than as a chain of nodes. Built once by
// LexDictionary from its entries; read-only afterwards, so any number of
// threads may walk one trie at once.
#ifndef QUILLET_LEXORA_PREFIX_TRIE_H_
#define QUILLET_LEXORA_PREFIX_TRIE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "lexora/pos_tag.h"

namespace quillet {

// The dictionary bucket of a word from its first two bytes (b1 0 for a
// one-byte word): (b0 - 0x40) * 192 + (b1 - 0x40); -1 for an empty word.
inline int BucketIndexOf(unsigned char b0, unsigned char b1) {
  return b0 == 0 ? -1 : (b0 - 0x40) * 192 + (b1 - 0x40);
}

class PrefixTrie {
 public:
  // What a look-up of the place's text gives that the lattice prices a word by.
  struct Word {
    int64_t total = 0;      // sum of the frequencies of its (capped) tags
    int32_t entry_ref = 0;  // as PrefixLookup::entry_ref
    PosTag tag = 0;         // the only tag when tag_count is 1
    uint8_t tag_count = 0;
  };

  // A place: a node, and how many bytes of its tail follow it.
  struct Place {
    uint32_t node = kNone;
    uint32_t tail = 0;
    bool found() const { return node != kNone; }
  };

  // Node b is the root of bucket b: the roots lie together, apart from the
  // nodes below them.
  explicit PrefixTrie(int bucket_count)
      : bucket_count_(bucket_count > 0 ? static_cast<uint32_t>(bucket_count) : 0),
        nodes_(bucket_count_, Node{0, kAbsent, false, 0, {}, Word{}}),
        labels_(bucket_count_, 0) {}

  // The place of a bucket's empty remainder; not found for a bucket outside
  // 1..N-1 or without entries.
  Place Root(int bucket) const {
    if (bucket < 1 || static_cast<uint32_t>(bucket) >= bucket_count_ ||
        nodes_[static_cast<uint32_t>(bucket)].count == kAbsent) {
      return Place{};
    }
    return Place{static_cast<uint32_t>(bucket), 0};
  }
  // Hints that the root of bucket will be read soon.
  void PrefetchRoot(int bucket) const {
    if (bucket >= 1 && static_cast<uint32_t>(bucket) < bucket_count_) {
      __builtin_prefetch(&nodes_[static_cast<uint32_t>(bucket)]);
    }
  }
  // Moves the place on by one byte; not found when no entry's remainder
  // begins so. REQUIRES: place found.
  void Step(Place& place, unsigned char byte) const {
    const Node& n = nodes_[place.node];
    if (n.count == 0) {
      if (place.tail < n.tail_length && TailOf(n)[place.tail] == byte) {
        ++place.tail;
      } else {
        place.node = kNone;
      }
      return;
    }
    place.node = Child(n, byte);
  }
  // The place of a whole text, as the lattice reaches it a byte at a time:
  // a one-byte text reads its terminator as second byte.
  Place Walk(std::string_view text) const;
  // The place's word, or null when its text is not a word. REQUIRES: found.
  const Word* WordAt(Place place) const {
    const Node& n = nodes_[place.node];
    if (!n.is_word) return nullptr;
    // A node with a tail is a word only at the tail's end.
    if (n.count == 0 && place.tail != n.tail_length) return nullptr;
    return &n.word;
  }

  // Builds bucket's nodes over texts (its entries' remainders, ascending by
  // unsigned bytes, distinct, without 0 bytes, at most 255 bytes each).
  // word_of (text, index, word) tells whether texts[index] is a word and fills
  // *word; a place whose text is none of the texts is no word.
  // RETURNS: false when the trie would outgrow its numbers (it is unusable
  // then). Throws std::bad_alloc.
  template <class WordOf>
  bool AddBucket(int bucket, std::span<const std::string_view> texts, const WordOf& word_of);

  // Makes room for about `texts` texts (the shipped dictionary runs to 13
  // nodes for 10 texts, and few tails longer than kInline).
  void Reserve(size_t texts) {
    nodes_.reserve(nodes_.size() + texts + texts * 3 / 10);
    labels_.reserve(labels_.size() + texts + texts * 3 / 10);
    tails_.reserve(texts / 4);
  }
  // Gives back the room the building left spare (when it is much), and its scratch.
  void ShrinkToFit();
  size_t MemoryUsage() const;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr uint16_t kAbsent = UINT16_MAX;
  static constexpr uint32_t kScanned = 8;  // children scanned rather than bisected
  static constexpr size_t kMaxNodes = size_t{1} << 31;

  // 32 bytes, half a cache line: a step reads the labels of up to kInline
  // children, or a short tail, and the word from the node itself.
  static constexpr uint32_t kInline = 8;
  struct Node {
    // Children are nodes first_child .. + count, their labels inline when
    // there are at most kInline of them. A node without children may have a
    // tail, inline when it is that short, else at tails_[first_child].
    uint32_t first_child = 0;
    uint16_t count = 0;  // kAbsent: a bucket without entries
    bool is_word = false;
    uint8_t tail_length = 0;
    unsigned char inline_bytes[kInline] = {};
    Word word;
  };
  static_assert(sizeof(Word) == 16);

  struct Open {  // a node that a later text may still extend
    uint32_t children;  // where its closed children begin in pending_nodes_
    unsigned char label;
    bool is_word;
    Word word;
  };

  uint32_t Child(const Node& n, unsigned char byte) const {
    const uint32_t count = n.count;
    const unsigned char* labels = count <= kInline ? n.inline_bytes : labels_.data() + n.first_child;
    uint32_t i = 0;
    // Branch-free bisection down to a short run, then a scan.
    for (uint32_t length = count; length > kScanned;) {
      const uint32_t half = length / 2;
      i += labels[i + half - 1] < byte ? half : 0;
      length -= half;
    }
    for (const uint32_t end = std::min(count, i + kScanned + 1); i < end; ++i) {
      if (labels[i] >= byte) return labels[i] == byte ? n.first_child + i : kNone;
    }
    return kNone;
  }
  const unsigned char* TailOf(const Node& n) const {
    return n.tail_length <= kInline ? n.inline_bytes : tails_.data() + n.first_child;
  }
  // Closes the deepest open node.
  void Close(int bucket);
  // Opens a node for byte below the deepest open one.
  void OpenNode(unsigned char byte) {
    path_.push_back(Open{static_cast<uint32_t>(pending_nodes_.size()), byte, false, Word{}});
  }

  uint32_t bucket_count_;
  std::vector<Node> nodes_;
  std::vector<unsigned char> labels_;  // the byte that leads to each node
  std::vector<unsigned char> tails_;
  // Scratch of AddBucket, kept between buckets.
  std::vector<Open> path_;
  std::vector<Node> pending_nodes_;  // closed nodes whose parents are still open
  std::vector<unsigned char> pending_labels_;
  std::string_view pending_tail_;  // tail of the node closing next, when it has one
};

// The texts are taken in order, keeping the path of nodes still open: a node
// closes once a text leaves it, all its children having closed before, and
// they then move into one block. A text's nodes end where no neighbour
// shares its bytes: the rest is that node's tail.
template <class WordOf>
bool PrefixTrie::AddBucket(int bucket, std::span<const std::string_view> texts,
                           const WordOf& word_of) {
  if (texts.empty()) return true;
  path_.clear();
  pending_nodes_.clear();
  pending_labels_.clear();
  pending_tail_ = {};
  OpenNode(0);  // the root
  size_t common = 0;  // bytes the text shares with the one before
  for (size_t k = 0; k < texts.size(); ++k) {
    const std::string_view text = texts[k];
    size_t next_common = 0;
    if (k + 1 < texts.size()) {
      const std::string_view next = texts[k + 1];
      const size_t limit = std::min(text.size(), next.size());
      while (next_common < limit && text[next_common] == next[next_common]) ++next_common;
    }
    while (path_.size() - 1 > common) Close(bucket);
    Word word;
    const bool is_word = word_of(text, k, word);
    // Nodes down to one past what a neighbour shares; the rest is a tail.
    const size_t shared = std::max(common, next_common);
    const size_t last = std::min(text.size(), shared + 1);
    for (size_t depth = common + 1; depth <= last; ++depth) {
      OpenNode(static_cast<unsigned char>(text[depth - 1]));
    }
    // The text ends at the last node, or at the end of its tail, or (last ==
    // common) at a node a neighbour opened.
    path_.back().is_word = is_word;
    path_.back().word = word;
    if (last > common && last < text.size()) {
      // Closed at once: no later text reaches below it.
      pending_tail_ = text.substr(last);
      Close(bucket);
    }
    common = next_common;
  }
  while (!path_.empty()) Close(bucket);
  // Node numbers stay below kNone, tail offsets fit theirs.
  return nodes_.size() < kMaxNodes && tails_.size() < kMaxNodes;
}

}  // namespace quillet

#endif  // QUILLET_LEXORA_PREFIX_TRIE_H_

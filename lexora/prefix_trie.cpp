#include "lexora/prefix_trie.h"

namespace quillet {

PrefixTrie::Place PrefixTrie::Walk(std::string_view text) const {
  if (text.empty()) return Place{};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char second = text.size() > 1 ? bytes[1] : 0;
  Place place = Root(BucketIndexOf(bytes[0], second));
  for (size_t i = 2; i < text.size() && place.found(); ++i) Step(place, bytes[i]);
  return place;
}

void PrefixTrie::Close(int bucket) {
  const struct Open open = path_.back();
  path_.pop_back();
  Node node{pending_tail_, open.word << 8};
  pending_tail_ = 0;
  const size_t count = pending_nodes_.size() - open.children;
  if (count > 0) {
    node.first_child = static_cast<uint32_t>(nodes_.size());
    node.word_and_count |= static_cast<uint32_t>(count);
    nodes_.insert(nodes_.end(), pending_nodes_.begin() + open.children, pending_nodes_.end());
    labels_.insert(labels_.end(), pending_labels_.begin() + open.children, pending_labels_.end());
    pending_nodes_.resize(open.children);
    pending_labels_.resize(open.children);
  }
  if (path_.empty()) {
    roots_[static_cast<size_t>(bucket)] = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back(node);
    labels_.push_back(0);
  } else {
    pending_nodes_.push_back(node);
    pending_labels_.push_back(open.label);
  }
}

void PrefixTrie::ShrinkToFit() {
  nodes_.shrink_to_fit();
  labels_.shrink_to_fit();
  tails_.shrink_to_fit();
  words_.shrink_to_fit();
  path_ = {};
  pending_nodes_ = {};
  pending_labels_ = {};
}

size_t PrefixTrie::MemoryUsage() const {
  return roots_.capacity() * sizeof(uint32_t) + nodes_.capacity() * sizeof(Node) +
         labels_.capacity() + tails_.capacity() + words_.capacity() * sizeof(Word);
}

}  // namespace quillet

/*
 * Reads the trie by whole texts and finishes its building. Walk picks a bucket's root from the
 * first two bytes and steps down from there. Close, run by AddBucket on the deepest open node,
 * moves that node's finished children into the lasting arrays and then parks the node for its
 * parent, so a bucket is written from the leaves up, its root last.
 */
#include "lexora/prefix_trie.h"

#include <algorithm>

namespace quillet {

PrefixTrie::Place PrefixTrie::Walk(std::string_view text) const {
  if (text.empty()) return Place{};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char second = text.size() > 1 ? bytes[1] : 0;
  Place place = Root(BucketIndexOf(bytes[0], second));
  // The bucket has used up the first two bytes. A lost place must end the loop, since Step needs a
  // found one.
  for (size_t i = 2; i < text.size() && place.found(); ++i) Step(place, bytes[i]);
  return place;
}

void PrefixTrie::Close(int bucket) {
  const struct Open& open = path_.back();
  Node node;
  node.is_word = open.is_word;
  node.word = open.word;
  const size_t count = pending_nodes_.size() - open.children;
  if (count > 0) {
    node.first_child = static_cast<uint32_t>(nodes_.size());
    node.count = static_cast<uint16_t>(count);
    if (count <= kInline) {
      std::copy(pending_labels_.begin() + open.children, pending_labels_.end(), node.inline_bytes);
    }
    nodes_.insert(nodes_.end(), pending_nodes_.begin() + open.children, pending_nodes_.end());
    // Labels kept inline are stored here too: labels_[i] must belong to nodes_[i], as Child uses
    // first_child for both.
    labels_.insert(labels_.end(), pending_labels_.begin() + open.children, pending_labels_.end());
    pending_nodes_.resize(open.children);
    pending_labels_.resize(open.children);
  } else if (!pending_tail_.empty()) {
    node.tail_length = static_cast<uint8_t>(pending_tail_.size());
    if (pending_tail_.size() <= kInline) {
      std::copy(pending_tail_.begin(), pending_tail_.end(), node.inline_bytes);
    } else {
      node.first_child = static_cast<uint32_t>(tails_.size());
      tails_.insert(tails_.end(), pending_tail_.begin(), pending_tail_.end());
    }
  }
  pending_tail_ = {};
  const unsigned char label = open.label;
  path_.pop_back();
  if (path_.empty()) {
    // The root's place was reserved by the constructor; overwriting its kAbsent count makes Root
    // find the bucket.
    nodes_[static_cast<uint32_t>(bucket)] = node;
  } else {
    pending_nodes_.push_back(node);
    pending_labels_.push_back(label);
  }
}

namespace {

// Copying a vector to its size briefly holds it twice: done only when an
// eighth or more of it is spare.
template <class T>
void ShrinkIfLoose(std::vector<T>& v) {
  // With 800 elements, 100 spare ones bring the copy and 99 do not.
  if (v.capacity() - v.size() >= v.size() / 8) v.shrink_to_fit();
}

}  // namespace

void PrefixTrie::ShrinkToFit() {
  ShrinkIfLoose(nodes_);
  ShrinkIfLoose(labels_);
  ShrinkIfLoose(tails_);
  path_ = {};
  pending_nodes_ = {};
  pending_labels_ = {};
}

size_t PrefixTrie::MemoryUsage() const {
  return nodes_.capacity() * sizeof(Node) + labels_.capacity() + tails_.capacity();
}

}  // namespace quillet

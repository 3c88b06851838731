#include "control/words/word_list.h"

namespace quillet {

void CWordList::Add(CWord* word, int32_t extra) { Append(word, extra); }

bool CWordList::Accept(CWord*, int32_t) { return true; }

void CWordList::Append(CWord* word, int32_t extra) { InsertAfter(tail_, word, extra); }

void CWordList::RemoveAll() {
  nodes_.clear();
  head_ = kNone;
  tail_ = kNone;
}

void CWordList::ReplaceRun(int32_t first, int32_t count, CWord* word, int32_t extra) {
  int32_t after = nodes_[first].next;
  for (int32_t k = 1; k < count && after != kNone; ++k) after = nodes_[after].next;
  nodes_[first].entry.word = word;
  nodes_[first].entry.extra = extra;
  nodes_[first].next = after;
  if (after == kNone) tail_ = first;
}

int32_t CWordList::InsertAfter(int32_t after, CWord* word, int32_t extra) {
  const int32_t i = static_cast<int32_t>(nodes_.size());
  Node node;
  node.entry.word = word;
  node.entry.extra = extra;
  if (after == kNone) {
    node.next = head_;
    head_ = i;
  } else {
    node.next = nodes_[after].next;
    nodes_[after].next = i;
  }
  if (node.next == kNone) tail_ = i;
  nodes_.push_back(node);
  return i;
}

}  // namespace quillet

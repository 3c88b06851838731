/*
 * Keeps marks in a sorted linked list and walks it either to find the one a text begins with or to
 * link a new one in at its sorted place.
 */
#include "summarizer/reading/str_list.h"

namespace quillet {

CStrList::~CStrList() {
  while (head_ != nullptr) {
    CHtmlTag* next = head_->next;
    delete head_;
    head_ = next;
  }
}

CHtmlTag* CStrList::FindOrAdd(const char* text, bool add) {
  if (text == nullptr || *text == '\0') return nullptr;
  const auto first = static_cast<unsigned char>(*text);
  if (!add && !first_bytes_[first]) return nullptr;  // no member starts with this byte
  if (add) first_bytes_.set(first);
  CHtmlTag* fresh = add ? new CHtmlTag(text) : nullptr;
  if (head_ == nullptr) {
    head_ = fresh;
    return fresh;
  }
  CHtmlTag* before = nullptr;
  CHtmlTag* node = head_;
  int order = -1;
  for (; node != nullptr; before = node, node = node->next) {
    order = node->Compare(text);
    // Any result but -1 stops the walk: 0 is a match, anything else means the text belongs before
    // this node.
    if (order != -1) break;
  }
  if (node != nullptr && order == 0) {
    delete fresh;
    return node;
  }
  if (fresh == nullptr) return nullptr;
  fresh->next = node;
  if (before == nullptr) {
    head_ = fresh;
  } else {
    before->next = fresh;
  }
  return fresh;
}

}  // namespace quillet

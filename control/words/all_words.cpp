/*
 * Collects the distinct words of a document in a height-balanced binary tree ordered by key, and
 * owns the CWord records in it. AddWord turns an analyzer string into a key and finds or inserts
 * its record; NotePosition then moves a running text offset past that word. The Collect methods
 * walk the tree and pass record pointers to a word list. Those pointers end with Reset or the
 * destructor, so lists filled from here must not be used for their words afterwards.
 */
#include "control/words/all_words.h"

#include <cstring>
#include <string>

#include "control/words/word.h"
#include "control/words/word_list.h"
#include "stemmer/porter_stemmer.h"

namespace quillet {

namespace {

constexpr char kForeignTag[] = "/nx";

// The key of an analyzer string: an "/nx" word is cut at its first "/nx", its
// word part stemmed, and "/nx" appended again.
void MakeKey(const char* wordTag, std::string& key) {
  // For example, "running/nx" is cut to "running", stemmed in place to "run" and becomes "run/nx".
  // A string without "/nx" is its own key.
  key.assign(wordTag);
  const size_t cut = key.find(kForeignTag);
  if (cut == std::string::npos) return;
  key.resize(cut);
  PorterStem(key.data());  // never lengthens; stops at its own terminator
  key.resize(std::strlen(key.c_str()));
  key.append(kForeignTag);
}

// Byte length of `text` up to its first "/" (all of it when it has none).
size_t LengthToSlash(const char* text) {
  const char* slash = std::strchr(text, '/');
  return slash != nullptr ? static_cast<size_t>(slash - text) : std::strlen(text);
}

// Visits a node, then its left subtree, then its right one, so words do not come out in key order.
// Only left subtrees recurse; the loop follows the right links.
void PreOrder(const CAllWords::Node* node, auto&& visit) {
  for (; node != nullptr; node = node->right) {
    visit(node->word);
    PreOrder(node->left, visit);
  }
}

}  // namespace

CAllWords::~CAllWords() { Reset(); }

CWord* CAllWords::AddWord(const char* wordTag) {
  if (wordTag == nullptr) return nullptr;
  std::string key;
  MakeKey(wordTag, key);
  bool grew = false;
  CWord* word = Insert(root_, key.c_str(), grew);
  // Counts repeats as well, unlike distinct_, which grows only when Insert creates a node.
  ++total_;
  const size_t surface = LengthToSlash(wordTag);
  // The latest spelling wins: "running/nx" followed by "runs/nx" share one record whose surface
  // ends as "runs". Insert passes length 0 to store a whole string, so an empty surface needs ""
  // as its source.
  word->surface.Set(surface > 0 ? wordTag : "", static_cast<int32_t>(surface));
  return word;
}

// Returns the byte distance from the word's previous start to this one, or 0 when no earlier
// position is recorded. The offset advances by the key's word part, so "run/nx" adds 3 whatever
// the surface was.
uint32_t CAllWords::NotePosition(CWord* word) {
  if (word == nullptr) return 0;
  const uint32_t distance = word->lastPosition != 0 ? position_ - word->lastPosition : 0;
  word->lastPosition = position_;
  if (word->firstPosition == 0) word->firstPosition = position_;
  position_ += static_cast<uint32_t>(LengthToSlash(word->Text()));
  return distance;
}

void CAllWords::CollectWords(CWordList* list, uint32_t minCount) const {
  if (list == nullptr) return;
  PreOrder(root_, [&](CWord* word) {
    // The limit is exclusive: with minCount 2 a word needs a count of at least 3.
    if (word->count > minCount) list->Add(word, 0);
  });
}

void CAllWords::CollectAccepted(CWordList* list) const {
  if (list == nullptr) return;
  const int32_t total = static_cast<int32_t>(total_);
  PreOrder(root_, [&](CWord* word) {
    if (list->Accept(word, total)) list->Append(word, 0);
  });
}

void CAllWords::Reset() {
  Destroy(root_);
  total_ = 0;
  root_ = nullptr;
  distinct_ = 0;
  position_ = 0;
}

// The node is a reference to the parent's link, so creating a node or rotating updates the tree in
// place. On return grew tells the caller whether this subtree became taller, which is what drives
// rebalancing on the way up.
CWord* CAllWords::Insert(Node*& node, const char* key, bool& grew) {
  if (node == nullptr) {
    node = new Node;
    node->word = new CWord;
    node->word->Set(key, 0);
    ++distinct_;
    grew = true;
    return node->word;
  }
  const int order = std::strcmp(key, node->word->Text());  // unsigned bytes
  if (order == 0) {
    grew = false;
    return node->word;
  }
  if (order < 0) {
    CWord* word = Insert(node->left, key, grew);
    if (grew) {
      // Balance is 1 when the left side is taller and -1 when the right is. Growth on the shorter
      // side evens the node and stops there; growth on an even node passes upwards; growth on the
      // taller side needs a rotation, which restores the old height.
      if (node->balance == -1) {
        node->balance = 0;
        grew = false;
      } else if (node->balance == 0) {
        node->balance = 1;
      } else {
        RebalanceLeft(node);
        grew = false;
      }
    }
    return word;
  }
  CWord* word = Insert(node->right, key, grew);
  if (grew) {
    if (node->balance == 1) {
      node->balance = 0;
      grew = false;
    } else if (node->balance == 0) {
      node->balance = -1;
    } else {
      RebalanceRight(node);
      grew = false;
    }
  }
  return word;
}

void CAllWords::RebalanceLeft(Node*& node) {
  Node* left = node->left;
  if (left->balance == 1) {
    // Balances are set before rotating, because afterwards the reference names a different node.
    node->balance = 0;
    left->balance = 0;
    RotateRight(node);
  } else if (left->balance == -1) {
    Node* inner = left->right;
    // The inner node's subtrees are split between the other two. If inner was left-heavy (1), node
    // receives its shorter right subtree and becomes -1, while left ends at 0.
    node->balance = inner->balance == 1 ? -1 : 0;
    left->balance = inner->balance == -1 ? 1 : 0;
    inner->balance = 0;
    RotateLeft(node->left);
    RotateRight(node);
  }
}

void CAllWords::RebalanceRight(Node*& node) {
  // Mirror image of RebalanceLeft, with the signs swapped.
  Node* right = node->right;
  if (right->balance == -1) {
    node->balance = 0;
    right->balance = 0;
    RotateLeft(node);
  } else if (right->balance == 1) {
    Node* inner = right->left;
    node->balance = inner->balance == -1 ? 1 : 0;
    right->balance = inner->balance == 1 ? -1 : 0;
    inner->balance = 0;
    RotateRight(node->right);
    RotateLeft(node);
  }
}

void CAllWords::RotateLeft(Node*& node) {
  Node* right = node->right;
  node->right = right->left;
  right->left = node;
  node = right;
}

void CAllWords::RotateRight(Node*& node) {
  Node* left = node->left;
  node->left = left->right;
  left->right = node;
  node = left;
}

void CAllWords::Destroy(Node* node) {
  // Recurses into left subtrees and loops along the right, saving the right link before its node
  // is deleted.
  while (node != nullptr) {
    Destroy(node->left);
    Node* right = node->right;
    delete node->word;
    delete node;
    node = right;
  }
}

}  // namespace quillet

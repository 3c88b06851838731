#include "summarizer/words/all_words.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "summarizer/words/word.h"
#include "summarizer/words/word_list.h"
#include "stemmer/porter_stemmer.h"

namespace quillet {

namespace {

constexpr char kForeignTag[] = "/nx";

// The key of an "/nx" analyzer string: cut at its first "/nx", the word part
// stemmed, and "/nx" appended again.
void MakeForeignKey(const char* wordTag, const char* foreignTag, std::string& key) {
  key.assign(wordTag, static_cast<size_t>(foreignTag - wordTag));
  PorterStem(key.data());  // never lengthens; stops at its own terminator
  key.resize(std::strlen(key.c_str()));
  key.append(kForeignTag);
}

// Byte length of `text` up to its first "/" (all of it when it has none).
size_t LengthToSlash(const char* text) {
  const char* slash = std::strchr(text, '/');
  return slash != nullptr ? static_cast<size_t>(slash - text) : std::strlen(text);
}

// FNV-1a over the bytes, then mixed.
constexpr uint64_t kHashStart = 0xcbf29ce484222325u;
uint64_t HashStep(uint64_t hash, char byte) { return (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3u; }
uint64_t HashFinish(uint64_t hash) {
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9u;
  return hash ^ (hash >> 32);
}

uint64_t HashBytes(const char* bytes, size_t length) {
  uint64_t hash = kHashStart;
  for (size_t i = 0; i < length; ++i) hash = HashStep(hash, bytes[i]);
  return HashFinish(hash);
}

// What AddWord reads of an analyzer string, in one pass over it: its length,
// its first "/", its first "/nx" (a "/" followed by "nx"), the hash of all of
// it and, with an "/nx", the hash of the bytes before it.
struct StringScan {
  size_t length = 0;
  const char* slash = nullptr;
  const char* foreign_tag = nullptr;
  uint64_t hash = 0;
  uint64_t written_hash = 0;

  explicit StringScan(const char* text) {
    uint64_t h = kHashStart;
    const char* p = text;
    for (; *p != '\0'; ++p) {
      if (*p == '/') {
        if (slash == nullptr) slash = p;
        if (foreign_tag == nullptr && p[1] == kForeignTag[1] && p[2] == kForeignTag[2]) {
          foreign_tag = p;
          written_hash = HashFinish(h);
        }
      }
      h = HashStep(h, *p);
    }
    length = static_cast<size_t>(p - text);
    hash = HashFinish(h);
  }
};

// A node and its word in one allocation.
struct Slot : CAllWords::Node {
  CWord record;
};

// The first 8 bytes of a key as a big-endian number, 0-padded after its end,
// so numbers order as the C library's comparison orders the keys.
uint64_t KeyPrefix(const char* key, size_t& length) {
  uint64_t prefix = 0;
  size_t i = 0;
  for (; i < 8 && key[i] != '\0'; ++i) prefix |= uint64_t{static_cast<unsigned char>(key[i])} << (56 - 8 * i);
  length = i < 8 ? i : i + std::strlen(key + i);
  return prefix;
}

// strcmp(key, node's key), using the node's cached prefix when it is current.
int CompareKey(const char* key, uint64_t prefix, size_t length, const CAllWords::Node* node) {
  if (node->length == node->word->Length()) {
    if (prefix != node->prefix) return prefix < node->prefix ? -1 : 1;
    if (length < 8) return 0;  // the whole key was in the prefix
  }
  return std::strcmp(key, node->word->Text());  // unsigned bytes
}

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
  // Other words are keyed by the string itself; no copy is needed to look up.
  const char* key = wordTag;
  std::string foreignKey;
  CWord* word = nullptr;
  // The first "/" ends the written form; the first "/nx" starts at a "/" from there on.
  const StringScan scan(wordTag);
  const char* slash = scan.slash;
  const char* foreignTag = scan.foreign_tag;
  size_t keyLength = scan.length;
  const size_t written = foreignTag != nullptr ? static_cast<size_t>(foreignTag - wordTag) : 0;
  const uint64_t writtenHash = foreignTag != nullptr && indexed_ ? scan.written_hash : 0;
  if (foreignTag != nullptr) {
    if (indexed_) word = FindForeign(wordTag, written, writtenHash);
    if (word == nullptr) {
      MakeForeignKey(wordTag, foreignTag, foreignKey);
      key = foreignKey.c_str();
      keyLength = foreignKey.size();
    }
  }
  if (word == nullptr) {
    // While no key has changed, the tree finds a key exactly when the index
    // does, so known keys skip the tree walk.
    const uint64_t hash = !indexed_ ? 0 : key == wordTag ? scan.hash : HashBytes(key, keyLength);
    word = indexed_ ? FindIndexed(key, keyLength, hash) : nullptr;
    if (word == nullptr) {
      bool grew = false;
      size_t length = 0;
      const uint64_t prefix = KeyPrefix(key, length);
      const uint32_t before = distinct_;
      word = Insert(root_, key, prefix, length, grew);
      if (indexed_ && distinct_ != before) AddToIndex(word, hash);
    }
    if (foreignTag != nullptr && indexed_) AddForeign(wordTag, written, writtenHash, word);
  }
  ++total_;
  // The latest written form; copied only when it changed.
  const size_t surface = slash != nullptr ? static_cast<size_t>(slash - wordTag) : scan.length;
  lastWord_ = foreignTag == nullptr ? word : nullptr;  // its key is then wordTag
  lastWordLength_ = surface;
  if (static_cast<size_t>(word->surface.Length()) != surface || word->surface.Data() == nullptr ||
      std::memcmp(word->surface.Text(), wordTag, surface) != 0) {
    word->surface.Set(surface > 0 ? wordTag : "", static_cast<int32_t>(surface));
  }
  return word;
}

uint32_t CAllWords::NotePosition(CWord* word) {
  if (word == nullptr) return 0;
  const uint32_t distance = word->lastPosition != 0 ? position_ - word->lastPosition : 0;
  word->lastPosition = position_;
  if (word->firstPosition == 0) word->firstPosition = position_;
  position_ += static_cast<uint32_t>(word == lastWord_ ? lastWordLength_ : LengthToSlash(word->Text()));
  return distance;
}

void CAllWords::CollectWords(CWordList* list, uint32_t minCount) const {
  if (list == nullptr) return;
  PreOrder(root_, [&](CWord* word) {
    if (word->count > minCount) list->Add(word, 0);
  });
}

void CAllWords::TrimSentenceLists() {
  PreOrder(root_, [](CWord* word) { word->TrimSentenceList(); });
}

void CAllWords::CollectAccepted(CWordList* list) const {
  if (list == nullptr) return;
  const int32_t total = static_cast<int32_t>(total_);
  PreOrder(root_, [&](CWord* word) {
    if (list->Accept(word, total)) list->Append(word, 0);
  });
}

void CAllWords::KeysChanged() {
  lastWord_ = nullptr;
  indexed_ = false;
  std::vector<IndexSlot>().swap(index_);
  ForgetForeign();
}

void CAllWords::ForgetForeign() {
  std::vector<ForeignSlot>().swap(foreign_);
  std::string().swap(foreignBytes_);
  foreignCount_ = 0;
}

CWord* CAllWords::FindForeign(const char* written, size_t length, uint64_t hash) const {
  if (foreign_.empty()) return nullptr;
  const size_t mask = foreign_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const ForeignSlot& slot = foreign_[i];
    if (slot.word == nullptr) return nullptr;
    if (slot.hash == hash && slot.length == length &&
        std::memcmp(foreignBytes_.data() + slot.offset, written, length) == 0) {
      return slot.word;
    }
  }
}

void CAllWords::AddForeign(const char* written, size_t length, uint64_t hash, CWord* word) {
  if (foreignBytes_.size() + length > UINT32_MAX) return;  // offsets are 32 bits; look-ups just stem
  if (2 * (foreignCount_ + 1) > foreign_.size()) {
    std::vector<ForeignSlot> old(std::max<size_t>(64, 2 * foreign_.size()));
    old.swap(foreign_);
    const size_t mask = foreign_.size() - 1;
    for (const ForeignSlot& slot : old) {
      if (slot.word == nullptr) continue;
      size_t i = slot.hash & mask;
      while (foreign_[i].word != nullptr) i = (i + 1) & mask;
      foreign_[i] = slot;
    }
  }
  const size_t mask = foreign_.size() - 1;
  size_t i = hash & mask;
  while (foreign_[i].word != nullptr) i = (i + 1) & mask;
  foreign_[i] = {hash, word, static_cast<uint32_t>(foreignBytes_.size()), static_cast<uint32_t>(length)};
  foreignBytes_.append(written, length);
  ++foreignCount_;
}

CWord* CAllWords::FindIndexed(const char* key, size_t length, uint64_t hash) const {
  if (index_.empty()) return nullptr;
  const size_t mask = index_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const IndexSlot& slot = index_[i];
    if (slot.word == nullptr) return nullptr;
    // A key holds no 0 byte: equal lengths and bytes are strcmp's equality.
    if (slot.hash == hash && static_cast<size_t>(slot.word->Length()) == length &&
        std::memcmp(slot.word->Text(), key, length) == 0) {
      return slot.word;
    }
  }
}

void CAllWords::AddToIndex(CWord* word, uint64_t hash) {
  if (2 * (static_cast<size_t>(distinct_) + 1) > index_.size()) {
    std::vector<IndexSlot> old(std::max<size_t>(64, 2 * index_.size()));
    old.swap(index_);
    for (const IndexSlot& slot : old) {
      if (slot.word != nullptr) AddToIndex(slot.word, slot.hash);
    }
  }
  const size_t mask = index_.size() - 1;
  size_t i = hash & mask;
  while (index_[i].word != nullptr) i = (i + 1) & mask;
  index_[i] = {hash, word};
}

void CAllWords::Reset() {
  lastWord_ = nullptr;
  indexed_ = true;
  std::vector<IndexSlot>().swap(index_);
  ForgetForeign();
  Destroy(root_);
  std::vector<CWord*>().swap(table_);
  total_ = 0;
  root_ = nullptr;
  distinct_ = 0;
  position_ = 0;
}

CWord* CAllWords::Insert(Node*& node, const char* key, uint64_t prefix, size_t length, bool& grew) {
  if (node == nullptr) {
    Slot* slot = new Slot;
    slot->word = &slot->record;
    slot->record.Set(key, 0);
    slot->record.table = &table_;
    slot->record.number = static_cast<uint32_t>(table_.size());
    table_.push_back(&slot->record);
    slot->prefix = prefix;
    slot->length = slot->record.Length();
    node = slot;
    ++distinct_;
    grew = true;
    return node->word;
  }
  const int order = CompareKey(key, prefix, length, node);
  if (order == 0) {
    grew = false;
    return node->word;
  }
  if (order < 0) {
    CWord* word = Insert(node->left, key, prefix, length, grew);
    if (grew) {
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
  CWord* word = Insert(node->right, key, prefix, length, grew);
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
    node->balance = 0;
    left->balance = 0;
    RotateRight(node);
  } else if (left->balance == -1) {
    Node* inner = left->right;
    node->balance = inner->balance == 1 ? -1 : 0;
    left->balance = inner->balance == -1 ? 1 : 0;
    inner->balance = 0;
    RotateLeft(node->left);
    RotateRight(node);
  }
}

void CAllWords::RebalanceRight(Node*& node) {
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
  while (node != nullptr) {
    Destroy(node->left);
    Node* right = node->right;
    delete static_cast<Slot*>(node);
    node = right;
  }
}

}  // namespace quillet

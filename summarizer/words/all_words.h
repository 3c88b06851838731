// CAllWords: the word statistics of one document, one CWord per distinct key
// in an AVL tree. Owns every node and word record until Reset or destruction.
// Single-threaded; not copyable.
#ifndef QUILLET_SUMMARIZER_WORDS_ALL_WORDS_H_
#define QUILLET_SUMMARIZER_WORDS_ALL_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

class CWord;
class CWordList;

class CAllWords {
 public:
  // A tree node. balance: +1 left subtree taller, 0 equal, -1 right taller.
  // prefix and length cache the key's first 8 bytes (big-endian, 0-padded)
  // and its length when inserted, so most comparisons stay inside the node;
  // a key shortened later (the tag split) no longer matches `length` and is
  // compared in full.
  struct Node {
    int16_t balance = 0;
    int32_t length = 0;
    uint64_t prefix = 0;
    CWord* word = nullptr;  // owned
    Node* left = nullptr;
    Node* right = nullptr;
  };

  CAllWords() = default;
  virtual ~CAllWords();
  CAllWords(const CAllWords&) = delete;
  CAllWords& operator=(const CAllWords&) = delete;

  // Finds or inserts the record of the analyzer's "word/tag" string (not
  // changed; an "/nx" word is keyed by its stem), counts it in the total and
  // sets its surface to the text before the first "/". Keys compare byte-wise
  // as unsigned bytes. RETURNS the record, valid until Reset; null only for a
  // null string.
  CWord* AddWord(const char* wordTag);

  // Distance from the word's previous occurrence to the running position (0
  // when it has none), then advances the running position by the length of
  // the word's key up to its first "/".
  uint32_t NotePosition(CWord* word);

  // Pre-order walk (node, left, right): every word whose count is above
  // minCount goes to list->Add(word, 0).
  void CollectWords(CWordList* list, uint32_t minCount) const;
  // Frees the spare room of every word's sentence list, once the document is
  // read: a list grows by doubling, and the unused half stayed to the end.
  void TrimSentenceLists();
  // Pre-order walk: every word for which list->Accept(word, total) holds is
  // appended with the plain CWordList append (extra 0).
  void CollectAccepted(CWordList* list) const;

  // Destroys every node and word; total, root, distinct count and running
  // position go back to 0.
  void Reset();

  // Call before changing any key in place (the tag split): from then on, until
  // Reset, every look-up walks the tree by the keys as they then stand. Until
  // then a hash index over the unchanged keys answers look-ups of known keys.
  void KeysChanged();

  uint32_t Total() const { return total_; }
  uint32_t Distinct() const { return distinct_; }
  uint32_t Position() const { return position_; }
  const Node* Root() const { return root_; }

 private:
  CWord* Insert(Node*& node, const char* key, uint64_t prefix, size_t length, bool& grew);
  static void RebalanceLeft(Node*& node);
  static void RebalanceRight(Node*& node);
  static void RotateLeft(Node*& node);
  static void RotateRight(Node*& node);
  static void Destroy(Node* node);
  CWord* FindIndexed(const char* key, size_t length, uint64_t hash) const;
  void AddToIndex(CWord* word, uint64_t hash);
  CWord* FindForeign(const char* written, size_t length, uint64_t hash) const;
  void AddForeign(const char* written, size_t length, uint64_t hash, CWord* word);
  void ForgetForeign();

  // Open-addressed index of the keys as inserted; empty slots hold no word.
  struct IndexSlot {
    uint64_t hash = 0;
    CWord* word = nullptr;
  };
  std::vector<IndexSlot> index_;
  bool indexed_ = true;
  // While indexed: the record of each "/nx" word by its bytes before the
  // "/nx" as the analyzer wrote them, so a word seen before is not stemmed
  // again. The bytes lie in foreignBytes_ from `offset` on.
  struct ForeignSlot {
    uint64_t hash = 0;
    CWord* word = nullptr;
    uint32_t offset = 0;
    uint32_t length = 0;
  };
  std::vector<ForeignSlot> foreign_;
  std::string foreignBytes_;
  size_t foreignCount_ = 0;
  // Every word by its number (order of insertion); compact word lists refer
  // to words by these numbers.
  std::vector<CWord*> table_;

  uint32_t total_ = 0;
  Node* root_ = nullptr;
  uint32_t distinct_ = 0;
  uint32_t position_ = 0;
  // The word AddWord gave last when its key is the analyzer string itself,
  // and the length of its text up to its first "/", for NotePosition.
  const CWord* lastWord_ = nullptr;
  size_t lastWordLength_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_WORDS_ALL_WORDS_H_

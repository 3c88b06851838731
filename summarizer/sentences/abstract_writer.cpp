// CAllSentences::WriteAbstract: the title block and the abstract block of the
// summary file.
#include <cstring>

#include "summarizer/sentences/all_sentences.h"

namespace quillet {
namespace {

// "\r\n\r\n" + heading + full-width colon + "\r\n", in GBK.
constexpr char kTitleHeading[] = "\r\n\r\n\xB1\xEA\xCC\xE2\xA3\xBA\r\n";
constexpr char kAbstractHeading[] = "\r\n\r\n\xD5\xAA\xD2\xAA\xA3\xBA\r\n";

}  // namespace

// The title block is filled even when the selection does not run; the abstract heading is added
// only when it does. SelectAbstract alters the stored sentences, dropping a title sentence and
// completing final punctuation, so a second call starts from the changed ones.
void CAllSentences::MakeAbstract(double ratio, int32_t maxLength, int32_t minLength, const char* title,
                                 std::string* title_block, std::string* abstract_block,
                                 std::vector<api::AbstractSentence>* sentences, bool default_mode) {
  title_block->append(kTitleHeading);
  if (title != nullptr) title_block->append(title);
  const AbstractSelection selection = SelectAbstract(ratio, maxLength, minLength, default_mode);
  // Not run means the ratio was outside (0, 1] or no sentence was left beside the title. A run
  // that chose nothing still gets the heading.
  if (!selection.ran) return;
  abstract_block->append(kAbstractHeading);
  for (size_t i = 0; i < selection.texts.size(); ++i) {
    abstract_block->append(selection.texts[i]);
    // The index counts a dropped title sentence, so the first sentence after one has index 1.
    sentences->push_back({.text = selection.texts[i], .index = selection.indices[i]});
  }
}

void CAllSentences::WriteAbstract(std::FILE* out, double ratio, int32_t maxLength, int32_t minLength,
                                  const char* title) {
  if (out == nullptr) return;
  std::string title_block, abstract_block;
  std::vector<api::AbstractSentence> sentences;
  MakeAbstract(ratio, maxLength, minLength, title, &title_block, &abstract_block, &sentences);
  std::fwrite(title_block.data(), 1, title_block.size(), out);
  std::fwrite(abstract_block.data(), 1, abstract_block.size(), out);
}

}  // namespace quillet

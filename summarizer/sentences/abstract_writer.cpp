// CAllSentences::WriteAbstract: the title block and the abstract block of the
// summary file.
#include <cstring>

#include "summarizer/sentences/all_sentences.h"

namespace quillet {
namespace {

// "\r\n\r\n" + heading + full-width colon + "\r\n", in GBK.
constexpr char kTitleHeading[] = "\r\n\r\n\xB1\xEA\xCC\xE2\xA3\xBA\r\n";
constexpr char kAbstractHeading[] = "\r\n\r\n\xD5\xAA\xD2\xAA\xA3\xBA\r\n";

void Write(std::FILE* out, const char* text) { std::fwrite(text, 1, std::strlen(text), out); }

}  // namespace

void CAllSentences::WriteAbstract(std::FILE* out, double ratio, int32_t maxLength, int32_t minLength,
                                  const char* title) {
  if (out == nullptr) return;
  Write(out, kTitleHeading);
  if (title != nullptr) Write(out, title);
  const AbstractSelection selection = SelectAbstract(ratio, maxLength, minLength);
  if (!selection.ran) return;
  Write(out, kAbstractHeading);
  for (const char* text : selection.texts) Write(out, text);
}

}  // namespace quillet

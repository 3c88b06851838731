// How a document is read: by its file name's extension, as HTML, or as plain text.
#ifndef QUILLET_SUMMARIZER_READING_DOC_TYPE_H_
#define QUILLET_SUMMARIZER_READING_DOC_TYPE_H_

namespace quillet {

enum class DocType { kByExtension = 0, kHtml = 1, kText = 2 };

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_DOC_TYPE_H_

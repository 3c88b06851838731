// CodeElementAt: recognizes the HTML elements whose text is program code,
// commands or program output (PRE, CODE, KBD, SAMP), for the reader's note of
// which text is code. Pure function of the bytes; any letter case.
#ifndef QUILLET_SUMMARIZER_READING_CODE_ELEMENT_H_
#define QUILLET_SUMMARIZER_READING_CODE_ELEMENT_H_

namespace quillet {

enum class CodeElement {
  kNone,         // any other tag
  kBlockOpen,    // <pre ...>
  kBlockClose,   // </pre>
  kInlineOpen,   // <code>, <kbd>, <samp>
  kInlineClose,  // </code>, </kbd>, </samp>
};

// `pos` points just behind a "<" of a NUL-terminated text. The name must end
// at a space, line break, ">" or "/" ("<pre/>" and "<code/>" open nothing and
// give kNone). Never reads past the text's 0.
CodeElement CodeElementAt(const char* pos);

}  // namespace quillet

#endif  // QUILLET_SUMMARIZER_READING_CODE_ELEMENT_H_

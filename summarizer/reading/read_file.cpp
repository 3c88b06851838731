#include "summarizer/reading/read_file.h"

#include <cassert>

#include "summarizer/reading/format_kind.h"

namespace quillet {
namespace {

// Full-width marks that end a sentence: ； ？ ！ 。 …
constexpr const char* kSentenceEnders[] = {"\xA3\xBB", "\xA3\xBF", "\xA3\xA1", "\xA1\xA3",
                                           "\xA1\xAD"};
// Marks that keep a unit open after sentence-ending marks: 】 > 、 ” } ] ， . , … ） )
// ("”" is offered twice; the set keeps one).
constexpr const char* kClosingMarks[] = {"\xA1\xBF", ">",        "\xA1\xA2", "\xA1\xB1", "}",
                                         "]",        "\xA3\xAC", ".",        ",",        "\xA1\xAD",
                                         "\xA1\xB1", "\xA3\xA9", ")"};

}  // namespace

CReadFile::CReadFile() : format_stack_(kFormatStackCapacity), text_unit_(kTextUnitCapacity) { SetUp(); }

CReadFile::CReadFile(WordAnalyzer& analyzer, const CStopWords& stop_words)
    : CParser(analyzer, stop_words),
      format_stack_(kFormatStackCapacity),
      text_unit_(kTextUnitCapacity) {
  SetUp();
}

void CReadFile::SetUp() {
  format_stack_.Push(kFormatBody);
  for (const char* mark : kSentenceEnders) {
    assert(static_cast<unsigned char>(mark[0]) < kPlainLead);  // TakePlainRun passes over the rest
    sentence_enders_.FindOrAdd(mark, true);
  }
  for (const char* mark : kClosingMarks) closing_marks_.FindOrAdd(mark, true);
  keywords1_.SetStopWords(&ActiveStopWords());
  keywords2_.SetStopWords(&ActiveStopWords());
}

// Members go in reverse order: title, keyword lists, text unit, sets, stack.
CReadFile::~CReadFile() = default;

void CReadFile::ClearDocument() {
  title_.reset();
  display_title_.clear();
  Sentences().Clear();
  Words().Reset();
  format_stack_.SetCount(1);
  // The unit is empty after every reader; a full reset (previous-unit flag and
  // buffer too) makes the next document start exactly as in a new object.
  text_unit_.ResetToNew();
  code_block_depth_ = 0;
  code_inline_depth_ = 0;
  keywords1_.ResetList();
  keywords2_.ResetList();
}

}  // namespace quillet

// The two readable forms of a summary: a short report for people and one JSON
// object for scripts. Both are UTF-8; text from the GBK summary is converted.
// Both show the title as the page wrote it (Summary::display_title) and the
// abstract as people read it (Summary::ReadableAbstract).
#ifndef QUILLET_TOOLS_QUILLET_SUMMARY_FORMAT_H_
#define QUILLET_TOOLS_QUILLET_SUMMARY_FORMAT_H_

#include <string>
#include <string_view>

#include "quillet/summary.h"

namespace quillet::cli {

// Title, keywords with weights and abstract, wrapped to width columns (wide
// characters count two). With show_name, a "==> name <==" line comes first.
std::string FormatHuman(const api::Summary& summary, std::string_view name, bool show_name, int width);

// One line: {"file", "title", "keywords":[{"word","weight","term"}],
// "abstract", "sentences"}, ending in a newline. Weights are the computed
// doubles (shortest text that reads back the same); "sentences" are the
// abstract's sentences without spaces at their ends. title and abstract are null when absent. Always valid
// JSON, whatever bytes the name or the summary hold.
std::string FormatJson(const api::Summary& summary, std::string_view name);

// The same object without "file", as the service answers.
std::string FormatJsonObject(const api::Summary& summary);

// The line that JSON output gives for a document that failed.
std::string FormatJsonError(std::string_view name, std::string_view error);

// Wraps UTF-8 text: the first line starts after `first` columns already used,
// later lines start with `indent` spaces. Breaks at spaces, or between wide
// characters.
std::string WrapText(std::string_view utf8, int first, int indent, int width);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_SUMMARY_FORMAT_H_

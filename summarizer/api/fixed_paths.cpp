/*
 * Exposes the C entry point as a C++ function and builds the same fixed input, output and
 * stop-word paths that the pipeline's Parser uses.
 */
#include "quillet/fixed_paths.h"

#include "platform/drive_path.h"

extern "C" void Parser(void);  // exported by this library

namespace quillet::api {

void RunParser() { Parser(); }

std::string InputPath() { return quillet::MapPath("c:\\MyHtmlFile.htm"); }

std::string SummaryPath() { return quillet::DataFolder() + "summary.txt"; }

std::string DataFolder() { return quillet::DataFolder(); }

std::string StopWordPath() { return quillet::DataFolder() + "StopWord.dic"; }

}  // namespace quillet::api

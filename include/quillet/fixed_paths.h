// The file interface of the control: the Parser operation on its fixed paths,
// and those paths as the c:\ mapping resolves them.
#ifndef QUILLET_INCLUDE_QUILLET_FIXED_PATHS_H_
#define QUILLET_INCLUDE_QUILLET_FIXED_PATHS_H_

#include <string>

#include "quillet/export.h"

namespace quillet::api {

// Runs Parser(): reads InputPath(), writes SummaryPath(). Silent on failure.
QUILLET_API void RunParser();

QUILLET_API std::string InputPath();     // c:\MyHtmlFile.htm, mapped
QUILLET_API std::string SummaryPath();   // the fixed summary file, mapped
QUILLET_API std::string DataFolder();    // the data folder, mapped, ending in "/"
QUILLET_API std::string StopWordPath();  // StopWord.dic in the data folder

}  // namespace quillet::api

#endif  // QUILLET_INCLUDE_QUILLET_FIXED_PATHS_H_

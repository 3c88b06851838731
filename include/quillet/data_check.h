// A check, for programs that start the engine, that the data folder holds the
// analyzer's files in a usable state. The engine itself stays silent about
// missing data (it then segments every character alone); a program calls this
// first to say why instead. Thread-safe; reads the files each call.
#ifndef QUILLET_INCLUDE_QUILLET_DATA_CHECK_H_
#define QUILLET_INCLUDE_QUILLET_DATA_CHECK_H_

#include <string>

#include "quillet/export.h"

namespace quillet::api {

// Loads DoZezu.dic and lexical.ctx from DataFolder() as the analyzer does.
// RETURNS: "" when both load entries; otherwise one line naming the file, the
// folder, the reason (missing, unreadable, not a regular file, no entries)
// and QUILLET_DRIVE_C, which moves the folder.
QUILLET_API std::string CheckDataFolder();

}  // namespace quillet::api

#endif  // QUILLET_INCLUDE_QUILLET_DATA_CHECK_H_

// The model the commands share: loaded once from the data folder, reported in
// one line when it cannot be.
#ifndef QUILLET_TOOLS_QUILLET_DATA_MODEL_H_
#define QUILLET_TOOLS_QUILLET_DATA_MODEL_H_

#include <memory>
#include <string>

#include "quillet/summarizer.h"

namespace quillet::cli {

// Loads the model of the default data folder. RETURNS: null after writing
// why to standard error: "data folder DIR: FILE: reason (QUILLET_DRIVE_C ...)".
std::shared_ptr<const api::Model> LoadModelOrReport();

// The one line that says why the data folder cannot be used.
std::string DataFolderProblem(const std::string& folder, const api::Status& status);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_DATA_MODEL_H_

/*
 * Loads the default model and words a failure as a single line that names the data folder once.
 */
#include "tools/quillet/data_model.h"

#include "tools/quillet/terminal.h"

namespace quillet::cli {

std::string DataFolderProblem(const std::string& folder, const api::Status& status) {
  std::string why = status.message();
  // A message that already starts with the folder has it cut off: for folder "/d/", "/d/x: bad"
  // becomes "data folder /d/: x: bad".
  if (why.rfind(folder, 0) == 0) {
    why = "data folder " + folder + ": " + why.substr(folder.size());
  } else if (why.rfind("data folder ", 0) != 0) {
    why = "data folder " + folder + ": " + why;
  }
  return why + " (QUILLET_DRIVE_C names the folder that holds \"Program files/Kovado/Kovado toolbar/data/\")";
}

std::shared_ptr<const api::Model> LoadModelOrReport() {
  std::shared_ptr<const api::Model> model;
  const api::Status status = api::Model::Load("", &model);
  if (!status.ok()) ReportError(DataFolderProblem(api::Model::DefaultFolder(), status).c_str());
  return model;
}

}  // namespace quillet::cli

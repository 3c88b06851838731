// lexora::Model: the public face of LexModel, with load failures reported.
#include "lexora/model.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <system_error>

#include "lexora/lex_model.h"
#include "lexora/model_impl.h"
#include "platform/drive_path.h"

namespace lexora {

namespace {

using quillet::DataFileReport;

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

// A data file's load as a status. An optional file may be missing.
Status Check(const std::string& path, const DataFileReport& report, bool required) {
  // An optional file may be missing, but one that is there and cannot be opened, for want of
  // permission say, is reported even so.
  if (!report.opened) {
    if (report.error == ENOENT || report.error == ENOTDIR) {
      if (!required) return Status();
      return Status(StatusCode::kNotFound, path + ": not found");
    }
    return Status(StatusCode::kIOError, path + ": " + ErrorText(report.error));
  }
  // Comes before the damage check, since a read that broke off keeps its first bytes and the
  // cut-off content could be taken for a corrupt file.
  if (report.error != 0) {
    return Status(StatusCode::kIOError, path + ": reading failed: " + ErrorText(report.error));
  }
  // Damage and a count of zero entries are held against required files only.
  if (!required) return Status();
  if (!report.damage.empty()) return Status(StatusCode::kCorruption, path + ": " + report.damage);
  if (report.entries == 0) return Status(StatusCode::kCorruption, path + ": holds no entries");
  return Status();
}

// LoadInto asks for a text only when there is a problem, so the empty string for kNone does not
// reach a message.
const char* EntryProblemText(quillet::LexModel::EntryProblem problem) {
  using Problem = quillet::LexModel::EntryProblem;
  switch (problem) {
    case Problem::kNone: break;
    case Problem::kTooLong: return "longer than 127 bytes";
    case Problem::kBadByte: return "holds a 0 byte or a line feed before its end";
    case Problem::kNoTab: return "has no TAB after the word";
    case Problem::kBadNumbers: return "frequency and docFreq (decimal) expected after the TAB";
    case Problem::kBadTag: return "tag of 1 to 3 letters expected after docFreq";
    case Problem::kOutOfRange: return "the dictionary can never find this word (its first two bytes)";
  }
  return "";
}

// Loads the folder's files into model, then the user entries.
Status LoadInto(quillet::LexModel& model, std::string dir,
                std::span<const std::string> user_entries) {
  // File paths are made by plain joining, so "data" must become "data/" to give
  // "data/lexical.ctx".
  if (dir.empty() || dir.back() != '/') dir += '/';
  struct stat st;
  // With the trailing slash, a path that names a regular file fails with ENOTDIR and is reported
  // as not found.
  if (stat(dir.c_str(), &st) != 0) {
    // Saved at once, because building the message may change errno.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      return Status(StatusCode::kNotFound, "data folder " + dir + ": not found");
    }
    return Status(StatusCode::kIOError, "data folder " + dir + ": " + ErrorText(error));
  }
  quillet::LexModel::LoadReports reports;
  // All three files are loaded before any report is checked; of several failures, the first in
  // load order is returned.
  model.LoadData(dir, &reports);
  Status status = Check(dir + quillet::kDictionaryFile, reports.dictionary, true);
  if (status.ok()) status = Check(dir + quillet::kStatisticsFile, reports.statistics, true);
  if (status.ok()) status = Check(dir + quillet::kAdditionsFile, reports.additions, false);
  if (!status.ok()) return status;
  // Stops at the first refused entry, counted from 1 in the message: index 0 is "user entry 1".
  // Entries before it are already in the model, which Load then discards.
  for (size_t i = 0; i < user_entries.size(); ++i) {
    const auto problem = model.AddUserEntry(user_entries[i]);
    if (problem != quillet::LexModel::EntryProblem::kNone) {
      return Status(StatusCode::kInvalidArgument,
                    "user entry " + std::to_string(i + 1) + ": " + EntryProblemText(problem));
    }
  }
  return Status();
}

}  // namespace

Model::Model(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs for deleting it.
Model::~Model() = default;

Status Model::Load(std::string_view folder, std::unique_ptr<Model>* model) {
  return Load(folder, {}, model);
}

Status Model::Load(std::string_view folder, std::span<const std::string> user_entries,
                   std::unique_ptr<Model>* model) {
  // Cleared first, so the caller holds null after any failure; a model held before is freed even
  // if the new load fails.
  model->reset();
  try {
    // The local pointer owns the half-loaded model, so an early return or an exception frees it.
    auto impl = std::make_unique<Impl>();
    Status status = LoadInto(impl->model, std::string(folder), user_entries);
    if (!status.ok()) return status;
    model->reset(new Model(std::move(impl)));
    return Status();
  } catch (const std::bad_alloc&) {
    return Status(StatusCode::kOutOfMemory, "loading");
  }
}

std::string Model::DefaultFolder() { return quillet::DataFolder(); }

}  // namespace lexora

#include "quillet/data_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "lexora/dictionary.h"
#include "lexora/tag_context_model.h"
#include "platform/drive_path.h"

namespace quillet::api {
namespace {

// "" when path names a regular file that this process can open for reading.
std::string Unreadable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return "";
}

// Whether any bucket holds an entry: the two bytes that address a bucket,
// taken as a text, have its first entry as their FindPrefix.
bool HasEntries(const LexDictionary& dictionary) {
  for (int32_t i = 1; i < dictionary.bucket_count(); ++i) {
    const char text[3] = {static_cast<char>(0x40 + i / 192), static_cast<char>(0x40 + i % 192), '\0'};
    if (dictionary.FindPrefix(text) != nullptr) return true;
  }
  return false;
}

// Whether the model has tags and a record that counts any of them.
bool HasCounts(const TagContextModel& model) {
  for (int i = 0; i < model.tag_count(); ++i) {
    if (model.TagCost(i) > 0) return true;
  }
  return false;
}

std::string DictionaryProblem(const std::string& path) {
  if (std::string why = Unreadable(path); !why.empty()) return why;
  LexDictionary dictionary;
  if (!dictionary.Load(path)) return "cannot be read";
  if (!HasEntries(dictionary)) return "no words could be read from it (empty or damaged)";
  return "";
}

std::string ModelProblem(const std::string& path) {
  if (std::string why = Unreadable(path); !why.empty()) return why;
  TagContextModel model;
  if (!model.Load(path)) return "cannot be read";
  if (!HasCounts(model)) return "no tag statistics could be read from it (empty or damaged)";
  return "";
}

}  // namespace

std::string CheckDataFolder() {
  const std::string folder = quillet::DataFolder();
  const char* file = "DoZezu.dic";
  std::string why = DictionaryProblem(folder + file);
  if (why.empty()) {
    file = "lexical.ctx";
    why = ModelProblem(folder + file);
  }
  if (why.empty()) return "";
  return std::string("data folder ") + folder + ": " + file + ": " + why +
         " (QUILLET_DRIVE_C names the folder that holds \"Program files/Kovado/Kovado toolbar/data/\")";
}

}  // namespace quillet::api

/*
 * Builds local paths below a drive root that is looked up again on each call, so a changed
 * environment variable takes effect at once.
 */
#include "platform/drive_path.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>

namespace quillet {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// <folder of the object that holds this code>/<relative root>, or the build
// tree's root when that folder cannot be found.
std::string DefaultRoot() {
  Dl_info info;
  // dladdr names the object that contains this function's address, so code in a shared library
  // finds the library's folder, not the program's.
  if (dladdr(reinterpret_cast<void*>(&DefaultRoot), &info) != 0 && info.dli_fname != nullptr) {
    std::string self = info.dli_fname;
    std::string::size_type slash = self.rfind('/');
    if (slash != std::string::npos) {
      std::string root = self.substr(0, slash + 1) + QUILLET_DRIVE_C_RELATIVE;
      // Only an existing folder is accepted here; otherwise the build path below is returned
      // unchecked.
      if (IsDirectory(root)) return root;
    }
  }
  return QUILLET_DRIVE_C_BUILD;
}

}  // namespace

std::string DriveRoot() {
  const char* env = std::getenv("QUILLET_DRIVE_C");
  std::string root = (env != nullptr && env[0] != '\0') ? std::string(env) : DefaultRoot();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::string MapPath(std::string_view windows_path) {
  std::string out;
  std::string_view rest = windows_path;
  // All three characters must match: c:\a\b gives root/a/b, while c:a stays c:a.
  if (rest.size() >= 3 && (rest[0] == 'c' || rest[0] == 'C') && rest[1] == ':' && rest[2] == '\\') {
    out = DriveRoot();
    out += '/';
    rest.remove_prefix(3);
  }
  for (char c : rest) out += (c == '\\') ? '/' : c;
  return out;
}

std::string DataFolder() { return DataFolderUnder(DriveRoot()); }

std::string DataFolderUnder(std::string_view root) {
  std::string folder(root);
  folder += '/';
  folder += QUILLET_DATA_SUBDIR;
  folder += '/';
  return folder;
}

}  // namespace quillet

// Maps the system's fixed Windows paths ("c:\...") onto the file system.
//
// The drive prefix "c:\" (either letter case) becomes the drive root and every
// "\" becomes "/"; letter case is kept. The drive root is $QUILLET_DRIVE_C when
// it is set and not empty, otherwise <folder of the loaded library or program>/
// ../share/quillet/drive_c, which holds in the build tree and after install.
// This is the only code that spells a root. Thread-safe; no state is cached.
#ifndef QUILLET_PLATFORM_DRIVE_PATH_H_
#define QUILLET_PLATFORM_DRIVE_PATH_H_

#include <string>
#include <string_view>

namespace quillet {

// The drive root, without a trailing "/".
std::string DriveRoot();

// RETURNS: the mapped path. A path without the "c:\" prefix keeps its text,
// with "\" turned into "/" (so a relative path stays relative).
std::string MapPath(std::string_view windows_path);

// The data folder "c:\Program files\Kovado\Kovado toolbar\data\" mapped, with
// a trailing "/": DataFolderUnder(DriveRoot()).
std::string DataFolder();

// The data folder below the drive root `root` (without a trailing "/"), with
// a trailing "/". The folder's relative path is defined once, by the build.
std::string DataFolderUnder(std::string_view root);

}  // namespace quillet

#endif  // QUILLET_PLATFORM_DRIVE_PATH_H_

// A temporary drive root for tests: creates a fresh folder with the data
// folder "Program files/Kovado/Kovado toolbar/data/" inside, points
// QUILLET_DRIVE_C at it, and on destruction removes it and restores the
// variable. One at a time per process (it sets the environment).
#ifndef QUILLET_TESTS_SUPPORT_TEMP_DRIVE_H_
#define QUILLET_TESTS_SUPPORT_TEMP_DRIVE_H_

#include <optional>
#include <string>

namespace quillet::testing {

class TempDrive {
 public:
  TempDrive();
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  // The drive root, without a trailing "/".
  const std::string& root() const { return root_; }
  // The data folder, with a trailing "/".
  std::string DataFolder() const;
  // Writes bytes to the data folder under name ("DoZezu.dic", ...).
  void WriteData(const std::string& name, const std::string& bytes) const;
  // Copies a file (such as one of tests/golden/data) into the data folder.
  void CopyData(const std::string& source, const std::string& name) const;

 private:
  std::string root_;
  std::optional<std::string> saved_;  // QUILLET_DRIVE_C before
};

// A path for a scratch file named name in the test temp folder, unique to
// this process, so tests that ctest runs side by side never share a file.
// The file is removed when the process exits.
std::string TempPath(const std::string& name);

// tests/golden in the source tree.
std::string GoldenDir();

}  // namespace quillet::testing

#endif  // QUILLET_TESTS_SUPPORT_TEMP_DRIVE_H_

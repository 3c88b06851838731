/*
 * Redirects the drive root to a fresh folder through an environment variable for as long as a
 * TempDrive lives, and hands out scratch paths that are cleaned up separately at process exit.
 */
#include "tests/support/temp_drive.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/drive_path.h"
#include "tests/support/data_files.h"

namespace quillet::testing {

namespace fs = std::filesystem;

TempDrive::TempDrive() {
  std::string pattern = (fs::temp_directory_path() / "quillet-drive-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create " << pattern;
  // mkdtemp has replaced the X's in place, so pattern now holds the real folder name. DataFolder()
  // builds on root_, which must therefore be set first.
  root_ = pattern;
  fs::create_directories(DataFolder());
  // Copied before setenv, which may invalidate the pointer getenv returned.
  if (const char* old = std::getenv("QUILLET_DRIVE_C")) saved_ = old;
  setenv("QUILLET_DRIVE_C", root_.c_str(), 1);
}

TempDrive::~TempDrive() {
  // An empty optional means the variable was not set, which differs from set but empty.
  if (saved_) {
    setenv("QUILLET_DRIVE_C", saved_->c_str(), 1);
  } else {
    unsetenv("QUILLET_DRIVE_C");
  }
  // With an error code, remove_all reports failure without throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string TempDrive::DataFolder() const { return DataFolderUnder(root_); }

void TempDrive::WriteData(const std::string& name, const std::string& bytes) const {
  WriteFile(DataFolder() + name, bytes);
}

void TempDrive::CopyData(const std::string& source, const std::string& name) const {
  std::ifstream in(source, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << source;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  WriteData(name, bytes.str());
}

namespace {

// The scratch paths handed out, removed when the process exits.
std::vector<std::string>& ScratchPaths() {
  static auto* paths = [] {
    // Never deleted, so the exit handler can still read the list whatever order statics are
    // destroyed in.
    auto* made = new std::vector<std::string>();
    std::atexit([] {
      std::error_code ignored;
      for (const std::string& path : ScratchPaths()) fs::remove(path, ignored);
    });
    return made;
  }();
  return *paths;
}

}  // namespace

std::string TempPath(const std::string& name) {
  // The leading :: reaches GoogleTest's namespace; a plain testing:: would find quillet::testing
  // here.
  std::string path = ::testing::TempDir() + "quillet-" + std::to_string(getpid()) + "-" + name;
  ScratchPaths().push_back(path);
  return path;
}

std::string GoldenDir() { return QUILLET_GOLDEN_DIR; }

}  // namespace quillet::testing

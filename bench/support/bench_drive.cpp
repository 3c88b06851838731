/*
 * Builds the on-disk set-up the benchmarks share. The first BenchDrive call does the work inside a
 * static initialiser; later calls, including the one in the exit handler, just return the stored
 * path.
 */
#include "bench/support/bench_drive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/drive_path.h"

namespace quillet::bench {

namespace fs = std::filesystem;

const std::string& BenchDrive() {
  static const std::string* root = [] {
    std::string pattern = (fs::temp_directory_path() / "quillet-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const fs::path data = DataFolderUnder(pattern);
    fs::create_directories(data);
    for (const char* name : {"DoZezu.dic", "lexical.ctx", "Modify.txt", "StopWord.dic"}) {
      fs::copy_file(fs::path(QUILLET_DATA_DIR) / name, data / name);
    }
    setenv("QUILLET_DRIVE_C", pattern.c_str(), 1);
    std::atexit([] {
      // This overload reports file errors instead of throwing; an exception leaving an exit
      // handler would end in std::terminate.
      std::error_code ignored;
      fs::remove_all(BenchDrive(), ignored);
    });
    // Never deleted, so the path is still valid when the exit handler reads it.
    return new std::string(pattern);
  }();
  return *root;
}

std::string BenchDataFolder() { return DataFolderUnder(BenchDrive()); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace quillet::bench

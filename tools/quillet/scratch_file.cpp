/*
 * Hands out a temporary file as a descriptor and a path to the same file. Creation tries an
 * in-memory file first and falls back to a named file on disk; a flag kept beside the pair tells
 * cleanup whether a name must be deleted. Reads and writes go through the one descriptor at
 * explicit offsets, so neither depends on a file position left by the other.
 */
#include "tools/quillet/scratch_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace quillet::cli {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying without progress could loop forever.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A memfd whose /proc path opens (some sandboxes hide /proc).
std::optional<std::pair<int, std::string>> MemoryFile(const char* hint) {
  const int fd = memfd_create(hint, MFD_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  const int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (probe < 0) {
    close(fd);
    return std::nullopt;
  }
  close(probe);
  return std::make_pair(fd, std::move(path));
}

}  // namespace

std::optional<ScratchFile> ScratchFile::Create(const char* name_hint) {
  // Nothing to unlink here: the memory file has no directory entry, and its storage goes once the
  // last reference is closed.
  if (auto mem = MemoryFile(name_hint)) return ScratchFile(mem->first, std::move(mem->second), false);
  const char* dir = std::getenv("TMPDIR");
  std::string templ = std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/quillet-" + name_hint + "-XXXXXX";
  // Replaces the X's inside templ itself, so templ then holds the real path.
  const int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return ScratchFile(fd, std::move(templ), true);
}

ScratchFile::~ScratchFile() { Release(); }

void ScratchFile::Release() {
  if (fd_ >= 0) close(fd_);
  if (unlink_ && !path_.empty()) unlink(path_.c_str());
  fd_ = -1;
  path_.clear();
  unlink_ = false;
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    unlink_ = other.unlink_;
    // The source must give up the descriptor, or its destructor would close the one now owned
    // here.
    other.fd_ = -1;
    other.path_.clear();
    other.unlink_ = false;
  }
  return *this;
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), unlink_(other.unlink_) {
  other.fd_ = -1;
  other.path_.clear();
  other.unlink_ = false;
}

bool ScratchFile::Write(std::string_view bytes) {
  // Without this, writing 3 bytes over 10 would leave the last 7 old ones.
  Truncate();
  return WriteAll(fd_, bytes);
}

void ScratchFile::Truncate() {
  while (ftruncate(fd_, 0) != 0 && errno == EINTR) {
  }
}

std::optional<std::string> ScratchFile::Read() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) return std::nullopt;
  std::string out(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // If the file shrank after fstat, this drops the zero bytes that were never filled.
  out.resize(done);
  return out;
}

}  // namespace quillet::cli

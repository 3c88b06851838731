#include "tools/quillet/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillet::cli {

OutputTarget::OutputTarget(std::string path) : path_(path == "-" ? std::string() : std::move(path)) {
  if (path_.empty()) fd_ = STDOUT_FILENO;
}

OutputTarget::~OutputTarget() {
  if (is_stdout()) return;
  if (fd_ >= 0) close(fd_);
  if (!committed_ && !temp_path_.empty()) unlink(temp_path_.c_str());
}

bool OutputTarget::Fail(const std::string& what) {
  failed_ = true;
  if (error_.empty()) error_ = (is_stdout() ? std::string("standard output") : path_) + ": " + what;
  return false;
}

bool OutputTarget::Open() {
  if (is_stdout()) return true;
  struct stat st;
  if (stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail("is a folder");
  const size_t slash = path_.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  temp_path_ = (slash == std::string::npos ? std::string() : dir) + "." + base + ".tmp-XXXXXX";
  fd_ = mkostemp(temp_path_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temp_path_.clear();
    return Fail(std::strerror(errno));
  }
  // mkostemp makes the file private; give it the mode a plain create would.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  return true;
}

bool OutputTarget::Write(std::string_view bytes) {
  if (failed_) return false;
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(std::strerror(n < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool OutputTarget::Commit() {
  if (failed_) return false;
  if (is_stdout()) return true;
  if (fsync(fd_) != 0 && errno != EINVAL) return Fail(std::strerror(errno));
  if (close(fd_) != 0) {
    fd_ = -1;
    return Fail(std::strerror(errno));
  }
  fd_ = -1;
  if (rename(temp_path_.c_str(), path_.c_str()) != 0) return Fail(std::strerror(errno));
  committed_ = true;
  return true;
}

}  // namespace quillet::cli

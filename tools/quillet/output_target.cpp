#include "tools/quillet/output_target.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/quillet/signal_cleanup.h"

namespace quillet::cli {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows, then ELOOP

// A path whose file is another process's (or our own) open file, such as
// /dev/stdout's target: it can only be written in place.
bool IsOpenFilePath(const std::string& path) {
  return path.starts_with("/proc/") || path.starts_with("/dev/fd/");
}

struct Resolved {
  std::string path;     // the file the links lead to (it may not exist)
  bool through_proc = false;
  int error = 0;        // errno
};

// Follows the symbolic links that name the file, as open would, so that the
// real file is replaced and the link kept.
Resolved FollowLinks(const std::string& path) {
  Resolved r{path};
  for (int hops = 0;; ++hops) {
    if (IsOpenFilePath(r.path)) {
      r.through_proc = true;
      return r;
    }
    struct stat st;
    if (lstat(r.path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return r;
    char link[PATH_MAX];
    const ssize_t n = hops < kMaxLinks ? readlink(r.path.c_str(), link, sizeof link) : -1;
    if (n < 0 || static_cast<size_t>(n) >= sizeof link) {
      r.error = hops >= kMaxLinks ? ELOOP : n < 0 ? errno : ENAMETOOLONG;
      return r;
    }
    const std::string_view target(link, static_cast<size_t>(n));
    const size_t slash = r.path.rfind('/');
    r.path = target.starts_with('/') || slash == std::string::npos
                 ? std::string(target)
                 : r.path.substr(0, slash + 1) + std::string(target);
  }
}

}  // namespace

OutputTarget::OutputTarget(std::string path) : path_(path == "-" ? std::string() : std::move(path)) {
  if (path_.empty()) fd_ = STDOUT_FILENO;
}

OutputTarget::~OutputTarget() {
  if (is_stdout()) return;
  if (fd_ >= 0) close(fd_);
  RemoveTemporary();
}

void OutputTarget::RemoveTemporary() {
  if (temp_path_.empty() || getpid() != creator_) return;
  if (!committed_) unlink(temp_path_.c_str());
  EndSignalCleanup();
  temp_path_.clear();
}

bool OutputTarget::Fail(const std::string& what) {
  failed_ = true;
  if (error_.empty()) error_ = (is_stdout() ? std::string("standard output") : path_) + ": " + what;
  return false;
}

bool OutputTarget::Open() {
  if (is_stdout()) return true;
  const Resolved r = FollowLinks(path_);
  if (r.error != 0) return Fail(std::strerror(r.error));
  if (r.through_proc) return OpenInPlace();
  struct stat st;
  if (stat(r.path.c_str(), &st) != 0) {
    if (errno != ENOENT) return Fail(std::strerror(errno));
    return OpenTemporary(r.path, nullptr);
  }
  if (S_ISDIR(st.st_mode)) return Fail("is a folder");
  if (!S_ISREG(st.st_mode)) return OpenInPlace();
  return OpenTemporary(r.path, &st);
}

bool OutputTarget::OpenInPlace() {
  // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting.
  fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    struct stat st;
    const bool known = stat(path_.c_str(), &st) == 0;
    if (known && S_ISSOCK(st.st_mode)) return Fail("is a socket; give a file, a device or a FIFO");
    if (known && S_ISFIFO(st.st_mode) && error == ENXIO) return Fail("is a FIFO that no process is reading");
    return Fail(std::strerror(error));
  }
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) return Fail(std::strerror(errno));
  return true;
}

bool OutputTarget::OpenTemporary(const std::string& target, const struct stat* st) {
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  temp_path_ = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + base + ".tmp-XXXXXX";
  PrepareSignalCleanup();
  // The signals wait while the file is made and handed to the handlers, so
  // that none can end the program between the two and leave the file.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, sig);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  fd_ = mkostemp(temp_path_.data(), O_CLOEXEC);
  const int error = errno;
  if (fd_ >= 0) {
    creator_ = getpid();
    WatchForSignals(temp_path_);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (fd_ < 0) {
    EndSignalCleanup();
    temp_path_.clear();
    return Fail(std::strerror(error));
  }
  target_ = target;
  mode_t mode;
  if (st != nullptr) {
    // The replaced file's mode, owner and group; the set-id bits only when
    // the owner and group could be kept.
    mode = st->st_mode & 07777;
    if ((st->st_uid != geteuid() || st->st_gid != getegid()) && fchown(fd_, st->st_uid, st->st_gid) != 0) {
      mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    }
  } else {
    // mkostemp makes the file private; give it the mode a plain create would.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd_, mode);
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
  if (temp_path_.empty()) {  // written in place
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) return Fail(std::strerror(errno));
    committed_ = true;
    return true;
  }
  if (fsync(fd_) != 0 && errno != EINVAL) return Fail(std::strerror(errno));
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return Fail(std::strerror(errno));
  if (rename(temp_path_.c_str(), target_.c_str()) != 0) return Fail(std::strerror(errno));
  committed_ = true;
  RemoveTemporary();  // nothing to remove now: ends the signal cleanup
  return true;
}

}  // namespace quillet::cli

#include "tools/quillet/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace quillet::cli {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 0x20);
    if (x != b[i]) return false;
  }
  return true;
}

bool ReadFd(int fd, std::string* out, std::string* error) {
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    out->append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

std::optional<DocKind> KindFromName(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view ext = name.substr(dot + 1);
  constexpr std::array<std::string_view, 6> kHtml = {"htm", "html", "cgi", "asp", "php", "jsp"};
  for (std::string_view e : kHtml) {
    if (EqualsNoCase(ext, e)) return DocKind::kHtml;
  }
  if (EqualsNoCase(ext, "txt")) return DocKind::kText;
  return std::nullopt;
}

DocKind SniffKind(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return (i < bytes.size() && bytes[i] == '<') ? DocKind::kHtml : DocKind::kText;
}

bool ReadInput(const std::string& path, std::string* out, std::string* error) {
  out->clear();
  if (path == "-") return ReadFd(STDIN_FILENO, out, error);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    *error = "is a folder";
    return false;
  }
  if (fstat(fd, &st) == 0 && st.st_size > 0) out->reserve(static_cast<size_t>(st.st_size));
  const bool ok = ReadFd(fd, out, error);
  close(fd);
  return ok;
}

}  // namespace quillet::cli

// Loading a document file whole and handing it to the reader of its type.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/release_pages.h"
#include "summarizer/reading/read_file.h"

namespace quillet {
namespace {

bool EqualsIgnoreCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 0x20);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 0x20);
    if (x != y) return false;
  }
  return *a == *b;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int CReadFile::FileType(const char* path) {
  if (path == nullptr) return 0;
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return 0;
  const char* extension = dot + 1;
  for (const char* html : {"htm", "html", "cgi", "asp", "php", "jsp"}) {
    if (EqualsIgnoreCase(extension, html)) return 1;
  }
  return EqualsIgnoreCase(extension, "txt") ? 2 : 0;
}

bool CReadFile::ReadFile(const char* path, DocType type) {
  const int file_type = type == DocType::kByExtension ? FileType(path) : static_cast<int>(type);
  if (file_type == 0 || path == nullptr) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return false;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return true;
  const long long size = ftello(file.get());
  if (size <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return true;
  // A size that cannot be held (a directory, a device) reads nothing.
  std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
  if (!text) return true;
  if (std::fread(text.get(), 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size)) {
    return true;
  }
  text[size] = '\0';
  ReadDocument(text.get(), static_cast<DocType>(file_type));
  return true;
}

namespace {

// The readers look back a byte or two at most, and a tag's reading stays
// near its start: what lies further behind than this is never read again.
constexpr ptrdiff_t kKeptBehind = ptrdiff_t{1} << 20;
// Memory is given back in steps of this many bytes read.
constexpr ptrdiff_t kReleaseStep = ptrdiff_t{1} << 20;

}  // namespace

void CReadFile::ReadDocument(char* text, DocType type, bool release_read) {
  if (release_read) {
    release_base_ = text;
    released_ = 0;
    release_next_ = kKeptBehind + kReleaseStep;
  }
  if (type == DocType::kHtml) ReadHtml(text);
  if (type == DocType::kText) ReadText(text);
  release_base_ = nullptr;
}

void CReadFile::ReleaseRead(size_t read) {
  const size_t end = read - static_cast<size_t>(kKeptBehind);
  ReleasePages(release_base_ + released_, release_base_ + end);
  released_ = end;
  release_next_ = read + static_cast<size_t>(kReleaseStep);
}

}  // namespace quillet

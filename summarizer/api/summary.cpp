#include "quillet/summary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quillet::api {

std::string Summary::FileBytes() const {
  std::string bytes;
  bytes.reserve(keyword_block.size() + title_block.size() + abstract_block.size());
  bytes += keyword_block;
  bytes += title_block;
  bytes += abstract_block;
  return bytes;
}

Status WriteSummaryFile(const Summary& summary, const std::string& path) {
  auto fail = [&](int error) { return Status(StatusCode::kIOError, path + ": " + std::strerror(error)); };
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return fail(errno);
  const std::string bytes = summary.FileBytes();
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int error = errno;
  if (std::fclose(file) != 0 && written) return fail(errno);
  if (!written) return fail(error);
  return Status();
}

}  // namespace quillet::api

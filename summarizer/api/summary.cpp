#include "quillet/summary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace quillet::api {
namespace {

// Whether the last character of the GBK text is ASCII (a byte of 0x80 or
// more starts a two-byte character; one at the very end stands alone).
bool EndsInAscii(std::string_view gbk) {
  bool ascii = false;
  for (size_t i = 0; i < gbk.size();) {
    ascii = static_cast<unsigned char>(gbk[i]) < 0x80;
    i += !ascii && i + 1 < gbk.size() ? 2 : 1;
  }
  return ascii;
}

}  // namespace

std::string Summary::FileBytes() const {
  std::string bytes;
  bytes.reserve(keyword_block.size() + title_block.size() + abstract_block.size());
  bytes += keyword_block;
  bytes += title_block;
  bytes += abstract_block;
  return bytes;
}

std::string Summary::ReadableAbstract() const {
  std::string out;
  bool after_ascii = false;
  for (const AbstractSentence& sentence : abstract) {
    // A space is one byte below 0x80, never the second byte of a character.
    std::string_view text = sentence.text;
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) continue;
    text = text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
    if (after_ascii && static_cast<unsigned char>(text.front()) < 0x80) out += ' ';
    out += text;
    after_ascii = EndsInAscii(text);
  }
  return out;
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

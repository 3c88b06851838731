// The keyword block of the summary file.
#include <charconv>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "summarizer/words/mut_word_list.h"
#include "summarizer/words/word.h"

namespace quillet {

namespace {

constexpr int kPositiveEntries = 29;  // then one more entry, whatever its weight
// "关键词：" and CR LF in GBK.
constexpr unsigned char kHeader[] = {0xB9, 0xD8, 0xBC, 0xFC, 0xB4, 0xCA, 0xA3, 0xBA, 0x0D, 0x0A};

// "<keywords>%s</keywords><weight>%f</weight>", the weight with six decimals
// as the C locale prints it, whatever locale the process runs in.
void AppendEntry(std::string* block, const CWord& word) {
  // The longest finite double has 309 digits before the point; with a sign, the point and six
  // decimals that is 317 characters, so 400 always hold the result.
  char weight[400];
  const auto result = std::to_chars(weight, weight + sizeof weight, word.weight,
                                    std::chars_format::fixed, 6);
  block->append("<keywords>");
  block->append(word.surface.Text());
  block->append("</keywords><weight>");
  // to_chars writes no terminator, so result.ptr marks the end of the digits.
  block->append(weight, result.ptr);
  block->append("</weight>");
}

}  // namespace

bool DocumentHasBytes(const char* path) {
  if (path == nullptr) return false;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  struct stat info {};
  long length = 0;
  // On POSIX systems fopen with "rb" can also open a directory, hence the fstat check. When a step
  // here fails, length stays 0, and an ftell error gives -1; both count as no bytes.
  if (fstat(fileno(file), &info) == 0 && !S_ISDIR(info.st_mode) && std::fseek(file, 0, SEEK_END) == 0) {
    length = std::ftell(file);
  }
  std::fclose(file);
  return length > 0;
}

void CMutWordList::AppendKeywordBlock(std::string* block, std::vector<api::Keyword>* keywords) {
  // Ranking must come first: it sets merged duplicates to weight 0 and sorts them behind the
  // positive entries, where the walk below stops.
  RankKeywords();
  block->append(reinterpret_cast<const char*>(kHeader), sizeof kHeader);
  auto add = [&](const CWord& word) {
    AppendEntry(block, word);
    if (keywords != nullptr) {
      keywords->push_back({.text = word.surface.Text(),
                           .weight = word.weight,
                           .term = word.IsTerm()});
    }
  };
  int written = 0;
  int32_t i = Head();
  while (i != kNone && Entry(i).word->weight > 0 && written < kPositiveEntries) {
    add(*Entry(i).word);
    ++written;
    i = Next(i);
  }
  // With 40 positive entries this adds the 30th; with 5 positive ones followed by a zero it adds
  // that zero as the sixth; with 5 in all, i is kNone and nothing is added.
  if (i != kNone) add(*Entry(i).word);
}

void CMutWordList::WriteKeywords(std::FILE* out, const char* documentPath) {
  if (out == nullptr || !DocumentHasBytes(documentPath)) return;
  std::string block;
  AppendKeywordBlock(&block, nullptr);
  std::fwrite(block.data(), 1, block.size(), out);
}

}  // namespace quillet

// The analyzer's data files from arbitrary bytes. The input holds up to three
// parts separated by "@SEP@": "DoZezu.dic", "lexical.ctx" and "Modify.txt", in
// the order they are loaded; a part that is not there leaves its file out.
// The files are loaded into a fresh engine, which then analyses one fixed
// text and gives its results.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_files.h"
#include "lexora/engine.h"

namespace {

constexpr std::string_view kSeparator = "@SEP@";
constexpr const char* kFileNames[] = {"DoZezu.dic", "lexical.ctx", "Modify.txt"};

// 中国人民2004年3月15日发表了Internet报告，十二点三十分的研究研究。
// 他们说：“天天好！”-3.5%的增长
constexpr const char kText[] =
    "\xd6\xd0\xb9\xfa\xc8\xcb\xc3\xf1\x32\x30\x30\x34\xc4\xea\x33\xd4\xc2\x31\x35\xc8\xd5\xb7"
    "\xa2\xb1\xed\xc1\xcb\x49\x6e\x74\x65\x72\x6e\x65\x74\xb1\xa8\xb8\xe6\xa3\xac\xca\xae\xb6"
    "\xfe\xb5\xe3\xc8\xfd\xca\xae\xb7\xd6\xb5\xc4\xd1\xd0\xbe\xbf\xd1\xd0\xbe\xbf\xa1\xa3\xcb"
    "\xfb\xc3\xc7\xcb\xb5\xa3\xba\xa1\xb0\xcc\xec\xcc\xec\xba\xc3\xa3\xa1\xa1\xb1\x2d\x33\x2e"
    "\x35\x25\xb5\xc4\xd4\xf6\xb3\xa4";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = quillet::fuzz::ScratchDir();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const char* name : kFileNames) {
    const std::string path = dir + name;
    if (rest.data() == nullptr) {
      quillet::fuzz::RemoveFile(path);
      continue;
    }
    const size_t cut = rest.find(kSeparator);
    const std::string_view part = rest.substr(0, cut);
    quillet::fuzz::WriteFile(path, reinterpret_cast<const uint8_t*>(part.data()), part.size());
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + kSeparator.size());
  }
  quillet::LexEngine engine;
  engine.LoadData(dir);
  engine.Run(kText);
  char out[quillet::kResultStringBytes + 16];
  int16_t tag = 0;
  int32_t value = 0;
  while (engine.GetNextRet(out, &tag, &value)) {
    if (strnlen(out, sizeof out) >= static_cast<size_t>(quillet::kResultStringBytes)) std::abort();
  }
  return 0;
}

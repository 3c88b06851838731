#include "quillet/segmenter.h"

#include "lexora/lexora.h"

namespace quillet::api {
namespace {

// The tag's text form: high byte, then low byte, up to the first zero byte.
std::string TagText(int16_t tag) {
  std::string out;
  const auto bits = static_cast<uint16_t>(tag);
  const char high = static_cast<char>(bits >> 8);
  const char low = static_cast<char>(bits & 0xFF);
  if (high != '\0') {
    out += high;
    if (low != '\0') out += low;
  }
  return out;
}

// Lowercases A-Z in place, stepping over both bytes of a GBK character.
void LowercaseAscii(std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
      ++i;
    } else if (b >= 'A' && b <= 'Z') {
      text[i] = static_cast<char>(b + 0x20);
    }
  }
}

}  // namespace

Segmenter::Segmenter() { Init(); }

Segmenter::~Segmenter() { UnInit(); }

std::vector<Token> Segmenter::Segment(std::string_view gbk_text) {
  std::vector<Token> tokens;
  std::string text(gbk_text.substr(0, gbk_text.find('\0')));
  if (text.empty()) return tokens;  // Run would keep the previous results
  LowercaseAscii(text);
  Run(text.c_str());
  int16_t tag = 0;
  int32_t value = 0;
  for (const char* r = GetNextRet(&tag, &value); r != nullptr && r[0] != '\0';
       r = GetNextRet(&tag, &value)) {
    Token t;
    t.text = r;
    t.tag = TagText(tag);
    t.tag_value = tag;
    t.value = value;
    const std::string suffix = "/" + t.tag;
    if (t.text.size() >= suffix.size() &&
        t.text.compare(t.text.size() - suffix.size(), suffix.size(), suffix) == 0) {
      t.word = t.text.substr(0, t.text.size() - suffix.size());
    } else {
      t.word = t.text;
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

}  // namespace quillet::api

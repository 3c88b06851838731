/*
 * Adapts the library's C functions to the WordAnalyzer interface, tying the engine's start and
 * shutdown to the object's lifetime and lowercasing text before analysis.
 */
#include "summarizer/pipeline/lexora_client.h"

#include "lexora/lexora.h"

namespace quillet {

CLexora::CLexora() { ::Init(); }

CLexora::~CLexora() { ::UnInit(); }

void CLexora::LowerAscii(char* text) {
  auto* p = reinterpret_cast<unsigned char*>(text);
  while (*p != 0) {
    if (*p >= 0x80) {
      if (p[1] == 0) break;  // a lead byte before the end: the walk stops there
      p += 2;
      continue;
    }
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<unsigned char>(*p + 0x20);
    ++p;
  }
}

void CLexora::Run(char* text) {
  // The library is not called here, so this starts no new analysis.
  if (text == nullptr || *text == '\0') return;
  LowerAscii(text);
  ::Run(text);
}

const char* CLexora::GetNextRet(int16_t* tag, int32_t* value) { return ::GetNextRet(tag, value); }

}  // namespace quillet

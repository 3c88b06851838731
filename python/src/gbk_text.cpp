#include "python/src/gbk_text.h"

#include <iconv.h>

#include <array>
#include <memory>

#include "tools/quillet/iconv_descriptor.h"

namespace quillet::python {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr int kFirstLead = 0x81, kLastLead = 0xFE;
constexpr int kFirstTrail = 0x40, kLastTrail = 0xFE;
constexpr int kTrails = kLastTrail - kFirstTrail + 1;

// Exact conversions of short texts with one iconv descriptor.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(to, from) {}
  bool ok() const { return cd_.ok(); }

  // Converts all of `in`. RETURNS: the output's length, or 0 when any of it
  // does not convert.
  size_t Convert(std::string_view in, char* out, size_t out_size) {
    iconv(cd_.get(), nullptr, nullptr, nullptr, nullptr);
    char* i = const_cast<char*>(in.data());
    size_t i_left = in.size();
    char* o = out;
    size_t o_left = out_size;
    if (iconv(cd_.get(), &i, &i_left, &o, &o_left) == static_cast<size_t>(-1) || i_left != 0) return 0;
    return out_size - o_left;
  }

 private:
  cli::IconvDescriptor cd_;
};

uint32_t Utf32Le(const char* b) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[3])) << 24;
}

// The conversions of every BMP code point and every GBK character, made
// with glibc's iconv once (about 90,000 one-character conversions).
struct Tables {
  // Code point -> GBK: 0 when GBK does not hold it (or it is 0 or the
  // one-byte euro sign), a byte below 0x80, or lead << 8 | trail.
  std::array<uint16_t, 0x10000> encode{};
  // Lead and trail -> code point; 0 when the pair does not decode.
  std::array<uint16_t, (kLastLead - kFirstLead + 1) * kTrails> pairs{};
  // A byte from 0x80 read alone -> code point; 0 when it does not decode.
  std::array<uint16_t, 0x80> high_singles{};

  Tables() {
    char out[8];
    Iconv to_gbk("GBK", "UTF-32LE");
    if (to_gbk.ok()) {
      for (uint32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8), 0, 0};
        const size_t n = to_gbk.Convert(std::string_view(in, 4), out, sizeof out);
        const auto b0 = static_cast<unsigned char>(out[0]), b1 = static_cast<unsigned char>(out[1]);
        if (n == 1 && b0 < 0x80) encode[cp] = b0;
        if (n == 2) encode[cp] = static_cast<uint16_t>(b0 << 8 | b1);
      }
    }
    Iconv from_gbk("UTF-32LE", "GBK");
    if (!from_gbk.ok()) return;
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char in[1] = {static_cast<char>(b)};
      if (from_gbk.Convert(std::string_view(in, 1), out, sizeof out) == 4) high_singles[b - 0x80] = Bmp(out);
    }
    for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
      for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        if (from_gbk.Convert(std::string_view(in, 2), out, sizeof out) == 4) {
          pairs[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)] = Bmp(out);
        }
      }
    }
  }

  // A decoded character as a table entry (GBK decodes only into the BMP).
  static uint16_t Bmp(const char* utf32) {
    const uint32_t cp = Utf32Le(utf32);
    return cp <= 0xFFFF ? static_cast<uint16_t>(cp) : 0;
  }
};

const Tables& TheTables() {
  static const std::unique_ptr<const Tables> tables = std::make_unique<const Tables>();
  return *tables;
}

template <typename Char>
size_t Encode(const Char* text, size_t length, std::string* gbk, std::vector<uint32_t>* starts) {
  const Tables& t = TheTables();
  size_t spaces = 0;
  const size_t base = gbk->size();
  gbk->resize(base + 2 * length);  // at most two bytes a character
  char* out = gbk->data() + base;
  char* const first = out;
  if (starts != nullptr) starts->reserve(starts->size() + length + 1);
  for (size_t i = 0; i < length; ++i) {
    const uint32_t cp = text[i];
    if (starts != nullptr) starts->push_back(static_cast<uint32_t>(base + (out - first)));
    if (cp < 0x80 && cp != 0) {
      *out++ = static_cast<char>(cp);
      continue;
    }
    const uint16_t code = cp < 0x10000 ? t.encode[cp] : 0;
    if (code == 0) {
      *out++ = ' ';
      ++spaces;
    } else if (code < 0x100) {
      *out++ = static_cast<char>(code);
    } else {
      *out++ = static_cast<char>(code >> 8);
      *out++ = static_cast<char>(code & 0xFF);
    }
  }
  gbk->resize(base + static_cast<size_t>(out - first));
  if (starts != nullptr) starts->push_back(static_cast<uint32_t>(gbk->size()));
  return spaces;
}

}  // namespace

size_t EncodeGbk(const CodePoints& text, std::string* gbk, std::vector<uint32_t>* char_starts) {
  switch (text.kind) {
    case 1: return Encode(static_cast<const uint8_t*>(text.data), text.length, gbk, char_starts);
    case 2: return Encode(static_cast<const uint16_t*>(text.data), text.length, gbk, char_starts);
    default: return Encode(static_cast<const uint32_t*>(text.data), text.length, gbk, char_starts);
  }
}

uint32_t DecodeGbk(std::string_view gbk, std::u32string* out) {
  const Tables& t = TheTables();
  uint32_t max = 0;
  const size_t n = gbk.size();
  for (size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    uint32_t cp = b;
    size_t len = 1;
    if (b >= 0x80) {
      cp = 0;
      if (b >= kFirstLead && b <= kLastLead && i + 1 < n) {
        const auto trail = static_cast<unsigned char>(gbk[i + 1]);
        if (trail >= kFirstTrail && trail <= kLastTrail) {
          cp = t.pairs[(b - kFirstLead) * kTrails + (trail - kFirstTrail)];
          if (cp != 0) len = 2;
        }
      }
      if (cp == 0) cp = t.high_singles[b - 0x80];
      if (cp == 0) cp = kReplacement;
    }
    out->push_back(cp);
    if (cp > max) max = cp;
    i += len;
  }
  return max;
}

}  // namespace quillet::python

#include "tools/quillet/gbk_tables.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace quillet::cli {
namespace {

constexpr int kFirstLead = 0x81;
constexpr int kLeads = 0xFE - kFirstLead + 1;
constexpr int kFirstTrail = 0x40;
constexpr int kTrails = 0xFE - kFirstTrail + 1;

// The UTF-8 form of a character, stored so that one four-byte copy writes it.
struct Utf8Char {
  char bytes[3];
  uint8_t length;  // 2 or 3; 0: iconv does not decode the GBK character to one such character
};
static_assert(sizeof(Utf8Char) == 4);

struct Tables {
  // What iconv writes for each two-byte GBK character (lead byte in the high
  // byte of the index) when it decodes it to one character of the BMP above
  // 0x7F; any other pair of bytes has length 0.
  Utf8Char to_utf8[0x10000] = {};
  // The GBK bytes (lead in the high byte) that iconv writes for a code point,
  // 0 when it writes anything but one two-byte character.
  uint16_t to_gbk[0x10000] = {};
  bool usable = false;
};

// One unit's output: a character of at most four bytes, or none (length 0).
struct UnitOutput {
  uint8_t length = 0;
  char bytes[4];
  std::string_view View() const { return std::string_view(bytes, length); }
};

// Runs iconv over input made of units laid end to end (unit i begins at
// starts[i]; starts has one more entry, the end), skipping a unit that it
// cannot convert. RETURNS: the output of each unit (empty for one skipped),
// or nothing when the output cannot be told apart unit by unit (each unit
// must give exactly one output character, its length, 1 to 4, told by
// output_length).
template <class OutputLength>
std::vector<UnitOutput> ConvertUnits(const char* to, const char* from, const std::string& input,
                                     const std::vector<size_t>& starts,
                                     const OutputLength& output_length) {
  std::vector<UnitOutput> result(starts.size() - 1);
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(input.size() * 4 + 16, '\0');
  size_t unit = 0;  // the unit at the input position
  char* in = const_cast<char*>(input.data());
  size_t in_left = input.size();
  bool ok = true;
  while (in_left > 0 && ok) {
    char* o = out.data();
    size_t o_left = out.size();
    const size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    // Hand out the output, one character a unit, up to the input position.
    const size_t at = static_cast<size_t>(in - input.data());
    const char* p = out.data();
    const char* p_end = o;
    while (unit + 1 < starts.size() && starts[unit + 1] <= at) {
      const size_t n = p < p_end ? output_length(*p) : 0;
      if (n == 0 || n > sizeof(UnitOutput::bytes) || p + n > p_end) {
        ok = false;
        break;
      }
      UnitOutput& u = result[unit++];
      u.length = static_cast<uint8_t>(n);
      std::memcpy(u.bytes, p, n);
      p += n;
    }
    if (p != p_end) ok = false;
    if (r != static_cast<size_t>(-1) || !ok || errno == E2BIG) continue;
    // The unit at the input position cannot be converted: skip it.
    if (unit + 1 >= starts.size() || starts[unit] != at) {
      ok = false;
      break;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t skip = starts[unit + 1] - at;
    in += skip;
    in_left -= skip;
    ++unit;
  }
  iconv_close(cd);
  if (!ok || unit != starts.size() - 1) return {};
  return result;
}

size_t Utf8Length(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  if (b < 0x80) return 1;
  if (b >= 0xC0 && b < 0xE0) return 2;
  if (b >= 0xE0 && b < 0xF0) return 3;
  if (b >= 0xF0 && b < 0xF8) return 4;
  return 0;
}

size_t GbkLength(char lead) { return static_cast<unsigned char>(lead) > 0x80 ? 2 : 1; }

uint32_t DecodeUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  switch (s.size()) {
    case 1: return p[0];
    case 2: return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    case 3: return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    default: return 0x110000;
  }
}

void Fill(Tables& t) {
  // ASCII must pass through both ways unchanged.
  std::string ascii;
  std::vector<size_t> ascii_starts;
  for (int b = 1; b < 0x80; ++b) {
    ascii_starts.push_back(ascii.size());
    ascii += static_cast<char>(b);
  }
  ascii_starts.push_back(ascii.size());
  for (const char* from_to : {"GBK", "UTF-8"}) {
    const bool from_gbk = std::strcmp(from_to, "GBK") == 0;
    const std::vector<UnitOutput> same =
        ConvertUnits(from_gbk ? "UTF-8" : "GBK", from_to, ascii, ascii_starts,
                     [](char) -> size_t { return 1; });
    if (same.size() != ascii_starts.size() - 1) return;
    for (size_t i = 0; i < same.size(); ++i) {
      if (same[i].View() != std::string_view(ascii).substr(i, 1)) return;
    }
  }

  // Every two-byte GBK character, decoded.
  std::string gbk;
  std::vector<size_t> starts;
  for (int lead = kFirstLead; lead < kFirstLead + kLeads; ++lead) {
    for (int trail = kFirstTrail; trail < kFirstTrail + kTrails; ++trail) {
      starts.push_back(gbk.size());
      gbk += static_cast<char>(lead);
      gbk += static_cast<char>(trail);
    }
  }
  starts.push_back(gbk.size());
  const std::vector<UnitOutput> decoded = ConvertUnits("UTF-8", "GBK", gbk, starts, Utf8Length);
  if (decoded.size() != starts.size() - 1) return;

  // Each character found, encoded back: what iconv writes for it.
  std::string utf8;
  std::vector<size_t> utf8_starts;
  std::vector<uint32_t> points;
  std::vector<bool> seen(0x10000);
  for (const UnitOutput& unit : decoded) {
    const std::string_view d = unit.View();
    const uint32_t cp = DecodeUtf8(d);
    if (d.empty() || cp < 0x80 || cp > 0xFFFF || seen[cp]) continue;
    seen[cp] = true;
    utf8_starts.push_back(utf8.size());
    utf8 += d;
    points.push_back(cp);
  }
  utf8_starts.push_back(utf8.size());
  const std::vector<UnitOutput> encoded = ConvertUnits("GBK", "UTF-8", utf8, utf8_starts, GbkLength);
  if (encoded.size() != points.size()) return;
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string_view e = encoded[i].View();
    if (e.size() != 2 || static_cast<unsigned char>(e[0]) < kFirstLead) continue;
    const auto lead = static_cast<unsigned char>(e[0]);
    const auto trail = static_cast<unsigned char>(e[1]);
    t.to_gbk[points[i]] = static_cast<uint16_t>(lead << 8 | trail);
  }
  // Surrogates are no characters: the fast path leaves them to iconv by
  // finding nothing here.
  std::fill(t.to_gbk + 0xD800, t.to_gbk + 0xE000, uint16_t{0});
  for (int i = 0; i < kLeads * kTrails; ++i) {
    const std::string_view d = decoded[i].View();
    const uint32_t cp = DecodeUtf8(d);
    if (d.empty() || cp < 0x80 || cp > 0xFFFF) continue;
    Utf8Char& c = t.to_utf8[(kFirstLead + i / kTrails) << 8 | (kFirstTrail + i % kTrails)];
    std::memcpy(c.bytes, d.data(), d.size());
    c.length = static_cast<uint8_t>(d.size());
  }
  t.usable = true;
}

const Tables& GetTables() {
  static const std::unique_ptr<Tables> tables = [] {
    auto t = std::make_unique<Tables>();
    Fill(*t);
    return t;
  }();
  return *tables;
}

// Whether the eight bytes at p are all ASCII. REQUIRES: eight bytes there.
inline bool EightAscii(const unsigned char* p, uint64_t* eight) {
  std::memcpy(eight, p, 8);
  return (*eight & 0x8080808080808080ull) == 0;
}

}  // namespace

bool TablesWorthFor(size_t bytes) {
  static std::atomic<size_t> converted{0};
  if (bytes >= kTablesWorth) return true;
  return converted.fetch_add(bytes, std::memory_order_relaxed) + bytes >= kTablesWorth;
}

bool AppendPlainUtf8AsGbk(std::string_view utf8, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  const size_t at = out.size();
  out.resize(at + utf8.size());  // GBK is never longer than UTF-8
  char* o = out.data() + at;
  const Tables* tables = nullptr;
  while (p < end) {
    const unsigned char b = *p;
    if (b < 0x80) {
      uint64_t eight;
      if (end - p >= 8 && EightAscii(p, &eight)) {
        std::memcpy(o, &eight, 8);
        p += 8;
        o += 8;
      } else {
        *o++ = static_cast<char>(b);
        ++p;
      }
      continue;
    }
    uint32_t cp;
    if ((b & 0xF0) == 0xE0 && end - p >= 3) {
      const uint32_t b1 = p[1];
      const uint32_t b2 = p[2];
      if ((((b1 & 0xC0) ^ 0x80) | ((b2 & 0xC0) ^ 0x80)) != 0) return false;
      cp = (b & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
      if (cp < 0x800) return false;  // overlong; the table holds no surrogate
      p += 3;
    } else if (b >= 0xC2 && b < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
      cp = (b & 0x1Fu) << 6 | (p[1] & 0x3Fu);
      p += 2;
    } else {
      return false;
    }
    if (tables == nullptr) {
      tables = &GetTables();
      if (!tables->usable) return false;
    }
    const uint16_t code = tables->to_gbk[cp];
    if (code == 0) return false;
    *o++ = static_cast<char>(code >> 8);
    *o++ = static_cast<char>(code & 0xFF);
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return true;
}

bool AppendPlainGbkAsUtf8(std::string_view gbk, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
  const auto* end = p + gbk.size();
  const size_t at = out.size();
  // A two-byte character takes at most three bytes, and the copy of the last
  // one writes a fourth.
  out.resize(at + gbk.size() / 2 * 3 + gbk.size() % 2 + 1);
  char* o = out.data() + at;
  const Tables* tables = nullptr;
  while (p < end) {
    const unsigned char b = *p;
    if (b < 0x80) {
      *o++ = static_cast<char>(b);
      ++p;
      continue;
    }
    if (end - p < 2) return false;
    if (tables == nullptr) {
      tables = &GetTables();
      if (!tables->usable) return false;
    }
    const Utf8Char& c = tables->to_utf8[b << 8 | p[1]];
    if (c.length == 0) return false;
    std::memcpy(o, &c, sizeof c);
    o += c.length;
    p += 2;
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return true;
}

}  // namespace quillet::cli

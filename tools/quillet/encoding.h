// Text encodings at the program's edges: the engine reads and writes GBK only,
// so input is turned into GBK here and output back into the input's encoding.
// All conversions go through glibc's iconv and never fail: a character that
// GBK cannot hold becomes one space, and bytes that cannot be decoded become
// U+FFFD (which GBK cannot hold either, so a space on the way in).
#ifndef QUILLET_TOOLS_QUILLET_ENCODING_H_
#define QUILLET_TOOLS_QUILLET_ENCODING_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::cli {

// What the user asked for with --encoding (input) or --output-encoding.
enum class EncodingChoice { kAuto, kGbk, kUtf8 };

// RETURNS: the choice for "auto", "gbk" or "utf-8" (any case, "utf8" too), or
// nullopt for anything else.
std::optional<EncodingChoice> ParseEncodingChoice(std::string_view name);

// A document made ready for the engine.
struct GbkText {
  std::string bytes;    // GBK
  bool from_utf8 = false;  // the source was UTF-8 (or another Unicode form)
  std::string charset;  // the charset the source was read as, for messages
};

bool IsValidUtf8(std::string_view text);

// The charset that an HTML page declares in a meta tag within its first 8 KiB
// ("<meta charset=...>" or "content=...; charset=..."), lowercased, or
// nullopt.
std::optional<std::string> DeclaredCharset(std::string_view html);

// Decides the source encoding and converts to GBK. Order: an explicit choice;
// a byte-order mark; for HTML, the declared charset (when iconv knows it);
// text that reads as UTF-8 (multi-byte sequences, at most one bad byte per
// 100 of them, a character cut off at the end allowed); otherwise GBK, passed
// on unchanged.
// decode_references: in an HTML page read as UTF-8, UTF-16 or its declared
// charset (not one passed on as GBK without a declaration, nor one named GBK
// with --encoding), DecodeCharacterReferences is applied to the result.
GbkText ToEngineText(std::string_view bytes, EncodingChoice choice, bool is_html, bool decode_references = false);

// How ToEngineText reads a plain text (not HTML), for a reader that converts
// it piece by piece: its bytes from `skip` on as GBK, as they are, or as
// UTF-8 (AppendUtf8AsGbk); or the GBK text converted already, whole (a
// UTF-8 text whose characters the conversion tables all hold, kWhole, into
// the caller's room) or here (UTF-16, kConverted).
struct TextReading {
  enum class As { kGbk, kUtf8, kWhole, kConverted };
  As as = As::kGbk;
  size_t skip = 0;         // a UTF-8 byte-order mark
  std::string converted;   // kConverted: the GBK text
  bool from_utf8 = false;  // as GbkText::from_utf8
  std::string charset;     // as GbkText::charset
  bool as_it_came = false;  // GBK with neither a declaration nor a conversion
  size_t whole_size = 0;   // kWhole: the GBK text's size
};
// A reading's try at converting a long text that may be UTF-8 whole, into
// room of the text's size: the GBK size, or nullopt to read it further.
using WholeUtf8 = std::function<std::optional<size_t>()>;
// whole_out: null, or room for bytes.size() bytes, where a long text of
// UTF-8 characters that the tables hold is converted at once (kWhole): that
// spares the reading of it twice, once to tell it is UTF-8, once to convert.
TextReading ReadPlainText(std::string_view bytes, EncodingChoice choice, char* whole_out = nullptr);

// Whether a text is long enough that ReadPlainText may convert it whole.
bool MayConvertWhole(size_t bytes);

// Appends the GBK form of UTF-8 text as ToEngineText converts it. Text cut
// after a '\n' converts piece by piece as it does whole. whole_bytes: the
// size of the whole text (the tables are built for a long one).
void AppendUtf8AsGbk(std::string_view utf8, size_t whole_bytes, std::string& out);

// Numeric character references above 255 ("&#20013;", "&#x4E2D;", with the
// ";") in GBK text become the character's GBK bytes when GBK holds it. Any
// other reference (255 or below, a character GBK lacks, no ";") is kept as
// written, for the engine to read.
std::string DecodeCharacterReferences(std::string_view gbk);

// Converts text in the named charset to GBK, with the replacements above.
// RETURNS: nullopt when iconv does not know the charset.
std::optional<std::string> ConvertToGbk(std::string_view text, const std::string& charset);

// GBK to UTF-8; a byte that does not start a valid GBK character becomes
// U+FFFD, so the result is always valid UTF-8.
std::string GbkToUtf8(std::string_view gbk);

}  // namespace quillet::cli

#endif  // QUILLET_TOOLS_QUILLET_ENCODING_H_

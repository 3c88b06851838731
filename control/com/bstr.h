// BSTR strings and VARIANT values, allocated and freed only here, and the
// UTF-16 <-> UTF-8 conversions the registry store needs.
#ifndef QUILLET_CONTROL_COM_BSTR_H_
#define QUILLET_CONTROL_COM_BSTR_H_

#include <string>
#include <string_view>

#include "control/com/com_types.h"

namespace quillet {

// A new BSTR copying `len` characters of `text` (null text: uninitialised
// zeros). The caller frees it with SysFreeString. RETURNS: null when out of
// memory or when len cannot be expressed as a 32-bit byte count.
BSTR SysAllocStringLen(const OLECHAR* text, UINT len);
// A new BSTR copying the NUL-terminated `text`; null text gives null.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocString(std::u16string_view text);
// Frees a BSTR from this file; null is allowed.
void SysFreeString(BSTR bstr);
// The character count (not counting the final 0); 0 for null.
UINT SysStringLen(BSTR bstr);
// A view of the whole BSTR (embedded zeros included); empty for null.
std::u16string_view BstrView(BSTR bstr);

void VariantInit(VARIANT* v);
// Frees what the variant owns and leaves it VT_EMPTY.
void VariantClear(VARIANT* v);

// Length of a NUL-terminated wide string; 0 for null.
size_t WideLength(const OLECHAR* text);

// UTF-8 to UTF-16 and back. Malformed input becomes U+FFFD, one per bad byte
// or lone surrogate; never fails.
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_BSTR_H_

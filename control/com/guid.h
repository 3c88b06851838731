// GUIDs in their registry string form: braces, upper-case hex, 38 characters.
#ifndef QUILLET_CONTROL_COM_GUID_H_
#define QUILLET_CONTROL_COM_GUID_H_

#include <optional>
#include <string>
#include <string_view>

#include "control/com/com_types.h"

namespace quillet {

// "{894F974A-8B19-4131-8F6F-3679D2E141FF}".
std::string GuidToString(const GUID& guid);

// The inverse; accepts either letter case. RETURNS: nothing unless the text
// is exactly one braced GUID.
std::optional<GUID> GuidFromString(std::string_view text);

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_GUID_H_

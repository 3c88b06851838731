// The module's three category functions. Each creates the component-
// categories manager, makes one call on it, releases it and returns that
// call's result; when the manager cannot be created, its failure code.
#ifndef QUILLET_CONTROL_CAT_HELP_H_
#define QUILLET_CONTROL_CAT_HELP_H_

#include <string_view>

#include "control/com/com_types.h"

namespace quillet {

// Registers the category with locale 0x409 and `description` cut to at most
// 127 characters.
HRESULT AddCategory(const CATID& category, std::u16string_view description);
HRESULT AddClassToCategory(const CLSID& clsid, const CATID& category);
HRESULT RemoveClassFromCategory(const CLSID& clsid, const CATID& category);

}  // namespace quillet

#endif  // QUILLET_CONTROL_CAT_HELP_H_

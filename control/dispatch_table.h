// The control's dispatch table (members of _DGisto in order) and the type
// library QUILLETLib 1.0 that describes the control, built from it.
#ifndef QUILLET_CONTROL_DISPATCH_TABLE_H_
#define QUILLET_CONTROL_DISPATCH_TABLE_H_

#include <span>

#include "control/com/type_library.h"

namespace quillet {

struct DispatchEntry {
  const char* name;
  DISPID id;
  MemberKind kind;
};

std::span<const DispatchEntry> GistoDispatchTable();

// RETURNS: the entry whose name equals `name` without regard to ASCII letter
// case, or null (also for a null name).
const DispatchEntry* FindDispatchEntry(LPCOLESTR name);

// The type library held by the module (resource TYPELIB 1).
const TypeLibrary& GistoTypeLibrary();

}  // namespace quillet

#endif  // QUILLET_CONTROL_DISPATCH_TABLE_H_

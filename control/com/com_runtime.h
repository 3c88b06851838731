// The COM services the control uses: the task allocator, object creation for
// the platform's own classes, and the module's count of live objects and
// server locks that DllCanUnloadNow answers from.
#ifndef QUILLET_CONTROL_COM_COM_RUNTIME_H_
#define QUILLET_CONTROL_COM_COM_RUNTIME_H_

#include <string_view>

#include "control/com/interfaces.h"

namespace quillet {

// Memory that crosses an interface (strings in PROPPAGEINFO, GetUserType,
// CAUUID arrays): the receiver frees it with CoTaskMemFree.
void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* memory);
// A NUL-terminated copy from the task allocator; null when out of memory.
LPOLESTR CoTaskMemString(std::u16string_view text);

// Creates an object of a class this platform provides: only the
// component-categories manager. RETURNS: E_POINTER for a null out pointer,
// CLASS_E_NOAGGREGATION with an outer object, REGDB_E_CLASSNOTREG for any
// other class or a context without CLSCTX_INPROC_SERVER, else what the
// object's QueryInterface answers.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** out);

// Live objects and server locks of this module.
void ModuleAddRef();
void ModuleRelease();
bool ModuleInUse();

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_COM_RUNTIME_H_

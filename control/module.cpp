// The module: its two class factories and the four exported entry points.
#include <new>

#include "control/cat_help.h"
#include "control/com/class_factory.h"
#include "control/class_registration.h"
#include "control/com/com_runtime.h"
#include "control/dispatch_table.h"
#include "control/gisto_ctrl.h"
#include "control/gisto_ppg.h"
#include "control/known_ids.h"
#include "control/registration.h"
#include "control/com/type_library.h"

// The C linkage keeps the names unmangled, so a host can look them up as written, and default
// visibility exports them even when the library is built with hidden symbols.
#define QUILLET_EXPORT extern "C" __attribute__((visibility("default")))

namespace quillet {
namespace {

IUnknown* CreateGistoCtrl() {
  auto* control = new (std::nothrow) CGistoCtrl();
  if (control == nullptr) return nullptr;
  control->ResetState();  // no saved properties yet: the defaults
  return static_cast<IDispatch*>(control);
}

IUnknown* CreateGistoPropPage() {
  auto* page = new (std::nothrow) CGistoPropPage();
  return page == nullptr ? nullptr : static_cast<IPropertyPage*>(page);
}

// Both factories are static objects, so DllGetClassObject can hand out interfaces on them without
// creating anything itself.
CClassFactory g_control_factory(CLSID_GistoCtrl, &CreateGistoCtrl);
CClassFactory g_page_factory(CLSID_GistoPropPage, &CreateGistoPropPage);

// The type library goes first, then the classes, then the categories, which are added before the
// control is listed under them. A failure in either of the first two steps ends the sequence, and
// what was registered by then stays registered.
HRESULT RegisterServer() {
  std::string path = ModulePath();
  if (Failed(RegisterTypeLib(GistoTypeLibrary(), path))) return SELFREG_E_TYPELIB;
  if (Failed(RegisterGistoClasses(path))) return SELFREG_E_CLASS;
  AddCategory(CATID_SafeForScripting, u"Controls that are safely scriptable");
  AddCategory(CATID_SafeForInitializing, u"Controls safely initializable from persistent data");
  AddClassToCategory(CLSID_GistoCtrl, CATID_SafeForScripting);
  return AddClassToCategory(CLSID_GistoCtrl, CATID_SafeForInitializing);
}

HRESULT UnregisterServer() {
  // The numbers are the major version, the minor version and the neutral locale.
  if (Failed(UnRegisterTypeLib(LIBID_QUILLETLib, 1, 0, 0))) return SELFREG_E_TYPELIB;
  if (Failed(UnregisterGistoClasses())) return SELFREG_E_CLASS;
  // The results of both removals are ignored, so the call reports S_OK once the classes are
  // unregistered.
  RemoveClassFromCategory(CLSID_GistoCtrl, CATID_SafeForScripting);
  RemoveClassFromCategory(CLSID_GistoCtrl, CATID_SafeForInitializing);
  return S_OK;
}

}  // namespace
}  // namespace quillet

using quillet::HRESULT;

// Nothing may be thrown across these C entry points.
QUILLET_EXPORT int32_t DllRegisterServer(void) {
  try {
    return quillet::RegisterServer();
  } catch (...) {
    return quillet::E_OUTOFMEMORY;
  }
}

QUILLET_EXPORT int32_t DllUnregisterServer(void) {
  try {
    return quillet::UnregisterServer();
  } catch (...) {
    return quillet::E_OUTOFMEMORY;
  }
}

QUILLET_EXPORT int32_t DllGetClassObject(const quillet::GUID* clsid, const quillet::GUID* iid,
                                         void** out) {
  using namespace quillet;
  // The out pointer is tested before the ids so that it can be cleared first; a null id or an
  // unknown class then leaves the caller with a null pointer.
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (clsid == nullptr || iid == nullptr) return E_INVALIDARG;
  for (CClassFactory* factory : {&g_control_factory, &g_page_factory}) {
    // The class id alone picks the factory. If the factory lacks the requested interface, its own
    // QueryInterface result goes back, not CLASS_E_CLASSNOTAVAILABLE.
    if (factory->clsid() == *clsid) return factory->QueryInterface(*iid, out);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

QUILLET_EXPORT int32_t DllCanUnloadNow(void) {
  // S_FALSE is a success code too, so a host must compare with S_OK instead of testing for
  // failure.
  return quillet::ModuleInUse() ? quillet::S_FALSE : quillet::S_OK;
}

#include "control/com/com_runtime.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "control/com/category_manager.h"
#include "control/known_ids.h"

namespace quillet {
namespace {

std::atomic<long> g_module_count{0};

}  // namespace

void* CoTaskMemAlloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }

void CoTaskMemFree(void* memory) { std::free(memory); }

LPOLESTR CoTaskMemString(std::u16string_view text) {
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (out == nullptr) return nullptr;
  std::memcpy(out, text.data(), text.size() * sizeof(OLECHAR));
  out[text.size()] = 0;
  return out;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (!(clsid == CLSID_StdComponentCategoriesMgr) || (context & CLSCTX_INPROC_SERVER) == 0) {
    return REGDB_E_CLASSNOTREG;
  }
  auto* manager = new (std::nothrow) CComponentCategoriesManager();
  if (manager == nullptr) return E_OUTOFMEMORY;
  manager->AddRef();
  HRESULT hr = manager->QueryInterface(riid, out);
  manager->Release();
  return hr;
}

void ModuleAddRef() { ++g_module_count; }

void ModuleRelease() { --g_module_count; }

bool ModuleInUse() { return g_module_count.load() > 0; }

}  // namespace quillet

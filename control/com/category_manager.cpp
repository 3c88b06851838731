#include "control/com/category_manager.h"

#include <cstdio>
#include <string>

#include "control/com/bstr.h"
#include "control/com/com_runtime.h"
#include "control/com/guid.h"
#include "control/known_ids.h"
#include "control/com/registry_store.h"

namespace quillet {
namespace {

constexpr size_t kMaxDescription = 127;
constexpr std::string_view kCategoriesKey = "HKEY_CLASSES_ROOT\\Component Categories\\";

std::string LocaleName(LCID lcid) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(lcid));
  return buf;
}

std::string ClassCategoryKey(REFCLSID clsid, std::string_view kind) {
  return "HKEY_CLASSES_ROOT\\CLSID\\" + GuidToString(clsid) + "\\" + std::string(kind);
}

// Adds or removes "<class key>\<kind>\{catid}" for each id; an emptied kind
// key goes too.
HRESULT ChangeClassCategories(REFCLSID clsid, ULONG count, const CATID* ids,
                              std::string_view kind, bool add) {
  if (count > 0 && ids == nullptr) return E_POINTER;
  std::string base = ClassCategoryKey(clsid, kind);
  return UpdateRegistry([&](RegistryKey& root) {
    for (ULONG i = 0; i < count; ++i) {
      std::string key = base + "\\" + GuidToString(ids[i]);
      if (add) {
        root.Create(key);
      } else {
        root.Remove(key);
      }
    }
    if (!add) {
      const RegistryKey* kind_key = root.Find(base);
      if (kind_key != nullptr && kind_key->subkeys().empty() && kind_key->values().empty()) {
        root.Remove(base);
      }
    }
    return true;
  });
}

}  // namespace

CComponentCategoriesManager::CComponentCategoriesManager() { ModuleAddRef(); }

CComponentCategoriesManager::~CComponentCategoriesManager() { ModuleRelease(); }

HRESULT CComponentCategoriesManager::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_ICatRegister) {
    *out = static_cast<ICatRegister*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CComponentCategoriesManager::AddRef() { return ++refs_; }

ULONG CComponentCategoriesManager::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CComponentCategoriesManager::RegisterCategories(ULONG count, CATEGORYINFO* infos) {
  if (count > 0 && infos == nullptr) return E_POINTER;
  return UpdateRegistry([&](RegistryKey& root) {
    for (ULONG i = 0; i < count; ++i) {
      const CATEGORYINFO& info = infos[i];
      size_t n = 0;
      while (n < kMaxDescription && info.szDescription[n] != 0) ++n;
      std::string text = Utf8FromUtf16(std::u16string_view(info.szDescription, n));
      root.Create(std::string(kCategoriesKey) + GuidToString(info.catid))
          .SetValue(LocaleName(info.lcid), text);
    }
    return true;
  });
}

HRESULT CComponentCategoriesManager::UnRegisterCategories(ULONG count, CATID* ids) {
  if (count > 0 && ids == nullptr) return E_POINTER;
  return UpdateRegistry([&](RegistryKey& root) {
    for (ULONG i = 0; i < count; ++i) root.Remove(std::string(kCategoriesKey) + GuidToString(ids[i]));
    return true;
  });
}

HRESULT CComponentCategoriesManager::RegisterClassImplCategories(REFCLSID clsid, ULONG count,
                                                                 CATID* ids) {
  return ChangeClassCategories(clsid, count, ids, "Implemented Categories", true);
}

HRESULT CComponentCategoriesManager::UnRegisterClassImplCategories(REFCLSID clsid, ULONG count,
                                                                   CATID* ids) {
  return ChangeClassCategories(clsid, count, ids, "Implemented Categories", false);
}

HRESULT CComponentCategoriesManager::RegisterClassReqCategories(REFCLSID clsid, ULONG count,
                                                                CATID* ids) {
  return ChangeClassCategories(clsid, count, ids, "Required Categories", true);
}

HRESULT CComponentCategoriesManager::UnRegisterClassReqCategories(REFCLSID clsid, ULONG count,
                                                                  CATID* ids) {
  return ChangeClassCategories(clsid, count, ids, "Required Categories", false);
}

}  // namespace quillet

// The component-categories manager: records categories and the classes that
// implement or require them in the registry store (registry_store.h).
//
// Layout under HKEY_CLASSES_ROOT: "Component Categories\{catid}" with one
// value per locale (name: the locale in hex, "409"; data: the description),
// and "CLSID\{clsid}\Implemented Categories\{catid}" (or "Required
// Categories") as empty keys. Each call is one registry transaction.
// Reference-counted; created through CoCreateInstance.
#ifndef QUILLET_CONTROL_COM_CATEGORY_MANAGER_H_
#define QUILLET_CONTROL_COM_CATEGORY_MANAGER_H_

#include <atomic>

#include "control/com/interfaces.h"

namespace quillet {

class CComponentCategoriesManager final : public ICatRegister {
 public:
  CComponentCategoriesManager();
  CComponentCategoriesManager(const CComponentCategoriesManager&) = delete;
  CComponentCategoriesManager& operator=(const CComponentCategoriesManager&) = delete;

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // Descriptions are read up to their first 0 and at most 127 characters.
  // RETURNS: E_POINTER for a null array with a non-zero count, else the
  // registry transaction's result (registry_store.h).
  HRESULT RegisterCategories(ULONG count, CATEGORYINFO* infos) override;
  HRESULT UnRegisterCategories(ULONG count, CATID* ids) override;
  HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID* ids) override;
  // Removing a class from a category it is not in is no error.
  HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID* ids) override;
  HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID* ids) override;
  HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count, CATID* ids) override;

 private:
  ~CComponentCategoriesManager();
  std::atomic<ULONG> refs_{0};
};

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_CATEGORY_MANAGER_H_

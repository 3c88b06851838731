// A class factory for one of the module's classes. The module holds one
// factory per class for its whole life (they are never deleted); references
// to a factory do not keep the module loaded, server locks do.
#ifndef QUILLET_CONTROL_COM_CLASS_FACTORY_H_
#define QUILLET_CONTROL_COM_CLASS_FACTORY_H_

#include "control/com/interfaces.h"

namespace quillet {

class CClassFactory final : public IClassFactory {
 public:
  // `create` makes a new object with reference count 0, or returns null when
  // out of memory.
  using CreateFunction = IUnknown* (*)();
  CClassFactory(const CLSID& clsid, CreateFunction create) : clsid_(clsid), create_(create) {}

  const CLSID& clsid() const { return clsid_; }

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // RETURNS: CLASS_E_NOAGGREGATION with an outer object, E_OUTOFMEMORY, or
  // what the new object's QueryInterface answers (the object is destroyed
  // when that fails).
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  CLSID clsid_;
  CreateFunction create_;
};

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_CLASS_FACTORY_H_

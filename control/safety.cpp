// The control's IObjectSafety part: fixed answers, safe for untrusted callers
// through IDispatch and for untrusted data through the four persistence
// interfaces; no per-interface setting is kept.
#include "control/gisto_ctrl.h"
#include "control/com/guid.h"
#include "control/known_ids.h"

namespace quillet {
namespace {

// Reported as supported for whatever interface is asked about; the enabled bits are the ones that
// differ by interface.
constexpr DWORD kSupportedSafety =
    INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

bool IsPersistence(REFIID riid) {
  return riid == IID_IPersistPropertyBag || riid == IID_IPersistStreamInit ||
         riid == IID_IPersistStorage || riid == IID_IPersistMemory;
}

}  // namespace

// The three IUnknown methods forward to the control, so this part shares its reference count and
// its set of interfaces.
HRESULT CGistoCtrl::XObjectSafety::QueryInterface(REFIID riid, void** out) {
  return owner->QueryInterface(riid, out);
}

ULONG CGistoCtrl::XObjectSafety::AddRef() { return owner->AddRef(); }
ULONG CGistoCtrl::XObjectSafety::Release() { return owner->Release(); }

HRESULT CGistoCtrl::XObjectSafety::GetInterfaceSafetyOptions(REFIID riid, DWORD* supported,
                                                             DWORD* enabled) {
  if (supported == nullptr || enabled == nullptr) return E_POINTER;
  *supported = kSupportedSafety;
  *enabled = 0;
  // Both outputs are already written here, so a caller that gets E_NOINTERFACE still finds the
  // supported bits set and enabled at 0.
  if (owner->FindInterface(riid) == nullptr) return E_NOINTERFACE;
  if (riid == IID_IDispatch) {
    *enabled = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
    return S_OK;
  }
  if (IsPersistence(riid)) {
    *enabled = INTERFACESAFE_FOR_UNTRUSTED_DATA;
    return S_OK;
  }
  // The control has this interface but makes no safety statement about it, and the answer is the
  // same as for an absent one.
  return E_NOINTERFACE;
}

HRESULT CGistoCtrl::XObjectSafety::SetInterfaceSafetyOptions(REFIID riid, DWORD mask,
                                                             DWORD enabled) {
  // A request that changes nothing succeeds before the interface is looked up, even for one the
  // control lacks.
  if (mask == 0 && enabled == 0) return S_OK;
  if (owner->FindInterface(riid) == nullptr) {
    owner->Trace(GuidToString(riid) + " is not support.\n");
    return E_FAIL;
  }
  if (riid == IID_IDispatch) {
    // Mask and value must both be exactly the caller bit. With that bit being 1, mask 1 with value
    // 0 (switching it off) fails, and so does mask 3, which adds the data bit.
    return (mask == INTERFACESAFE_FOR_UNTRUSTED_CALLER &&
            enabled == INTERFACESAFE_FOR_UNTRUSTED_CALLER)
               ? S_OK
               : E_FAIL;
  }
  if (IsPersistence(riid)) {
    return (mask == INTERFACESAFE_FOR_UNTRUSTED_DATA && enabled == INTERFACESAFE_FOR_UNTRUSTED_DATA)
               ? S_OK
               : E_FAIL;
  }
  owner->Trace("We didn't account for the safety of " + GuidToString(riid) +
               ", and it's one we support...\n");
  return E_FAIL;
}

}  // namespace quillet

/*
 * Supplies a property page's title, pixel size and dialog template, and holds references to the
 * objects handed to it. Size and template come from the same dialog resource, so they agree. The
 * reference count starts at zero, so the first AddRef, often through QueryInterface, takes
 * ownership; the Release that returns it to zero deletes the page, which drops the held objects
 * and then its count on the module. The remaining page calls return fixed results and depend on no
 * order.
 */
#include "control/gisto_ppg.h"

#include "control/com/com_runtime.h"
#include "control/known_ids.h"
#include "control/resources.h"

namespace quillet {
namespace {

// Dialog base units of the 8-point template font, in pixels.
constexpr int32_t kBaseUnitX = 6;
constexpr int32_t kBaseUnitY = 13;

}  // namespace

CGistoPropPage::CGistoPropPage() { ModuleAddRef(); }

CGistoPropPage::~CGistoPropPage() {
  ReleaseObjects();
  ModuleRelease();
}

void CGistoPropPage::ReleaseObjects() {
  for (IUnknown* o : objects_) o->Release();
  objects_.clear();
}

HRESULT CGistoPropPage::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  // Both bases derive from IUnknown, so that request is answered through one fixed base: COM
  // identity needs the same pointer each time.
  if (riid == IID_IUnknown || riid == IID_IPropertyPage) {
    *out = static_cast<IPropertyPage*>(this);
  } else if (riid == IID_IDialogResource) {
    *out = static_cast<IDialogResource*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CGistoPropPage::AddRef() { return ++refs_; }

ULONG CGistoPropPage::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT CGistoPropPage::SetPageSite(void*) { return S_OK; }
HRESULT CGistoPropPage::Activate(void*, const RECT*, BOOL) { return S_OK; }
HRESULT CGistoPropPage::Deactivate() { return S_OK; }

HRESULT CGistoPropPage::GetPageInfo(PROPPAGEINFO* info) {
  if (info == nullptr) return E_POINTER;
  const DialogTemplate* dialog = FindDialog(IDD_PROPPAGE_GISTO);
  info->cb = sizeof(PROPPAGEINFO);
  info->pszTitle = CoTaskMemString(LoadStringResource(IDS_GISTO_PPG_CAPTION));
  // Multiplying before dividing keeps precision: 100 units across give 100 * 6 / 4 = 150 pixels,
  // 100 down give 1300 / 8 = 162, the half dropped.
  info->size = SIZEL{dialog->cx * kBaseUnitX / 4, dialog->cy * kBaseUnitY / 8};
  info->pszDocString = nullptr;
  info->pszHelpFile = nullptr;
  info->dwHelpContext = 0;
  return info->pszTitle == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CGistoPropPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count > 0 && objects == nullptr) return E_POINTER;
  ReleaseObjects();
  for (ULONG i = 0; i < count; ++i) {
    // Null entries are skipped so that ReleaseObjects can call Release on each stored pointer
    // without a test.
    if (objects[i] == nullptr) continue;
    objects[i]->AddRef();
    objects_.push_back(objects[i]);
  }
  return S_OK;
}

HRESULT CGistoPropPage::Show(UINT) { return S_OK; }
HRESULT CGistoPropPage::Move(const RECT*) { return S_OK; }
HRESULT CGistoPropPage::IsPageDirty() { return S_FALSE; }
HRESULT CGistoPropPage::Apply() { return S_OK; }
HRESULT CGistoPropPage::Help(LPCOLESTR) { return E_NOTIMPL; }
HRESULT CGistoPropPage::TranslateAccelerator(void*) { return S_FALSE; }

HRESULT CGistoPropPage::GetTemplate(const DialogTemplate** out) {
  if (out == nullptr) return E_POINTER;
  *out = FindDialog(IDD_PROPPAGE_GISTO);
  return S_OK;
}

}  // namespace quillet

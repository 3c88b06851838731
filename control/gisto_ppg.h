// CGistoPropPage: the control's one property page, "General", built from
// dialog resource 100. It binds no control to any property, so applying it
// changes nothing. Reference-counted; created by its class factory.
#ifndef QUILLET_CONTROL_GISTO_PPG_H_
#define QUILLET_CONTROL_GISTO_PPG_H_

#include <vector>

#include "control/com/interfaces.h"

namespace quillet {

class CGistoPropPage final : public IPropertyPage, public IDialogResource {
 public:
  CGistoPropPage();
  CGistoPropPage(const CGistoPropPage&) = delete;
  CGistoPropPage& operator=(const CGistoPropPage&) = delete;

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT SetPageSite(void* site) override;
  HRESULT Activate(void* parent_window, const RECT* rect, BOOL modal) override;
  HRESULT Deactivate() override;
  // Title "General" (string 100); size: the template's dialog units in
  // pixels for the template's 8-point font (6 x 13 base units).
  HRESULT GetPageInfo(PROPPAGEINFO* info) override;
  // Keeps a reference to each object until the next call or destruction.
  HRESULT SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT Show(UINT cmd) override;
  HRESULT Move(const RECT* rect) override;
  HRESULT IsPageDirty() override;  // always S_FALSE
  HRESULT Apply() override;        // runs the page's data exchange: nothing bound
  HRESULT Help(LPCOLESTR help_dir) override;
  HRESULT TranslateAccelerator(void* msg) override;

  HRESULT GetTemplate(const DialogTemplate** out) override;

 private:
  ~CGistoPropPage();
  void ReleaseObjects();

  ULONG refs_ = 0;
  std::vector<IUnknown*> objects_;
};

}  // namespace quillet

#endif  // QUILLET_CONTROL_GISTO_PPG_H_

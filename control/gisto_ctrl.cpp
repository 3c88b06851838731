/*
 * Implements the control as one COM object with many interfaces. Hosts reach each interface
 * through QueryInterface, scripts call members through GetIDsOfNames and Invoke, and mouse
 * messages become Click events for the sinks registered at the embedded connection point. Services
 * such as tracing and modal dialogs come from the client site, so what needs them depends on
 * SetClientSite having been called. The connection point has no count of its own and keeps the
 * whole control alive.
 */
#include "control/gisto_ctrl.h"

#include <cstring>
#include <string>

#include "control/com/bstr.h"
#include "control/com/com_runtime.h"
#include "control/com/device_context.h"
#include "control/dispatch_table.h"
#include "control/known_ids.h"
#include "control/resources.h"
#include "control/com/type_library.h"

// The exported C function, declared here in the global namespace; Invoke calls it as ::Parser to
// keep it apart from names inside quillet.
extern "C" void Parser(void);

namespace quillet {
namespace {

constexpr HRESULT DISP_E_NONAMEDARGS = ToHresult(0x80020007u);
constexpr HRESULT DV_E_DVASPECT = ToHresult(0x8004006Bu);

// The control's stock font: what its text metrics are read from.
constexpr FontDescription kStockFont{u"MS Sans Serif", 8, 400};

// A method call: no arguments, no named arguments.
HRESULT CheckMethodCall(WORD flags, const DISPPARAMS* params) {
  // Tests only the method bit, so a call that combines it with property-get is accepted as a
  // method call.
  if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
  if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
  return S_OK;
}

// The text a script passes for Caption: a string, a number or nothing.
bool CaptionFromVariant(const VARIANT& v, std::u16string* out) {
  // A VT_I4 of -42 becomes "-42"; its digits are ASCII, so they can be widened one by one.
  // VT_EMPTY clears the caption, and other types, by-reference ones included, are refused.
  switch (v.vt) {
    case VT_BSTR:
      *out = std::u16string(BstrView(v.bstrVal));
      return true;
    case VT_I4: {
      std::string digits = std::to_string(v.lVal);
      *out = std::u16string(digits.begin(), digits.end());
      return true;
    }
    case VT_EMPTY:
      out->clear();
      return true;
    default:
      return false;
  }
}

}  // namespace

CGistoCtrl::CGistoCtrl() {
  // The embedded objects need their owner before any interface is handed out: event_point_
  // forwards its reference counting through it.
  safety_.owner = this;
  event_point_.owner = this;
  ModuleAddRef();
}

CGistoCtrl::~CGistoCtrl() {
  // Each sink still holds the reference taken in Advise. ModuleRelease comes last and balances the
  // constructor.
  for (auto& [cookie, sink] : sinks_) sink->Release();
  if (site_ != nullptr) site_->Release();
  ModuleRelease();
}

// Restores the persistent state only; the site and the connected sinks stay.
void CGistoCtrl::ResetState() {
  caption_ = kDefaultCaption;
  extent_ = kDefaultExtent;
  modified_ = false;
}

// Returns the pointer without a reference; QueryInterface adds it. Each cast picks the base that
// matches the id, because with several bases the addresses differ and the caller will use the void
// pointer as exactly that interface.
void* CGistoCtrl::FindInterface(REFIID riid) {
  // IUnknown must give the same pointer on each request, since COM compares it to tell objects
  // apart.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID__DGisto) {
    return static_cast<IDispatch*>(this);
  }
  if (riid == IID_IOleObject) return static_cast<IOleObject*>(this);
  if (riid == IID_IPersist || riid == IID_IPersistStreamInit) {
    return static_cast<IPersistStreamInit*>(this);
  }
  if (riid == IID_IPersistPropertyBag) return static_cast<IPersistPropertyBag*>(this);
  if (riid == IID_IPersistStorage) return static_cast<IPersistStorage*>(this);
  if (riid == IID_IPersistMemory) return static_cast<IPersistMemory*>(this);
  if (riid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  if (riid == IID_ISpecifyPropertyPages) return static_cast<ISpecifyPropertyPages*>(this);
  if (riid == IID_IViewDraw) return static_cast<IViewDraw*>(this);
  if (riid == IID_IWindowMessageSink) return static_cast<IWindowMessageSink*>(this);
  if (riid == IID_IObjectSafety) return static_cast<IObjectSafety*>(&safety_);
  return nullptr;
}

HRESULT CGistoCtrl::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = FindInterface(riid);
  if (*out == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CGistoCtrl::AddRef() { return ++refs_; }

ULONG CGistoCtrl::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Returns null without a site or when the site lacks the interface. Otherwise the caller owns a
// reference and must release it, and must cast the result to the interface it asked for.
void* CGistoCtrl::SiteService(REFIID riid) {
  if (site_ == nullptr) return nullptr;
  void* service = nullptr;
  if (Failed(site_->QueryInterface(riid, &service))) return nullptr;
  return service;
}

void CGistoCtrl::Trace(const std::string& line) {
  auto* sink = static_cast<ITraceSink*>(SiteService(IID_ITraceSink));
  if (sink == nullptr) return;
  sink->Trace(line.c_str());
  sink->Release();
}

// --- IDispatch ---

HRESULT CGistoCtrl::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT CGistoCtrl::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  TypeLibrary library;
  // Reads the registry on each call rather than using GistoTypeLibrary, so the library must have
  // been registered, or this fails.
  HRESULT hr = LoadRegTypeLib(LIBID_QUILLETLib, 1, 0, lcid, &library);
  if (Failed(hr)) return hr;
  // `type` points into the local `library`, so it must be copied by CreateTypeInfo before
  // returning.
  const TypeDescription* type = library.FindType(DIID__DGisto);
  if (type == nullptr) return TYPE_E_ELEMENTNOTFOUND;
  *out = CreateTypeInfo(*type);
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CGistoCtrl::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                  DISPID* ids) {
  if (!(riid == IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (names == nullptr || ids == nullptr) return E_POINTER;
  if (count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  // Sets all ids first, so that names left unresolved hold DISPID_UNKNOWN. For "Caption" and "x",
  // ids[0] gets the Caption id, ids[1] stays unknown and the call returns DISP_E_UNKNOWNNAME.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  const DispatchEntry* entry = FindDispatchEntry(names[0]);
  if (entry == nullptr) {
    hr = DISP_E_UNKNOWNNAME;
  } else {
    ids[0] = entry->id;
  }
  // No member has named parameters.
  if (count > 1) hr = DISP_E_UNKNOWNNAME;
  return hr;
}

HRESULT CGistoCtrl::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO*, UINT* arg_err) {
  if (!(riid == IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (params == nullptr) return E_INVALIDARG;
  // A count above zero needs its array. InvokeCaption relies on this when it reads element 0 of
  // either one.
  if ((params->cArgs > 0 && params->rgvarg == nullptr) ||
      (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr)) {
    return E_INVALIDARG;
  }
  if (id == DISPID_CAPTION) return InvokeCaption(flags, params, result, arg_err);
  if (id != kDispidParser && id != DISPID_ABOUTBOX) return DISP_E_MEMBERNOTFOUND;
  HRESULT hr = CheckMethodCall(flags, params);
  if (Failed(hr)) return hr;
  // Neither method returns a value, so the caller gets an empty variant.
  if (result != nullptr) VariantInit(result);
  if (id == DISPID_ABOUTBOX) {
    RunAboutBox();
    return S_OK;
  }
  try {
    ::Parser();
  } catch (...) {
    return E_FAIL;  // the pipeline reports nothing; nothing may cross this boundary
  }
  return S_OK;
}

HRESULT CGistoCtrl::InvokeCaption(WORD flags, DISPPARAMS* params, VARIANT* result,
                                  UINT* arg_err) {
  // Put is tested before get, so a call with both kinds of flags sets the caption.
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
    // Automation callers usually mark the new value with the single named argument
    // DISPID_PROPERTYPUT; a call without named arguments is accepted too.
    bool named_ok = params->cNamedArgs == 0 ||
                    (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT);
    if (!named_ok) return DISP_E_PARAMNOTFOUND;
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    std::u16string text;
    if (!CaptionFromVariant(params->rgvarg[0], &text)) {
      // The index of the offending argument in rgvarg; there is only one.
      if (arg_err != nullptr) *arg_err = 0;
      return DISP_E_TYPEMISMATCH;
    }
    // Reached only after the conversion succeeded, so a refused value leaves the caption and
    // modified_ alone.
    caption_ = std::move(text);
    modified_ = true;
    return S_OK;
  }
  if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
  if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
  if (result == nullptr) return E_INVALIDARG;
  // The copy is made before `result` is touched, so running out of memory leaves it unchanged. The
  // caller owns the string afterwards.
  BSTR copy = SysAllocString(caption_);
  if (copy == nullptr) return E_OUTOFMEMORY;
  VariantInit(result);
  result->vt = VT_BSTR;
  result->bstrVal = copy;
  return S_OK;
}

void CGistoCtrl::RunAboutBox() {
  auto* runner = static_cast<IModalRunner*>(SiteService(IID_IModalRunner));
  if (runner == nullptr) return;  // no window system: the dialog cannot show
  int result = 0;
  runner->RunModal(FindDialog(IDD_ABOUTBOX_GISTO), &result);
  runner->Release();
}

// --- IOleObject ---

HRESULT CGistoCtrl::SetClientSite(IOleClientSite* site) {
  // The new site is referenced before the old one is released, so that passing the current site
  // again cannot destroy it in between. Null detaches the control.
  if (site != nullptr) site->AddRef();
  if (site_ != nullptr) site_->Release();
  site_ = site;
  return S_OK;
}

HRESULT CGistoCtrl::GetClientSite(IOleClientSite** out) {
  if (out == nullptr) return E_POINTER;
  *out = site_;
  if (site_ != nullptr) site_->AddRef();
  return S_OK;
}

HRESULT CGistoCtrl::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }
HRESULT CGistoCtrl::Close(DWORD) { return S_OK; }
HRESULT CGistoCtrl::SetMoniker(DWORD, void*) { return E_NOTIMPL; }

HRESULT CGistoCtrl::GetMoniker(DWORD, DWORD, void** out) {
  // The out pointer is cleared even though the call is refused, so the caller holds no stray
  // value.
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CGistoCtrl::InitFromData(void*, BOOL, DWORD) { return E_NOTIMPL; }

HRESULT CGistoCtrl::GetClipboardData(DWORD, void** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CGistoCtrl::DoVerb(int32_t verb, void*, IOleClientSite*, int32_t, void*, const RECT*) {
  // Tested on its own because OLEIVERB_PROPERTIES is -7, just outside the range from -6 to 0
  // accepted below.
  if (verb == OLEIVERB_PROPERTIES) return ShowProperties();
  // Primary, show, open, hide, UI-activate, in-place activate and discard
  // undo state: the host draws the control through IViewDraw, so there is
  // no window to activate.
  if (verb <= 0 && verb >= -6) return S_OK;
  return OLEOBJ_E_INVALIDVERB;
}

HRESULT CGistoCtrl::ShowProperties() {
  auto* runner = static_cast<IModalRunner*>(SiteService(IID_IModalRunner));
  // Unlike RunAboutBox, a missing runner is reported to the host here.
  if (runner == nullptr) return E_FAIL;
  // The cast goes through IDispatch because several bases derive from IUnknown and a direct
  // conversion would be ambiguous. &self then serves as an array of one object.
  IUnknown* self = static_cast<IDispatch*>(this);
  HRESULT hr = runner->RunPropertyFrame(LoadStringResource(IDS_GISTO).data(), 1, &self, 1,
                                        &CLSID_GistoPropPage);
  runner->Release();
  return hr;
}

HRESULT CGistoCtrl::EnumVerbs(void** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CGistoCtrl::Update() { return S_OK; }
HRESULT CGistoCtrl::IsUpToDate() { return S_OK; }

HRESULT CGistoCtrl::GetUserClassID(CLSID* out) {
  if (out == nullptr) return E_POINTER;
  *out = CLSID_GistoCtrl;
  return S_OK;
}

HRESULT CGistoCtrl::GetUserType(DWORD, LPOLESTR* out) {
  // The returned string is task memory that passes to the caller.
  if (out == nullptr) return E_POINTER;
  *out = CoTaskMemString(LoadStringResource(IDS_GISTO));
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CGistoCtrl::SetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  extent_ = *size;
  modified_ = true;
  return S_OK;
}

HRESULT CGistoCtrl::GetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  *size = extent_;
  return S_OK;
}

HRESULT CGistoCtrl::Advise(void*, DWORD* cookie) {
  if (cookie != nullptr) *cookie = 0;
  return E_NOTIMPL;
}

HRESULT CGistoCtrl::Unadvise(DWORD) { return E_NOTIMPL; }

HRESULT CGistoCtrl::EnumAdvise(void** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CGistoCtrl::GetMiscStatus(DWORD, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = kGistoMiscStatus;
  return S_OK;
}

HRESULT CGistoCtrl::SetColorScheme(void*) { return E_NOTIMPL; }

// --- ISpecifyPropertyPages ---

HRESULT CGistoCtrl::GetPages(CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  // Set to zero first, so a failed allocation leaves an empty list. On success the caller owns the
  // array and frees it as task memory.
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (pages->pElems == nullptr) return E_OUTOFMEMORY;
  pages->pElems[0] = CLSID_GistoPropPage;
  pages->cElems = 1;
  return S_OK;
}

// --- Drawing ---

HRESULT CGistoCtrl::Draw(IDeviceContext* dc, const RECT* bounds, const RECT*) {
  if (dc == nullptr || bounds == nullptr) return E_POINTER;
  dc->FillRect(bounds, dc->GetStockObject(WHITE_BRUSH));
  TEXTMETRIC tm{};
  // Without metrics the height counts as 0, and the text starts at the middle line instead of
  // being centred on it.
  if (!dc->GetFontMetrics(kStockFont, &tm)) tm.tmHeight = 0;
  // With TA_CENTER, x is the middle of the text, so only y needs the text height. Bounds 0, 0,
  // 100, 40 and a height of 12 give x = 50 and y = (0 + 40 - 12) / 2 = 14.
  dc->SetTextAlign(TA_CENTER);
  // 64-bit sums: bounds near the 32-bit limits must not overflow.
  auto x = static_cast<int32_t>((static_cast<int64_t>(bounds->left) + bounds->right) / 2);
  auto y = static_cast<int32_t>(
      (static_cast<int64_t>(bounds->top) + bounds->bottom - tm.tmHeight) / 2);
  // The length is passed explicitly, and ETO_CLIPPED cuts a long caption at the bounds.
  dc->ExtTextOut(x, y, ETO_CLIPPED, bounds, caption_.data(), static_cast<UINT>(caption_.size()),
                 nullptr);
  return S_OK;
}

// --- Click ---

HRESULT CGistoCtrl::OnWindowMessage(UINT msg, uint64_t, int64_t, int64_t* result) {
  if (result != nullptr) *result = 0;
  if (msg == WM_LBUTTONDOWN) {
    button_down_ = true;
    return S_OK;
  }
  if (msg == WM_LBUTTONUP) {
    // A click is a press followed by a release. The flag is cleared before FireClick because a
    // sink may send messages back to the control. A release without a press is handled but fires
    // nothing.
    bool was_down = button_down_;
    button_down_ = false;
    if (was_down) FireClick();
    return S_OK;
  }
  // Tells the caller that the message was not handled.
  return S_FALSE;
}

void CGistoCtrl::FireClick() {
  // A sink may unadvise while it is called: call a referenced copy.
  std::vector<IDispatch*> sinks;
  sinks.reserve(sinks_.size());
  for (auto& [cookie, sink] : sinks_) {
    sink->AddRef();
    sinks.push_back(sink);
  }
  // Keeps the control alive through the loop, as a sink may drop the last outside reference to it.
  AddRef();
  for (IDispatch* sink : sinks) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The result is ignored, so one failing sink does not keep the event from the rest.
    sink->Invoke(DISPID_CLICK, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
    sink->Release();
  }
  Release();
}

// --- Connection point ---

HRESULT CGistoCtrl::EnumConnectionPoints(void** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT CGistoCtrl::FindConnectionPoint(REFIID riid, IConnectionPoint** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!(riid == DIID__DGistoEvents)) return CONNECT_E_NOCONNECTION;
  *out = &event_point_;
  // The reference is counted on the control, which contains event_point_; the caller's Release on
  // the connection point gives it back.
  AddRef();
  return S_OK;
}

HRESULT CGistoCtrl::XEventPoint::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  // The connection point answers IUnknown with its own pointer, so to COM it is a separate object,
  // although it shares the control's lifetime.
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *out = static_cast<IConnectionPoint*>(this);
    owner->AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CGistoCtrl::XEventPoint::AddRef() { return owner->AddRef(); }
ULONG CGistoCtrl::XEventPoint::Release() { return owner->Release(); }

HRESULT CGistoCtrl::XEventPoint::GetConnectionInterface(IID* out) {
  if (out == nullptr) return E_POINTER;
  *out = DIID__DGistoEvents;
  return S_OK;
}

HRESULT CGistoCtrl::XEventPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (out == nullptr) return E_POINTER;
  *out = owner;
  owner->AddRef();
  return S_OK;
}

HRESULT CGistoCtrl::XEventPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  void* events = nullptr;
  // Tries the event interface first, then plain IDispatch for sinks that know only that. Either
  // success yields a reference, which sinks_ keeps until Unadvise or the destructor.
  if (Failed(sink->QueryInterface(DIID__DGistoEvents, &events)) &&
      Failed(sink->QueryInterface(IID_IDispatch, &events))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  *cookie = owner->next_cookie_++;
  owner->sinks_.emplace_back(*cookie, static_cast<IDispatch*>(events));
  return S_OK;
}

HRESULT CGistoCtrl::XEventPoint::Unadvise(DWORD cookie) {
  auto& sinks = owner->sinks_;
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->first == cookie) {
      // The entry is erased before Release, which may run foreign code that calls back and changes
      // the list. After the erase `it` is invalid, so the function returns without going on with
      // the loop.
      IDispatch* sink = it->second;
      sinks.erase(it);
      sink->Release();
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT CGistoCtrl::XEventPoint::EnumConnections(void** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}

}  // namespace quillet

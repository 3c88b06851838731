/*
 * Loads the control library and supplies the host side that the tests run it against. Library
 * opens the shared object and hands out its exports, the fixture points each test at a fresh
 * directory through environment variables, and CreateControl makes controls through the exported
 * class object. The site, device context, streams, property bag and event sink work in memory:
 * they record calls or hold data that a test can inspect afterwards.
 */
#include "tests/control/test_host.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstring>

#include "control/com/bstr.h"

namespace quillet::shell_test {

const Exports& Library() {
  // A static local, so the library is opened once and never closed, which keeps the pointers valid
  // to the end of the process. Failure aborts the run, as callers use the pointers unchecked.
  static const Exports exports = [] {
    void* lib = dlopen(QUILLET_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      ADD_FAILURE() << "dlopen: " << dlerror();
      std::abort();
    }
    Exports e{};
    e.register_server = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllRegisterServer"));
    e.unregister_server = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllUnregisterServer"));
    e.get_class_object = reinterpret_cast<HRESULT (*)(const GUID*, const GUID*, void**)>(
        dlsym(lib, "DllGetClassObject"));
    e.can_unload_now = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllCanUnloadNow"));
    if (!e.register_server || !e.unregister_server || !e.get_class_object || !e.can_unload_now) {
      std::abort();
    }
    return e;
  }();
  return exports;
}

void DriveTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillet-shell-XXXXXX").string();
  // mkdtemp overwrites the six X characters in the buffer itself, so root_ can only be taken from
  // pattern afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  setenv("QUILLET_DRIVE_C", root_.c_str(), 1);
  unsetenv("QUILLET_REGISTRY");
}

void DriveTest::TearDown() {
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

HRESULT CreateControl(REFIID riid, void** out) {
  Ref<IClassFactory> factory;
  HRESULT hr = Library().get_class_object(&CLSID_GistoCtrl, &IID_IClassFactory, factory.out());
  if (Failed(hr)) return hr;
  return factory->CreateInstance(nullptr, riid, out);
}

HRESULT TestSite::QueryInterface(REFIID riid, void** out) {
  // The bases lie at different addresses, so each interface needs its own cast. IUnknown goes
  // through IOleClientSite, which gives the object one fixed identity.
  if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
    *out = static_cast<IOleClientSite*>(this);
  } else if (riid == IID_IModalRunner) {
    *out = static_cast<IModalRunner*>(this);
  } else if (riid == IID_ITraceSink) {
    *out = static_cast<ITraceSink*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT TestSite::RunModal(const DialogTemplate* dialog, int* result) {
  // Keeps the pointer, not a copy of the template, so the template must live until the test has
  // looked at it.
  dialogs.push_back(dialog);
  *result = IDOK;
  return S_OK;
}

HRESULT TestSite::RunPropertyFrame(LPCOLESTR, ULONG object_count, IUnknown** objects,
                                   ULONG page_count, const CLSID* pages) {
  return on_frame ? on_frame(object_count, objects, page_count, pages) : S_OK;
}

HRESULT TestSite::Trace(const char* line) {
  traces.emplace_back(line);
  return S_OK;
}

HGDIOBJ RecordingDC::GetStockObject(int id) {
  // 0x1000 is a marker that FillRect compares with, not a real object, so it must not be
  // dereferenced.
  return id == WHITE_BRUSH ? reinterpret_cast<HGDIOBJ>(0x1000) : nullptr;
}

bool RecordingDC::FillRect(const RECT* r, HGDIOBJ brush) {
  calls.push_back("FillRect " + std::to_string(r->left) + "," + std::to_string(r->top) + "," +
                  std::to_string(r->right) + "," + std::to_string(r->bottom) +
                  (brush == reinterpret_cast<HGDIOBJ>(0x1000) ? " white" : " other"));
  return true;
}

bool RecordingDC::GetFontMetrics(const FontDescription&, TEXTMETRIC* metrics) {
  *metrics = TEXTMETRIC{};
  metrics->tmHeight = font_height_;
  return true;
}

UINT RecordingDC::SetTextAlign(UINT align) {
  calls.push_back("SetTextAlign " + std::to_string(align));
  return TA_LEFT;
}

bool RecordingDC::ExtTextOut(int32_t x, int32_t y, UINT options, const RECT* clip,
                             const OLECHAR* text, UINT count, const int32_t* dx) {
  std::string line = "ExtTextOut " + std::to_string(x) + "," + std::to_string(y) + " opt " +
                     std::to_string(options);
  if (clip != nullptr) {
    line += " clip " + std::to_string(clip->left) + "," + std::to_string(clip->top) + "," +
            std::to_string(clip->right) + "," + std::to_string(clip->bottom);
  }
  // Uses count, so the text needs no terminator. Of dx only the presence is noted: Hi at 5,7 with
  // options 0 and no clip or dx reads ExtTextOut 5,7 opt 0 "Hi".
  line += " \"" + Utf8FromUtf16(std::u16string_view(text, count)) + "\"";
  if (dx != nullptr) line += " dx";
  calls.push_back(line);
  return true;
}

HRESULT MemoryStream::QueryInterface(REFIID riid, void** out) {
  if (riid == IID_IUnknown || riid == IID_IStream) {
    *out = static_cast<IStream*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT MemoryStream::Read(void* buffer, ULONG size, ULONG* read) {
  // With 10 bytes and pos at 8, a request for 4 copies 2 and returns S_FALSE. pos must not pass
  // the size, or the unsigned subtraction would wrap.
  size_t n = std::min<size_t>(size, bytes.size() - pos);
  std::memcpy(buffer, bytes.data() + pos, n);
  pos += n;
  if (read != nullptr) *read = static_cast<ULONG>(n);
  return n < size ? S_FALSE : S_OK;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG size, ULONG* written) {
  // Appends at the end and leaves pos alone, so a read after writing starts where reading last
  // stopped.
  bytes.append(static_cast<const char*>(buffer), size);
  if (written != nullptr) *written = size;
  return S_OK;
}

HRESULT MemoryStorage::QueryInterface(REFIID riid, void** out) {
  if (riid == IID_IUnknown || riid == IID_IStorage) {
    *out = static_cast<IStorage*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT MemoryStorage::CreateStream(LPCOLESTR name, DWORD, DWORD, DWORD, IStream** out) {
  MemoryStream& stream = streams[name];
  stream.bytes.clear();
  stream.pos = 0;
  *out = &stream;
  return S_OK;
}

HRESULT MemoryStorage::OpenStream(LPCOLESTR name, void*, DWORD, DWORD, IStream** out) {
  auto it = streams.find(name);
  *out = nullptr;
  if (it == streams.end()) return ToHresult(0x80030002u);  // STG_E_FILENOTFOUND
  // Rewinds so that loading starts at the first byte; all holders of this stream share the one
  // position.
  it->second.pos = 0;
  *out = &it->second;
  return S_OK;
}

MapBag::~MapBag() {
  for (auto& [name, v] : values) VariantClear(&v);
}

HRESULT MapBag::QueryInterface(REFIID riid, void** out) {
  if (riid == IID_IUnknown || riid == IID_IPropertyBag) {
    *out = static_cast<IPropertyBag*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT MapBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
  auto it = values.find(name);
  if (it == values.end()) return E_INVALIDARG;
  *value = it->second;
  // Duplicates the string, so the caller can free its copy while the bag keeps its own for the
  // next Read and for the destructor.
  if (value->vt == VT_BSTR) value->bstrVal = SysAllocString(BstrView(it->second.bstrVal));
  return S_OK;
}

HRESULT MapBag::Write(LPCOLESTR name, VARIANT* value) {
  VARIANT& slot = values[name];
  // Frees a string left by an earlier Write of the same name before the slot is overwritten.
  VariantClear(&slot);
  slot = *value;
  if (value->vt == VT_BSTR) slot.bstrVal = SysAllocString(BstrView(value->bstrVal));
  return S_OK;
}

HRESULT ClickSink::QueryInterface(REFIID riid, void** out) {
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID__DGistoEvents) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT ClickSink::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                          EXCEPINFO*, UINT*) {
  // A click with wrong flags or arguments still returns S_OK and shows up only as a missing count.
  if (id == DISPID_CLICK && flags == DISPATCH_METHOD && params != nullptr && params->cArgs == 0) {
    ++clicks;
  }
  return S_OK;
}

}  // namespace quillet::shell_test

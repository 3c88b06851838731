// Saving and loading the control's properties: "Caption" after the base
// data (the property-set version and the extent).
//
// Stream form (stream, storage and memory), little-endian: version (u32),
// extent cx, cy (i32), caption length in UTF-16 units (u32), the caption.
// Property-bag form: "_Version", "_ExtentX", "_ExtentY" (VT_I4), "Caption"
// (VT_BSTR).
#include <cstring>

#include "control/com/bstr.h"
#include "control/gisto_ctrl.h"
#include "control/known_ids.h"

namespace quillet {
namespace {

// Size of the fixed part: version at offset 0, cx at 4, cy at 8, caption length at 12, so the
// caption's bytes begin at 16.
constexpr size_t kHeaderSize = 16;
// Streams are read in slices of this many characters, so a damaged length
// never causes a large allocation before the data is really there.
constexpr uint32_t kReadSlice = 4096;
constexpr HRESULT STG_E_MEDIUMFULL = ToHresult(0x80030070u);
constexpr DWORD STGM_READ = 0x0;
constexpr DWORD STGM_READWRITE = 0x2;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x10;
constexpr DWORD STGM_CREATE = 0x1000;
constexpr char16_t kContentsStream[] = u"Contents";

// Shifts out the low byte first, so the result does not depend on the host's byte order: 2540
// (0x9EC) becomes EC 09 00 00.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) *out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void AppendCaption(std::u16string* caption, const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    *caption += static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
}

// Reads exactly `size` bytes. RETURNS: false on a short read or failure.
bool ReadExactly(IStream* stream, void* buffer, ULONG size) {
  auto* p = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    ULONG got = 0;
    HRESULT hr = stream->Read(p, size, &got);
    // Read may succeed with fewer bytes than asked, hence the loop. Zero bytes must stop it, or it
    // would spin; a count above size would wrap the unsigned subtraction below.
    if (Failed(hr) || got == 0 || got > size) return false;
    p += got;
    size -= got;
  }
  return true;
}

bool WriteAll(IStream* stream, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ULONG wrote = 0;
    // ULONG is narrower than size_t on 64-bit builds, so each request is capped at 1 GiB to keep
    // the cast from dropping high bits.
    auto chunk = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
    HRESULT hr = stream->Write(bytes.data() + done, chunk, &wrote);
    if (Failed(hr) || wrote == 0 || wrote > chunk) return false;
    done += wrote;
  }
  return true;
}

// Reads a VT_I4 property; false when absent or of another kind.
bool ReadInt(IPropertyBag* bag, const char16_t* name, int32_t* out) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  // On failure *out stays untouched, so a caller's default survives. The variant is cleared either
  // way, since the bag may have put an owning type such as a string in it.
  bool ok = Succeeded(bag->Read(name, &v, nullptr)) && v.vt == VT_I4;
  if (ok) *out = v.lVal;
  VariantClear(&v);
  return ok;
}

HRESULT WriteInt(IPropertyBag* bag, const char16_t* name, int32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return bag->Write(name, &v);
}

}  // namespace

// Builds the whole image in memory, header first. Both GetSizeMax overloads compute this same
// length on their own, so they must change together with the layout.
std::string CGistoCtrl::SaveBlob() const {
  std::string out;
  out.reserve(kHeaderSize + caption_.size() * 2);
  PutU32(&out, kPropertySetVersion);
  PutU32(&out, static_cast<uint32_t>(extent_.cx));
  PutU32(&out, static_cast<uint32_t>(extent_.cy));
  // Counts UTF-16 units, not bytes: the caption "Hi" stores 2 and makes a blob of 16 + 4 = 20
  // bytes.
  PutU32(&out, static_cast<uint32_t>(caption_.size()));
  for (char16_t c : caption_) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// Needs kHeaderSize readable bytes and checks only the major version: 0x00010005 passes,
// 0x00020000 is refused. On refusal props already holds the new version, so callers pass a local
// and drop it.
bool CGistoCtrl::ParseBlobHeader(const uint8_t* bytes, Properties* props, uint32_t* caption_len) {
  props->version = GetU32(bytes);
  // Another major version is another layout.
  if ((props->version >> 16) != (kPropertySetVersion >> 16)) return false;
  props->extent.cx = static_cast<int32_t>(GetU32(bytes + 4));
  props->extent.cy = static_cast<int32_t>(GetU32(bytes + 8));
  *caption_len = GetU32(bytes + 12);
  return true;
}

// Last step of each load, reached only once the input has been read, which is how a failed load
// leaves the members alone. The state now matches its source, so it counts as unmodified.
void CGistoCtrl::Apply(Properties props) {
  caption_ = std::move(props.caption);
  extent_ = props.extent;
  modified_ = false;
}

HRESULT CGistoCtrl::GetClassID(CLSID* out) {
  if (out == nullptr) return E_POINTER;
  *out = CLSID_GistoCtrl;
  return S_OK;
}

HRESULT CGistoCtrl::IsDirty() { return modified_ ? S_OK : S_FALSE; }

HRESULT CGistoCtrl::InitNew() {
  ResetState();
  return S_OK;
}

// --- Streams ---

HRESULT CGistoCtrl::Load(IStream* stream) {
  if (stream == nullptr) return E_POINTER;
  uint8_t header[kHeaderSize];
  Properties props;
  uint32_t length = 0;
  if (!ReadExactly(stream, header, kHeaderSize)) return STG_E_READFAULT;
  if (!ParseBlobHeader(header, &props, &length)) return E_FAIL;
  uint8_t slice[2 * kReadSlice];
  while (length > 0) {
    // A length of 5000 takes two rounds, 4096 units and then 904 (1808 bytes). The properties are
    // gathered in a local, so a short read in a later round discards them.
    uint32_t n = std::min(length, kReadSlice);
    if (!ReadExactly(stream, slice, 2 * n)) return STG_E_READFAULT;
    AppendCaption(&props.caption, slice, n);
    length -= n;
  }
  Apply(std::move(props));
  return S_OK;
}

HRESULT CGistoCtrl::Save(IStream* stream, BOOL clear_dirty) {
  if (stream == nullptr) return E_POINTER;
  if (!WriteAll(stream, SaveBlob())) return STG_E_WRITEFAULT;
  if (clear_dirty) modified_ = false;
  return S_OK;
}

HRESULT CGistoCtrl::GetSizeMax(uint64_t* size) {
  if (size == nullptr) return E_POINTER;
  *size = kHeaderSize + 2 * static_cast<uint64_t>(caption_.size());
  return S_OK;
}

// --- Memory ---

HRESULT CGistoCtrl::Load(void* memory, ULONG size) {
  if (memory == nullptr) return E_POINTER;
  const auto* bytes = static_cast<const uint8_t*>(memory);
  Properties props;
  uint32_t length = 0;
  // Must precede the subtraction below, which is unsigned and would wrap for a smaller size.
  if (size < kHeaderSize) return STG_E_READFAULT;
  if (!ParseBlobHeader(bytes, &props, &length)) return E_FAIL;
  // Dividing the space left avoids doubling length, which could overflow 32 bits. With size 20,
  // (20 - 16) / 2 = 2, so length 2 passes and 3 fails; extra bytes after the caption are ignored.
  if ((size - kHeaderSize) / 2 < length) return STG_E_READFAULT;
  AppendCaption(&props.caption, bytes + kHeaderSize, length);
  Apply(std::move(props));
  return S_OK;
}

HRESULT CGistoCtrl::Save(void* memory, BOOL clear_dirty, ULONG size) {
  if (memory == nullptr) return E_POINTER;
  std::string blob = SaveBlob();
  if (blob.size() > size) return STG_E_MEDIUMFULL;
  std::memcpy(memory, blob.data(), blob.size());
  if (clear_dirty) modified_ = false;
  return S_OK;
}

HRESULT CGistoCtrl::GetSizeMax(ULONG* size) {
  if (size == nullptr) return E_POINTER;
  // Computed in 64 bits so that a size beyond the ULONG range is refused instead of truncated.
  uint64_t needed = kHeaderSize + 2 * static_cast<uint64_t>(caption_.size());
  if (needed > UINT32_MAX) return E_FAIL;
  *size = static_cast<ULONG>(needed);
  return S_OK;
}

// --- Storages: the properties live in the stream "Contents" ---

HRESULT CGistoCtrl::InitNew(IStorage* storage) {
  if (storage == nullptr) return E_POINTER;
  ResetState();
  return S_OK;
}

HRESULT CGistoCtrl::Load(IStorage* storage) {
  if (storage == nullptr) return E_POINTER;
  IStream* stream = nullptr;
  HRESULT hr = storage->OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   &stream);
  if (Failed(hr)) return hr;
  if (stream == nullptr) return E_FAIL;
  // Uses the stream overload, then releases the stream whatever the outcome.
  hr = Load(stream);
  stream->Release();
  return hr;
}

HRESULT CGistoCtrl::Save(IStorage* storage, BOOL) {
  if (storage == nullptr) return E_POINTER;
  IStream* stream = nullptr;
  // STGM_CREATE replaces an existing stream of this name, so a shorter caption leaves no old tail
  // behind.
  HRESULT hr = storage->CreateStream(
      kContentsStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
  if (Failed(hr)) return hr;
  if (stream == nullptr) return E_FAIL;
  hr = Save(stream, 1);
  stream->Release();
  return hr;
}

// Both have nothing to do, since no storage or stream pointer outlives the call that used it.
HRESULT CGistoCtrl::SaveCompleted(IStorage*) { return S_OK; }
HRESULT CGistoCtrl::HandsOffStorage() { return S_OK; }

// --- Property bags ---

HRESULT CGistoCtrl::Load(IPropertyBag* bag, IErrorLog*) {
  if (bag == nullptr) return E_POINTER;
  Properties props;
  int32_t value = 0;
  if (ReadInt(bag, u"_Version", &value)) props.version = static_cast<uint32_t>(value);
  if (ReadInt(bag, u"_ExtentX", &value)) props.extent.cx = value;
  if (ReadInt(bag, u"_ExtentY", &value)) props.extent.cy = value;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  bool read = Succeeded(bag->Read(u"Caption", &v, nullptr));
  if (read && v.vt == VT_BSTR) {
    props.caption = std::u16string(BstrView(v.bstrVal));
  } else if (read && v.vt == VT_I4) {
    // A bag may hand back a caption such as 42 as a number; it becomes the text "42". Digits and a
    // minus sign are ASCII, so widening each char is enough.
    std::string digits = std::to_string(v.lVal);
    props.caption.assign(digits.begin(), digits.end());
  } else {
    props.caption = kDefaultCaption;
  }
  VariantClear(&v);
  Apply(std::move(props));
  return S_OK;
}

HRESULT CGistoCtrl::Save(IPropertyBag* bag, BOOL clear_dirty, BOOL) {
  if (bag == nullptr) return E_POINTER;
  HRESULT hr = WriteInt(bag, u"_Version", static_cast<int32_t>(kPropertySetVersion));
  if (Succeeded(hr)) hr = WriteInt(bag, u"_ExtentX", extent_.cx);
  if (Succeeded(hr)) hr = WriteInt(bag, u"_ExtentY", extent_.cy);
  if (Failed(hr)) return hr;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(caption_);
  if (v.bstrVal == nullptr) return E_OUTOFMEMORY;
  hr = bag->Write(u"Caption", &v);
  VariantClear(&v);
  // The flag is cleared only when the last write succeeded, and that write is reached only if the
  // three before it did.
  if (Succeeded(hr) && clear_dirty) modified_ = false;
  return hr;
}

}  // namespace quillet

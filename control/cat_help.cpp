/*
 * Wraps the component-categories manager so that callers pass plain ids and text and never hold
 * its interface pointer. The public functions get that pointer from CreateCatRegister, own it for
 * one call and release it before returning.
 */
#include "control/cat_help.h"

#include <algorithm>

#include "control/com/com_runtime.h"
#include "control/known_ids.h"

namespace quillet {
namespace {

// Leaves one element for the terminator, so szDescription must hold at least 128 characters.
constexpr size_t kMaxDescription = 127;

HRESULT CreateCatRegister(ICatRegister** out) {
  return CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                          IID_ICatRegister, reinterpret_cast<void**>(out));
}

}  // namespace

HRESULT AddCategory(const CATID& category, std::u16string_view description) {
  ICatRegister* manager = nullptr;
  HRESULT hr = CreateCatRegister(&manager);
  // No manager was handed out on failure, so there is nothing to release.
  if (Failed(hr)) return hr;
  CATEGORYINFO info{};
  info.catid = category;
  info.lcid = kLocaleEnglishUs;
  // A 200-character description gives n = 127, with the terminator at index 127; a shorter one is
  // copied whole.
  size_t n = std::min(description.size(), kMaxDescription);
  std::copy_n(description.data(), n, info.szDescription);
  info.szDescription[n] = 0;
  hr = manager->RegisterCategories(1, &info);
  manager->Release();
  return hr;
}

HRESULT AddClassToCategory(const CLSID& clsid, const CATID& category) {
  ICatRegister* manager = nullptr;
  HRESULT hr = CreateCatRegister(&manager);
  if (Failed(hr)) return hr;
  CATID ids[1] = {category};
  hr = manager->RegisterClassImplCategories(clsid, 1, ids);
  manager->Release();
  return hr;
}

HRESULT RemoveClassFromCategory(const CLSID& clsid, const CATID& category) {
  ICatRegister* manager = nullptr;
  HRESULT hr = CreateCatRegister(&manager);
  if (Failed(hr)) return hr;
  CATID ids[1] = {category};
  hr = manager->UnRegisterClassImplCategories(clsid, 1, ids);
  manager->Release();
  return hr;
}

}  // namespace quillet

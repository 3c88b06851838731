// The drawing surface the host hands to the control (IViewDraw::Draw): the
// few drawing calls the control makes. The host owns it; the control only
// borrows it for one Draw call.
#ifndef QUILLET_CONTROL_COM_DEVICE_CONTEXT_H_
#define QUILLET_CONTROL_COM_DEVICE_CONTEXT_H_

#include "control/com/com_types.h"

namespace quillet {

using HGDIOBJ = void*;

// Stock objects, text alignment and text-output options (Windows values).
constexpr int WHITE_BRUSH = 0;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_CENTER = 6;
constexpr UINT ETO_CLIPPED = 4;

struct TEXTMETRIC {
  int32_t tmHeight;
  int32_t tmAscent;
  int32_t tmDescent;
  int32_t tmInternalLeading;
  int32_t tmExternalLeading;
  int32_t tmAveCharWidth;
  int32_t tmMaxCharWidth;
  int32_t tmWeight;
};

// A font as the control asks for it.
struct FontDescription {
  const char16_t* face;
  int32_t points;
  int32_t weight;
};

class IDeviceContext {
 public:
  // RETURNS: the stock object's handle, or null for an unknown id.
  virtual HGDIOBJ GetStockObject(int id) = 0;
  // RETURNS: false when nothing was filled.
  virtual bool FillRect(const RECT* rect, HGDIOBJ brush) = 0;
  // The metrics of `font` on this device. RETURNS: false when unknown.
  virtual bool GetFontMetrics(const FontDescription& font, TEXTMETRIC* metrics) = 0;
  // RETURNS: the previous alignment.
  virtual UINT SetTextAlign(UINT align) = 0;
  // `count` characters of `text` at (x, y); with ETO_CLIPPED nothing shows
  // outside `clip`. `dx` (spacing) may be null.
  virtual bool ExtTextOut(int32_t x, int32_t y, UINT options, const RECT* clip,
                          const OLECHAR* text, UINT count, const int32_t* dx) = 0;

 protected:
  ~IDeviceContext() = default;
};

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_DEVICE_CONTEXT_H_

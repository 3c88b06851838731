// Dialog templates as data, as the host's window system receives them
// (IModalRunner). Positions and sizes are in dialog units; texts are UTF-8.
#ifndef QUILLET_CONTROL_COM_DIALOG_TEMPLATE_H_
#define QUILLET_CONTROL_COM_DIALOG_TEMPLATE_H_

#include <cstdint>

namespace quillet {

// Window and control styles (Windows values).
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t DS_SETFONT = 0x40;
constexpr uint32_t DS_MODALFRAME = 0x80;
constexpr uint32_t SS_LEFT = 0x0;
constexpr uint32_t SS_ICON = 0x3;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;

enum class DialogItemClass { kStatic, kButton };

struct DialogItem {
  DialogItemClass item_class;
  uint32_t style;
  int32_t id;  // -1 for static items
  int32_t x, y, cx, cy;
  const char* text;       // null for an icon
  int32_t icon_resource;  // 0 unless the item shows an icon
};

struct DialogTemplate {
  int32_t resource_id;
  uint32_t style;
  int32_t x, y, cx, cy;
  const char* caption;  // "" when the dialog has none
  const char* font_face;
  int32_t font_points;
  const DialogItem* items;
  uint32_t item_count;
};

}  // namespace quillet

#endif  // QUILLET_CONTROL_COM_DIALOG_TEMPLATE_H_

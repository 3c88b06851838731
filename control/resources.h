// The module's resources as data: the two dialog templates, the string
// table, the version block, and the sizes of the bitmap and icon.
#ifndef QUILLET_CONTROL_RESOURCES_H_
#define QUILLET_CONTROL_RESOURCES_H_

#include <string_view>

#include "control/com/dialog_template.h"

namespace quillet {

constexpr int IDD_ABOUTBOX_GISTO = 1;
constexpr int IDD_PROPPAGE_GISTO = 100;
constexpr int IDS_GISTO = 1;
constexpr int IDS_GISTO_PPG = 2;
constexpr int IDS_GISTO_PPG_CAPTION = 100;
constexpr int IDB_GISTO = 1;
constexpr int IDI_ABOUTDLL = 1;

// RETURNS: the dialog resource with that id, or null.
const DialogTemplate* FindDialog(int id);

// RETURNS: the string table entry with that id, or an empty view.
std::u16string_view LoadStringResource(int id);

struct VersionResource {
  uint16_t file_version[4];
  uint16_t product_version[4];
  uint16_t language;
  uint16_t code_page;
  std::string_view file_version_text;
  std::string_view product_version_text;
  std::string_view file_description;
  std::string_view internal_name;
  std::string_view original_filename;
  std::string_view product_name;
  std::string_view legal_trademarks;
};
const VersionResource& ModuleVersion();

struct ImageResource {
  int id;
  int width;
  int height;
  int colours;
};
// Toolbox bitmap 1 (16 x 15) and the two sizes of icon 1.
constexpr ImageResource kToolboxBitmap{IDB_GISTO, 16, 15, 16};
constexpr ImageResource kIconLarge{IDI_ABOUTDLL, 32, 32, 16};
constexpr ImageResource kIconSmall{IDI_ABOUTDLL, 16, 16, 16};

}  // namespace quillet

#endif  // QUILLET_CONTROL_RESOURCES_H_

#pragma once
// The measuring of menu items that show a bold caption with a hint below it, as plain
// arithmetic over sizes the caller measured. No widgets here.
#include <vector>

// What the glyph-column test looks at for one item of a menu.
struct THintMenuItemFacts {
  int imageIndex = -1;      // 0 or higher when the item shows an image
  bool checkable = false;   // the item checks itself on click
  bool checked = false;
};

// Whether the item's menu has a column for pictures: an item without parent menu asks
// whether it has an image list; otherwise any item of the parent menu with an image, a
// check-on-click behaviour or a check mark gives the whole menu a column.
bool MenuHasGlyphColumn(bool hasParent, bool parentHasImageList, const std::vector<THintMenuItemFacts>& items);

struct TSize2 {
  int width = 0;
  int height = 0;
  bool operator==(const TSize2&) const = default;
};

// The hint wrap width: a wider hint is measured again wrapped at this width.
constexpr int HintMenuWrapWidth = 300;

// The sizes one item is measured from.
struct THintMenuItemSizes {
  bool separator = false;
  bool hasHint = false;
  TSize2 hintBold;         // a separator's hint in bold
  TSize2 caption;          // the caption in bold
  bool hasShortcut = false;
  int shortcutWidth = 0;   // the shortcut text's width
  bool hasImage = false;   // image index 0 or higher
  int imageHeight = 0;     // the image list's image height
  TSize2 hint;             // the hint in the regular style, unwrapped
  TSize2 hintWrapped;      // the hint wrapped at HintMenuWrapWidth (used when hint.width > 300)
  TSize2 bitmap;           // the item's own bitmap; 0 by 0 when none
  bool glyphColumn = false;
  int imageListWidth = 0;
};

// The item's width and height. The width may be negative (-15 for an item whose caption,
// hint and bitmap are all empty); Qt callers clamp it at 0.
TSize2 MeasureHintMenuItem(const THintMenuItemSizes& sizes);

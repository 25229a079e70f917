/*
 * Decides on the picture column and adds up an item's size. A separator depends on its bold hint
 * alone; other items stack the hint under the taller of caption and image.
 */
#include "app/controls/HintMenuMeasure.h"

#include <algorithm>

bool MenuHasGlyphColumn(bool hasParent, bool parentHasImageList, const std::vector<THintMenuItemFacts>& items) {
  if (!hasParent) return parentHasImageList;
  return std::any_of(items.begin(), items.end(), [](const THintMenuItemFacts& item) {
    return item.imageIndex >= 0 || item.checkable || item.checked;
  });
}

TSize2 MeasureHintMenuItem(const THintMenuItemSizes& s) {
  if (s.separator) {
    if (s.hasHint) return {s.hintBold.width + 14, s.hintBold.height + 8};
    return {10, 4};
  }
  int w = s.caption.width;
  int h = s.caption.height;
  if (s.hasShortcut) w += s.shortcutWidth + 8;
  if (s.hasImage && s.imageHeight > h) h = s.imageHeight;
  int d = 0, e = 0;
  if (s.hasHint) {
    d = s.hint.width;
    e = s.hint.height;
    if (d > HintMenuWrapWidth) {
      d = s.hintWrapped.width;
      e = s.hintWrapped.height;
    }
  }
  TSize2 size;
  size.height = h + e + s.bitmap.height + 8;
  // A caption of 80 with a shortcut of 40 makes w 128; a hint of 150 is wider, so the width is
  // 158, or 184 with a column for 16 pixel images.
  if (w > 0 || d > 0 || s.bitmap.width > 0)
    size.width = std::max({w, d, s.bitmap.width - 15}) + 8;
  else
    size.width = -15;
  if (s.glyphColumn) size.width += s.imageListWidth + 10;
  return size;
}

/*
 * Holds one callback shared by all callers, empty until it is assigned.
 */
#include "app/MediaKindIcons.h"

std::function<void(QListWidget* list)>& MediaKindIconFiller() {
  static std::function<void(QListWidget* list)> filler;
  return filler;
}

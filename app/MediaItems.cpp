/*
 * Stores a medium and its record as one value under a single role of a list item, so both are set
 * and read together; a null item is ignored on writing and yields null on reading.
 */
#include "app/MediaItems.h"

#include <QListWidgetItem>
#include <QMetaType>
#include <QVariant>

namespace {

// Plain pointers: the item does not own what they point to.
struct TItemMedium {
  TMultimedia* medium = nullptr;
  TRecord* record = nullptr;
};

}  // namespace

Q_DECLARE_METATYPE(TItemMedium)

void SetItemMedium(QListWidgetItem* item, TMultimedia* medium, TRecord* record) {
  if (item) item->setData(MediumItemRole, QVariant::fromValue(TItemMedium{medium, record}));
}

TMultimedia* ItemMedium(const QListWidgetItem* item) {
  if (!item) return nullptr;
  const QVariant value = item->data(MediumItemRole);
  // An item without a value of this type under the role gives null.
  return value.canConvert<TItemMedium>() ? value.value<TItemMedium>().medium : nullptr;
}

TRecord* ItemMediumRecord(const QListWidgetItem* item) {
  if (!item) return nullptr;
  const QVariant value = item->data(MediumItemRole);
  return value.canConvert<TItemMedium>() ? value.value<TItemMedium>().record : nullptr;
}

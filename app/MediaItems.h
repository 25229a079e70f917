#pragma once
// The item contract of every media list of the program: an item's medium and the record it is
// listed for, on one data role, so that the kind icons, the thumbnails, drags and the slide
// show read any media list the same way.
class QListWidgetItem;
class TMultimedia;
class TRecord;

// The item data role that holds an item's medium and the record it is listed for.
inline constexpr int MediumItemRole = 0x0100 + 77;  // Qt::UserRole + 77
void SetItemMedium(QListWidgetItem* item, TMultimedia* medium, TRecord* record = nullptr);
TMultimedia* ItemMedium(const QListWidgetItem* item);
TRecord* ItemMediumRecord(const QListWidgetItem* item);

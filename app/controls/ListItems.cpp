/*
 * Builds an item completely before the list sees it; addItem hands ownership to the list, so
 * callers don't free it.
 */
#include "app/controls/ListItems.h"

QListWidgetItem* AddListItem(QListWidget* list, const QString& text) {
  auto* item = new QListWidgetItem(text);
  list->addItem(item);
  return item;
}

QListWidgetItem* AddListItem(QListWidget* list, const QIcon& icon, const QString& text) {
  auto* item = new QListWidgetItem(icon, text);
  list->addItem(item);
  return item;
}

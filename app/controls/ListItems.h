#pragma once
// Qt's QListWidgetItem(text, list) constructor sets the text while the item already names its
// list but is not yet in it, and the list then searches all its items for it; filling a list of
// n entries that way takes time with n squared (seconds for 100,000). An item made on its own
// and then appended costs the same at every length.
#include <QIcon>
#include <QListWidget>
#include <QString>

// Appends an entry of the text (and the icon) to the list and returns it.
QListWidgetItem* AddListItem(QListWidget* list, const QString& text);
QListWidgetItem* AddListItem(QListWidget* list, const QIcon& icon, const QString& text);

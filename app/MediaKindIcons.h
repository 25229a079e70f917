#pragma once
// The small media-kind icons of list items whose data are media (app/MediaItems.h): the media
// window's module fills this in, the person window calls it for its report-style media lists.
#include <functional>

class QListWidget;

std::function<void(QListWidget* list)>& MediaKindIconFiller();

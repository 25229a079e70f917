#pragma once
// Layout colours to and from the colours of the pickers.
#include "chart/RenderSettings.h"

#include <QColor>

inline QColor ToQColor(TLayoutColor color) { return QColor(color.Red(), color.Green(), color.Blue()); }
inline TLayoutColor FromQColor(const QColor& color) {
  return TLayoutColor::Rgb(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                           static_cast<std::uint8_t>(color.blue()));
}

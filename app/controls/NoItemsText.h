#pragma once
// The grey explanatory text an empty list shows in place of its items; the list box and the
// check list box paint it with this one routine, after their ordinary painting.
#include <QString>

class QFont;
class QPainter;
class QWidget;

// Paints `text` over the whole of `area` (the list's viewport) when the list is empty: the area
// filled in the list's colour, the text word-wrapped and centred between x = 4 and the width
// - 8, vertically in the middle (4 pixels higher), in the grey-text colour of `area`'s palette.
// Does nothing for an empty text.
void PaintNoItemsText(QPainter& painter, const QWidget& area, const QFont& font,
                      const QString& text);

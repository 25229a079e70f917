/*
 * Fills the area first, then measures the wrapped text to find the top it is drawn from, and
 * leaves the painter's state as it was.
 */
#include "app/controls/NoItemsText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

void PaintNoItemsText(QPainter& painter, const QWidget& area, const QFont& font,
                      const QString& text) {
  if (text.isEmpty()) return;
  const QColor background = area.palette().color(area.backgroundRole());
  const int width = area.width();
  const int height = area.height();
  painter.save();
  painter.setPen(background);
  painter.setBrush(background);
  painter.fillRect(0, 0, width, height, background);
  painter.setFont(font);
  painter.setPen(area.palette().color(QPalette::Disabled, QPalette::Text));
  const int flags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop;
  // An area under 12 pixels wide gives width 0 instead of a negative one.
  const int textWidth = std::max(0, width - 8 - 4);
  const QRect measured =
      painter.fontMetrics().boundingRect(QRect(4, 0, textWidth, height), flags, text);
  // Height 100 and text 20 high: (100 - 20 - 4) / 2 = 38.
  const int top = (height - measured.height() - 4) / 2;
  painter.drawText(QRect(4, top, textWidth, height - top), flags, text);
  painter.restore();
}

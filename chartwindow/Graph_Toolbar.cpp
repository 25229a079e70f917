// The chart window's tool bar look: the pictures of its actions and of the selection links
// (drawn by the program on a 16-unit grid), the captions that the preferences show or hide,
// and the font-name box of the edit panel with the installed faces.
#include "chartwindow/Graph.h"

#include "app/Images.h"
#include "app/controls/KorpWizardLink.h"
#include "app/Main.h"
#include "app/Setup.h"
#include "app/SetupForm.h"
#include "model/qt/AnsiQString.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>

namespace {

// The outline has five corners because the top right one is cut off by the fold; the open polyline
// then adds the flap. Pen and brush stay changed, so callers set their own afterwards.
void DrawPageSheet(QPainter& p, QRectF sheet, const QColor& fill) {
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
  p.setBrush(fill);
  const qreal fold = 3;
  QPolygonF page({sheet.topLeft(), {sheet.right() - fold, sheet.top()}, {sheet.right(), sheet.top() + fold},
                  sheet.bottomRight(), sheet.bottomLeft()});
  p.drawPolygon(page);
  p.drawPolyline(QPolygonF({{sheet.right() - fold, sheet.top()},
                            {sheet.right() - fold, sheet.top() + fold},
                            {sheet.right(), sheet.top() + fold}}));
}

// A positive sign draws a plus, a negative one a minus, and zero leaves the lens free for the
// small frame of the fit picture. The handle comes first so that the rim of the lens covers its
// inner end.
void DrawMagnifier(QPainter& p, int sign, bool frame) {
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
  p.setBrush(QColor(0xD8, 0xEC, 0xFF));
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(QColor(0x10, 0x40, 0x90), 1.4));
  // The horizontal stroke belongs to both signs; the vertical one is added for the plus.
  if (sign != 0) p.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
  if (sign > 0) p.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
  if (frame) {
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.8, 4, 4.4, 4));
  }
}

// Draws a coloured band over the lower left of the picture with white letters centred in it.
void DrawBadge(QPainter& p, const QColor& band, const QString& letters) {
  p.setPen(Qt::NoPen);
  p.setBrush(band);
  p.drawRect(QRectF(0.5, 8.5, 11, 6.5));
  QFont font(QStringLiteral("Liberation Sans"));
  // One letter gets 7 units, longer texts 5 so that they fit the band of 11 units. The size grows
  // with the painter's scale: 5 units become 10 pixels in a 32-pixel picture.
  font.setPixelSize(letters.size() > 1 ? 5 : 7);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(0.5, 8.5, 11, 6.5), Qt::AlignCenter, letters);
}

// Expects a painter already scaled to 16 units across, as ToolbarIcon sets it up; the coordinates
// below are grid units, not pixels. Later shapes cover earlier ones, so the drawing order matters.
// The switch has no default: a new picture value needs its own case or its icon stays empty.
void DrawPicture(QPainter& p, TGraphForm::ToolbarPicture picture) {
  using P = TGraphForm::ToolbarPicture;
  switch (picture) {
    case P::ChangeTool: {
      QPainterPath arrow;
      arrow.moveTo(3, 1);
      arrow.lineTo(3, 13);
      arrow.lineTo(6, 10);
      arrow.lineTo(8.5, 15);
      arrow.lineTo(10.5, 14);
      arrow.lineTo(8, 9.2);
      arrow.lineTo(12, 9);
      arrow.closeSubpath();
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawPath(arrow);
      break;
    }
    case P::NavigateTool: {
      // A hand: palm and four fingers, the thumb at the side.
      p.setPen(QPen(QColor(0x60, 0x40, 0x20), 1));
      p.setBrush(QColor(0xF4, 0xCC, 0x9C));
      // The fingers start at x 3.5, 6, 8.5 and 11. The two outer ones begin 2 units lower than the
      // middle ones.
      for (int finger = 0; finger < 4; ++finger)
        p.drawRoundedRect(QRectF(3.5 + finger * 2.5, finger == 0 || finger == 3 ? 3.5 : 1.5, 2.5, 8), 1.2, 1.2);
      // Drawn after the fingers so that the palm hides their lower ends.
      p.drawRoundedRect(QRectF(3.5, 7, 10, 7.5), 2.5, 2.5);
      p.drawRoundedRect(QRectF(0.8, 7.5, 4.5, 2.6), 1.2, 1.2);
      break;
    }
    case P::ZoomIn:
      DrawMagnifier(p, 1, false);
      break;
    case P::ZoomOut:
      DrawMagnifier(p, -1, false);
      break;
    case P::ZoomFit:
      DrawMagnifier(p, 0, true);
      break;
    case P::Borders: {
      DrawPageSheet(p, QRectF(2.5, 0.5, 11, 15), Qt::white);
      QPen dashed(QColor(0x20, 0x60, 0xC0), 1, Qt::DotLine);
      p.setPen(dashed);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(4.5, 4.5, 7, 9));
      break;
    }
    // Built from back to front: the paper above, the body over its lower edge, then the printed
    // sheet over the body.
    case P::Print: {
      p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 0.5, 7, 6));
      p.setBrush(QColor(0xA0, 0xA8, 0xB0));
      p.drawRoundedRect(QRectF(0.5, 5.5, 15, 6.5), 1.5, 1.5);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3.5, 10.5, 9, 5));
      p.setPen(QPen(QColor(0x30, 0xA0, 0x30), 1));
      p.drawPoint(QPointF(13, 8));
      break;
    }
    case P::ToWord:
      // The sheet sits one unit further right than in the borders picture, so that the badge,
      // starting at 0.5, juts out 3 units to its left.
      DrawPageSheet(p, QRectF(3.5, 0.5, 11, 15), Qt::white);
      DrawBadge(p, QColor(0x20, 0x50, 0xA8), QStringLiteral("W"));
      break;
    case P::ToPdf:
      DrawPageSheet(p, QRectF(3.5, 0.5, 11, 15), Qt::white);
      DrawBadge(p, QColor(0xC0, 0x20, 0x20), QStringLiteral("PDF"));
      break;
    case P::ToDisk: {
      p.setPen(QPen(QColor(0x20, 0x30, 0x60), 1));
      p.setBrush(QColor(0x30, 0x60, 0xB0));
      p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 2, 8, 5));
      p.setBrush(QColor(0xC8, 0xC8, 0xC8));
      p.drawRect(QRectF(5, 10, 6, 4.5));
      break;
    }
    case P::Layouts: {
      // A small chart: a box above two boxes, joined.
      p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
      p.drawLine(QPointF(8, 6), QPointF(8, 8.5));
      p.drawLine(QPointF(4, 8.5), QPointF(12, 8.5));
      p.drawLine(QPointF(4, 8.5), QPointF(4, 10));
      p.drawLine(QPointF(12, 8.5), QPointF(12, 10));
      p.setBrush(QColor(0xF0, 0xC0, 0x40));
      p.drawRect(QRectF(4.5, 1.5, 7, 4.5));
      p.setBrush(QColor(0x70, 0xB0, 0xE0));
      p.drawRect(QRectF(0.5, 10.5, 7, 4.5));
      p.setBrush(QColor(0xE0, 0x80, 0x90));
      p.drawRect(QRectF(8.5, 10.5, 7, 4.5));
      break;
    }
  }
}

// The picture of a box kind for its selection link: a box in the kind's colour, a person in
// the person kinds, lines of text in the headers.
QPixmap KindPicture(int kind, int size) {
  using K = TRenderSettings;
  // A new pixmap has undefined content, hence the transparent fill before painting. The scale maps
  // the 16-unit grid to the wanted size, so 24 pixels give a factor of 1.5.
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 16.0, size / 16.0);
  // This grey remains for the kinds without a case below, such as the header and footer.
  QColor fill(0xE8, 0xE8, 0xE8);
  switch (kind) {
    case K::KindIndi: fill = QColor(0xB8, 0xD8, 0xF8); break;
    case K::KindIndi2: fill = QColor(0xF8, 0xC8, 0xD8); break;
    case K::KindPartnership: fill = QColor(0xF8, 0xE8, 0x98); break;
    case K::KindEvent: fill = QColor(0xC8, 0xF0, 0xC0); break;
    case K::KindSource: fill = QColor(0xE8, 0xD8, 0xB8); break;
    case K::KindLocation: fill = QColor(0xF0, 0xB0, 0x98); break;
    case K::KindTask: fill = QColor(0xD8, 0xC8, 0xF0); break;
    default: break;
  }
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
  // The background is a page with an inner area instead of a rounded box, so it returns before the
  // box is drawn.
  if (kind == K::KindBackground) {
    p.setBrush(QColor(0xF8, 0xF8, 0xF0));
    p.drawRect(QRectF(1.5, 0.5, 13, 15));
    p.setBrush(QColor(0xD0, 0xE0, 0xF0));
    p.drawRect(QRectF(3.5, 2.5, 9, 11));
    return pixmap;
  }
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
  if (kind == K::KindIndi || kind == K::KindIndi2) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x50, 0x70));
    p.drawEllipse(QRectF(2.5, 4.5, 3.5, 3.5));
    p.drawRoundedRect(QRectF(2, 8.5, 4.5, 3.5), 1.5, 1.5);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.drawLine(QPointF(8, 6), QPointF(13.5, 6));
    p.drawLine(QPointF(8, 9.5), QPointF(12, 9.5));
  } else if (kind == K::KindPartnership) {
    // No brush, so both rings stay visible where they overlap between x 7.5 and 8.5.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xA0, 0x70, 0x10), 1.2));
    p.drawEllipse(QRectF(3, 5, 5.5, 5.5));
    p.drawEllipse(QRectF(7.5, 5, 5.5, 5.5));
  } else {
    // Lines of text, fewer in the lower headers.
    const int lines = kind == K::KindHeader || kind == K::KindToc || kind == K::KindFooter ? 3 : 2;
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), kind == K::KindHeader ? 1.6 : 1));
    // Lines are 2.5 units apart, and the last one stops at 9 instead of 13 like the end of a
    // paragraph. Three lines lie at y 5.5, 8 and 10.5.
    for (int line = 0; line < lines; ++line)
      p.drawLine(QPointF(3, 5.5 + line * 2.5), QPointF(line == lines - 1 ? 9 : 13, 5.5 + line * 2.5));
  }
  return pixmap;
}

}  // namespace

// Holds two drawn sizes and no disabled picture of its own, so Qt derives the greyed look.
QIcon TGraphForm::KindIcon(int kind) {
  QIcon icon;
  icon.addPixmap(KindPicture(kind, 16));
  icon.addPixmap(KindPicture(kind, 24));
  return icon;
}

// Draws the picture anew for each size instead of scaling one pixmap, which keeps the lines sharp.
// Each size also gets a disabled version made from the finished pixmap.
QIcon TGraphForm::ToolbarIcon(ToolbarPicture picture) {
  QIcon icon;
  for (const int size : {16, 24, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is copied into the icon and passed to
      // DisabledImage.
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      p.scale(size / 16.0, size / 16.0);
      DrawPicture(p, picture);
    }
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(DisabledImage(pixmap), QIcon::Disabled);
  }
  return icon;
}

// The preferences form decides once it exists; until then a default-built settings object answers
// for the current screen.
bool TGraphForm::ShowIconCaptions() {
  if (TSetupForm* setup = SetupForm()) return setup->UseIconCaptions();
  // Before the preferences are read: the setting's default.
  return TShellSettings{}.UseIconCaptions(CurrentScreenFacts());
}

// Sets the pictures of the actions, the layout button and the selection links. A new tool bar
// action needs an entry in this table to get its picture.
void TGraphForm::SetToolbarPictures() {
  using P = ToolbarPicture;
  const std::pair<QAction*, P> actions[] = {
      {PreviewToolArrow, P::ChangeTool}, {PreviewToolHand, P::NavigateTool}, {PreviewZoomIn, P::ZoomIn},
      {PreviewZoomOut, P::ZoomOut},      {PreviewZoomFit, P::ZoomFit},       {PreviewShowBorders, P::Borders},
      {PreviewPrint, P::Print},          {SaveToWord, P::ToWord},            {SaveToPDF, P::ToPdf},
      {SaveToDisk, P::ToDisk},
  };
  for (const auto& [action, picture] : actions) action->setIcon(ToolbarIcon(picture));
  ToolButton1->setIcon(ToolbarIcon(P::Layouts));
  // 16 pixels hold as long as there is no main window to give its button size.
  int size = 16;
  if (TMainForm* main = MainForm()) size = main->Images().buttonSize;
  ToolBar1->setIconSize(QSize(size, size));
  // The index in SelectLinks is the box kind itself, so the order of that container must match the
  // kind numbers. Empty entries are skipped.
  for (std::size_t kind = 0; kind < SelectLinks.size(); ++kind)
    if (SelectLinks[kind]) SelectLinks[kind]->SetGlyph(KindPicture(int(kind), 16).toImage());
}

// Can be called again after the preference changes, since it sets the style afresh from
// ShowIconCaptions.
void TGraphForm::ApplyIconCaptions() {
  // Captions under the pictures, as on the main window's tool bar: beside them the bar is
  // wider than the window's design width and the layout button would drop out of sight.
  const Qt::ToolButtonStyle style = ShowIconCaptions() ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
  ToolBar1->setToolButtonStyle(style);
  // Set separately because a QToolBar passes its style to the buttons it creates for actions, not
  // to a tool button added as a widget.
  ToolButton1->setToolButtonStyle(style);
  // Without captions the texts are the buttons' tool tips.
  ToolButton1->setToolTip(ToolButton1->text());
  // Tells the surrounding layout that the bar's size hint may have changed with the captions.
  ToolBar1->updateGeometry();
}

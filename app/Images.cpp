#include "app/Images.h"

#include "app/controls/KorpSpeedButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <map>

namespace {

enum class Glyph {
  Placeholder, Page, Folder, Disk, DiskPen, Person, PersonPlus, PersonPen, PersonMinus, PersonsMerge,
  PersonsSearch, Place, Sources, Note, Media, Preferences, Exit, Tree, TreeDown, TreeBoth, Family,
  Relatives, Pedigree, List, Book, Map, Tasks, Characters, Help, Globe, Download, Install, Export,
  Merge, Report, Status, Submitter, Index, Islands, Welcome, Plus, Minus, Pen, Search, Arrow, GotoPerson,
  TaskState,
};

struct TImageSpec {
  Glyph glyph;
  QColor colour;
  char letter = 0;
};

// The pictures of the image numbers that the main window's actions and the shared glyphs use.
const std::map<int, TImageSpec>& Specs() {
  static const std::map<int, TImageSpec> specs = {
      {0, {Glyph::Page, QColor(0xF8, 0xF8, 0xF0)}},
      {1, {Glyph::Folder, QColor(0xE8, 0xC0, 0x50)}},
      {2, {Glyph::Disk, QColor(0x30, 0x60, 0xB0)}},
      {3, {Glyph::Note, QColor(0xF8, 0xE8, 0x70)}},
      {4, {Glyph::Media, QColor(0x50, 0x90, 0xD0)}},
      {5, {Glyph::Place, QColor(0xD0, 0x40, 0x30)}},
      {6, {Glyph::Preferences, QColor(0x70, 0x70, 0x80)}},
      {7, {Glyph::PersonPlus, QColor(0x40, 0x80, 0x40)}},
      {8, {Glyph::PersonPen, QColor(0x40, 0x80, 0x40)}},
      {11, {Glyph::GotoPerson, QColor(0x40, 0x80, 0x40)}},
      {16, {Glyph::Plus, QColor(0x30, 0xA0, 0x30)}},
      {17, {Glyph::Minus, QColor(0xC0, 0x30, 0x30)}},
      {20, {Glyph::Pen, QColor(0x90, 0x60, 0x20)}},
      {22, {Glyph::Exit, QColor(0x90, 0x50, 0x30)}},
      {38, {Glyph::Person, QColor(0x30, 0x70, 0xB0)}},
      {39, {Glyph::Person, QColor(0xC0, 0x60, 0x30)}},
      {40, {Glyph::PersonMinus, QColor(0x40, 0x80, 0x40)}},
      {41, {Glyph::PersonsMerge, QColor(0x40, 0x80, 0x40)}},
      {42, {Glyph::PersonsSearch, QColor(0x40, 0x80, 0x40)}},
      {43, {Glyph::Sources, QColor(0x80, 0x50, 0x30)}},
      {54, {Glyph::Tasks, QColor(0x30, 0x80, 0x90)}},
      {60, {Glyph::Map, QColor(0x40, 0x90, 0xC0)}},
      {62, {Glyph::DiskPen, QColor(0x30, 0x60, 0xB0)}},
      {65, {Glyph::List, QColor(0x30, 0x70, 0x30), 'A'}},
      {66, {Glyph::List, QColor(0x30, 0x50, 0x90), 'D'}},
      {68, {Glyph::List, QColor(0x60, 0x60, 0x60), 'P'}},
      {69, {Glyph::Book, QColor(0x80, 0x40, 0x40)}},
      {70, {Glyph::List, QColor(0x90, 0x40, 0x70), 'F'}},
      {71, {Glyph::Characters, QColor(0x40, 0x40, 0x40)}},
      {80, {Glyph::Help, QColor(0x30, 0x60, 0xC0)}},
      {85, {Glyph::Search, QColor(0x50, 0x50, 0x50)}},
      {86, {Glyph::Index, QColor(0x60, 0x40, 0x20), 'S'}},
      {87, {Glyph::Index, QColor(0x60, 0x40, 0x20), 'F'}},
      {88, {Glyph::Index, QColor(0x60, 0x40, 0x20), 'O'}},
      {89, {Glyph::Index, QColor(0x60, 0x40, 0x20), 'R'}},
      {90, {Glyph::Index, QColor(0x60, 0x40, 0x20), 'N'}},
      {91, {Glyph::Index, QColor(0x60, 0x40, 0x20), 'E'}},
      {92, {Glyph::Index, QColor(0x60, 0x40, 0x20), 'T'}},
      {94, {Glyph::Download, QColor(0x30, 0x90, 0x40)}},
      {95, {Glyph::Globe, QColor(0x30, 0x70, 0xC0)}},
      {96, {Glyph::Islands, QColor(0x40, 0xA0, 0x60)}},
      {97, {Glyph::Welcome, QColor(0xE0, 0x90, 0x30)}},
      // The task list's rows: done, then the priorities low, normal and high.
      {125, {Glyph::TaskState, QColor(0x30, 0xA0, 0x40), 'v'}},
      {126, {Glyph::TaskState, QColor(0x50, 0x80, 0xC0), 'd'}},
      {127, {Glyph::TaskState, QColor(0xD0, 0xA0, 0x30), 'o'}},
      {128, {Glyph::TaskState, QColor(0xD0, 0x30, 0x30), '!'}},
      {140, {Glyph::Install, QColor(0x30, 0x70, 0xB0)}},
      {194, {Glyph::Merge, QColor(0x50, 0x80, 0x50)}},
      {195, {Glyph::Export, QColor(0x50, 0x70, 0xA0)}},
      {196, {Glyph::Status, QColor(0x50, 0x90, 0x50)}},
      {197, {Glyph::Report, QColor(0xC0, 0x40, 0x30)}},
      {198, {Glyph::Submitter, QColor(0x70, 0x50, 0x90)}},
      {199, {Glyph::Tree, QColor(0x30, 0x80, 0x30)}},
      {200, {Glyph::TreeDown, QColor(0x30, 0x60, 0xA0)}},
      {201, {Glyph::TreeBoth, QColor(0x30, 0x70, 0x70)}},
      {202, {Glyph::Family, QColor(0x90, 0x50, 0x70)}},
      {203, {Glyph::Relatives, QColor(0x80, 0x60, 0x30)}},
      {204, {Glyph::Pedigree, QColor(0x50, 0x50, 0x90)}},
      {205, {Glyph::List, QColor(0x80, 0x50, 0x30), 'Q'}},
      {206, {Glyph::List, QColor(0xD0, 0x40, 0x30), 'L'}},
      {207, {Glyph::List, QColor(0x30, 0x80, 0x90), 'T'}},
      {208, {Glyph::List, QColor(0xD0, 0x80, 0x20), 'B'}},
      {209, {Glyph::List, QColor(0x60, 0x40, 0x20), 'O'}},
  };
  return specs;
}

// Drawing on a 16-unit grid.
void DrawPerson(QPainter& p, QPointF at, double scale, const QColor& colour) {
  p.setBrush(colour.lighter(130));
  p.drawEllipse(QRectF(at.x() - 2.2 * scale, at.y(), 4.4 * scale, 4.4 * scale));
  QPainterPath body;
  body.moveTo(at.x() - 4 * scale, at.y() + 11 * scale);
  body.quadTo(at.x() - 4 * scale, at.y() + 5 * scale, at.x(), at.y() + 5 * scale);
  body.quadTo(at.x() + 4 * scale, at.y() + 5 * scale, at.x() + 4 * scale, at.y() + 11 * scale);
  body.closeSubpath();
  p.setBrush(colour);
  p.drawPath(body);
}

void DrawBox(QPainter& p, QRectF box, const QColor& colour) {
  p.setBrush(colour);
  p.drawRect(box);
}

void DrawConnector(QPainter& p, QPointF a, QPointF b) {
  p.drawLine(a, QPointF(a.x(), (a.y() + b.y()) / 2));
  p.drawLine(QPointF(a.x(), (a.y() + b.y()) / 2), QPointF(b.x(), (a.y() + b.y()) / 2));
  p.drawLine(QPointF(b.x(), (a.y() + b.y()) / 2), b);
}

void DrawBadge(QPainter& p, bool plus, const QColor& colour) {
  p.setBrush(colour);
  p.drawEllipse(QRectF(9, 9, 7, 7));
  p.setPen(QPen(Qt::white, 1.4));
  p.drawLine(QPointF(10.5, 12.5), QPointF(14.5, 12.5));
  if (plus) p.drawLine(QPointF(12.5, 10.5), QPointF(12.5, 14.5));
}

void DrawLetter(QPainter& p, char letter, QRectF area, const QColor& colour) {
  QFont font = p.font();
  font.setPixelSize(8);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(area, Qt::AlignCenter, QString(QChar::fromLatin1(letter)));
}

void DrawGlyph(QPainter& p, const TImageSpec& spec) {
  const QColor c = spec.colour;
  const QPen outline(c.darker(180), 0.9);
  p.setPen(outline);
  switch (spec.glyph) {
    case Glyph::Placeholder:
      p.setBrush(QColor(0xD8, 0xD8, 0xD8));
      p.drawRoundedRect(QRectF(3, 3, 10, 10), 2, 2);
      break;
    case Glyph::Page: {
      QPolygonF page({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}});
      p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.9));
      p.setBrush(c);
      p.drawPolygon(page);
      p.drawPolyline(QPolygonF({{10, 1}, {10, 4}, {13, 4}}));
      break;
    }
    case Glyph::Folder:
      p.setBrush(c.darker(115));
      p.drawRect(QRectF(1, 3, 6, 3));
      p.setBrush(c);
      p.drawRect(QRectF(1, 5, 14, 9));
      break;
    case Glyph::Disk:
    case Glyph::DiskPen:
      p.setBrush(c);
      p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 2, 8, 5));
      p.setBrush(c.darker(140));
      p.drawRect(QRectF(5, 10, 6, 4.5));
      if (spec.glyph == Glyph::DiskPen) {
        p.setPen(QPen(QColor(0xE0, 0xA0, 0x20), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 14), QPointF(15, 7));
      }
      break;
    case Glyph::Person:
    case Glyph::PersonPlus:
    case Glyph::PersonPen:
    case Glyph::PersonMinus:
    case Glyph::GotoPerson:
      DrawPerson(p, {7, 2}, 1.1, c);
      if (spec.glyph == Glyph::PersonPlus) DrawBadge(p, true, QColor(0x30, 0xA0, 0x30));
      if (spec.glyph == Glyph::PersonMinus) DrawBadge(p, false, QColor(0xC0, 0x30, 0x30));
      if (spec.glyph == Glyph::PersonPen) {
        p.setPen(QPen(QColor(0xE0, 0xA0, 0x20), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 15), QPointF(15, 9));
      }
      if (spec.glyph == Glyph::GotoPerson) {
        p.setPen(QPen(QColor(0x20, 0x50, 0xC0), 1.6));
        p.drawLine(QPointF(10, 12), QPointF(15, 12));
        p.drawLine(QPointF(13, 10), QPointF(15, 12));
        p.drawLine(QPointF(13, 14), QPointF(15, 12));
      }
      break;
    case Glyph::PersonsMerge:
    case Glyph::PersonsSearch:
      DrawPerson(p, {4.5, 2}, 0.85, c);
      DrawPerson(p, {11.5, 2}, 0.85, c.lighter(120));
      if (spec.glyph == Glyph::PersonsMerge) {
        p.setPen(QPen(QColor(0xD0, 0x60, 0x20), 1.5));
        p.drawLine(QPointF(5, 14), QPointF(8, 15));
        p.drawLine(QPointF(11, 14), QPointF(8, 15));
      } else {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.3));
        p.setBrush(QColor(0xC0, 0xE0, 0xFF, 180));
        p.drawEllipse(QRectF(8, 8, 5, 5));
        p.drawLine(QPointF(12.5, 12.5), QPointF(15, 15));
      }
      break;
    case Glyph::Place: {
      QPainterPath pin;
      pin.moveTo(8, 15);
      pin.cubicTo(2, 8, 3, 1, 8, 1);
      pin.cubicTo(13, 1, 14, 8, 8, 15);
      p.setBrush(c);
      p.drawPath(pin);
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(6, 4, 4, 4));
      break;
    }
    case Glyph::Sources:
      for (int i = 0; i < 3; ++i) DrawBox(p, QRectF(2 + i * 4, 2, 3.5, 12), c.lighter(100 + 25 * i));
      break;
    case Glyph::Note:
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{2, 2}, {14, 2}, {14, 11}, {11, 14}, {2, 14}}));
      p.setPen(QPen(c.darker(200), 0.8));
      for (int y = 5; y <= 11; y += 3) p.drawLine(QPointF(4, y), QPointF(12, y));
      break;
    case Glyph::Media:
      p.setBrush(QColor(0xE8, 0xF4, 0xFF));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      p.setBrush(QColor(0x40, 0xA0, 0x40));
      p.drawPolygon(QPolygonF({{2, 13}, {6, 7}, {9, 11}, {11, 9}, {14, 13}}));
      p.setBrush(QColor(0xF0, 0xC0, 0x30));
      p.drawEllipse(QRectF(10, 4, 3, 3));
      break;
    case Glyph::Preferences: {
      p.setBrush(c);
      QPainterPath gear;
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(8, 8);
        p.rotate(i * 45);
        p.drawRect(QRectF(-1.3, -7, 2.6, 3));
        p.restore();
      }
      p.drawEllipse(QRectF(3, 3, 10, 10));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(6, 6, 4, 4));
      break;
    }
    case Glyph::Exit:
      p.setBrush(c);
      p.drawRect(QRectF(2, 1.5, 8, 13));
      p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 1.8));
      p.drawLine(QPointF(7, 8), QPointF(15, 8));
      p.drawLine(QPointF(12, 5), QPointF(15, 8));
      p.drawLine(QPointF(12, 11), QPointF(15, 8));
      break;
    case Glyph::Tree:
    case Glyph::TreeDown:
    case Glyph::TreeBoth:
    case Glyph::Pedigree: {
      p.setBrush(c.lighter(150));
      const bool down = spec.glyph == Glyph::TreeDown;
      const QRectF top(5.5, 1, 5, 4), left(1, 11, 5, 4), right(10, 11, 5, 4);
      if (down) {
        DrawBox(p, top, c);
        DrawBox(p, left, c.lighter(150));
        DrawBox(p, right, c.lighter(150));
      } else {
        DrawBox(p, QRectF(5.5, 11, 5, 4), c);
        DrawBox(p, QRectF(1, 1, 5, 4), c.lighter(150));
        DrawBox(p, QRectF(10, 1, 5, 4), c.lighter(150));
      }
      p.setPen(QPen(c.darker(160), 0.9));
      if (down) {
        DrawConnector(p, {8, 5}, {3.5, 11});
        DrawConnector(p, {8, 5}, {12.5, 11});
      } else {
        DrawConnector(p, {3.5, 5}, {8, 11});
        DrawConnector(p, {12.5, 5}, {8, 11});
      }
      if (spec.glyph == Glyph::TreeBoth) DrawBadge(p, true, c.darker(130));
      if (spec.glyph == Glyph::Pedigree) DrawLetter(p, 'P', QRectF(9, 8, 7, 8), c.darker(200));
      break;
    }
    case Glyph::Family:
      DrawPerson(p, {4, 1}, 0.75, QColor(0x40, 0x60, 0xB0));
      DrawPerson(p, {12, 1}, 0.75, QColor(0xB0, 0x40, 0x60));
      DrawPerson(p, {8, 7}, 0.6, c);
      break;
    case Glyph::Relatives:
      DrawPerson(p, {3.5, 1}, 0.6, c);
      DrawPerson(p, {8, 1}, 0.6, c.lighter(130));
      DrawPerson(p, {12.5, 1}, 0.6, c);
      DrawPerson(p, {5.5, 8}, 0.6, c.lighter(130));
      DrawPerson(p, {10.5, 8}, 0.6, c);
      break;
    case Glyph::List:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 11, 13));
      p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.8));
      for (int y = 4; y <= 12; y += 2) p.drawLine(QPointF(3, y), QPointF(10, y));
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawRoundedRect(QRectF(8, 8, 8, 8), 1.5, 1.5);
      if (spec.letter) DrawLetter(p, spec.letter, QRectF(8, 8, 8, 8), Qt::white);
      break;
    case Glyph::Book:
      p.setBrush(c);
      p.drawRect(QRectF(3, 1.5, 10, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(5, 4, 6, 3));
      break;
    case Glyph::Map:
      p.setBrush(QColor(0xE8, 0xE0, 0xB0));
      p.drawPolygon(QPolygonF({{1, 3}, {5.5, 1.5}, {10.5, 3}, {15, 1.5}, {15, 13}, {10.5, 14.5}, {5.5, 13}, {1, 14.5}}));
      p.setPen(QPen(c, 1.2));
      p.drawLine(QPointF(5.5, 1.5), QPointF(5.5, 13));
      p.drawLine(QPointF(10.5, 3), QPointF(10.5, 14.5));
      break;
    case Glyph::Tasks:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2, 1.5, 12, 13));
      p.setPen(QPen(c, 1.6));
      for (double y = 5; y <= 12; y += 3.5) {
        p.drawLine(QPointF(3.5, y), QPointF(5, y + 1.5));
        p.drawLine(QPointF(5, y + 1.5), QPointF(7, y - 1));
      }
      p.setPen(QPen(QColor(0x90, 0x90, 0x90), 0.8));
      for (double y = 5; y <= 12; y += 3.5) p.drawLine(QPointF(8.5, y + 0.5), QPointF(12.5, y + 0.5));
      break;
    case Glyph::Characters:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      DrawLetter(p, 'a', QRectF(1, 1, 7, 7), c);
      DrawLetter(p, 'z', QRectF(8, 8, 7, 7), c);
      break;
    case Glyph::Help:
      p.setBrush(c);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      DrawLetter(p, '?', QRectF(1.5, 1.5, 13, 13), Qt::white);
      break;
    case Glyph::TaskState:
      p.setBrush(c);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      if (spec.letter == 'v') {
        p.drawPolyline(QPolygonF({{4.5, 8}, {7, 10.5}, {11.5, 5.5}}));  // a check mark
      } else if (spec.letter == 'd') {
        p.drawPolyline(QPolygonF({{5, 6.5}, {8, 9.5}, {11, 6.5}}));  // pointing down
      } else if (spec.letter == 'o') {
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
      } else {
        DrawLetter(p, spec.letter, QRectF(1.5, 1.5, 13, 13), Qt::white);
      }
      break;
    case Glyph::Globe:
      p.setBrush(c.lighter(160));
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(5, 1.5, 6, 13));
      p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
      break;
    case Glyph::Download:
    case Glyph::Install:
      if (spec.glyph == Glyph::Install) {
        p.setBrush(QColor(0xC0, 0xC0, 0xC8));
        p.drawRect(QRectF(1.5, 10, 13, 4.5));
      }
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{6, 1}, {10, 1}, {10, 6}, {13, 6}, {8, 11}, {3, 6}, {6, 6}}));
      if (spec.glyph == Glyph::Download) {
        p.setPen(QPen(c.darker(150), 1.5));
        p.drawLine(QPointF(2, 14), QPointF(14, 14));
      }
      break;
    case Glyph::Export:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 9, 13));
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{7, 6}, {11, 6}, {11, 3}, {15.5, 8}, {11, 13}, {11, 10}, {7, 10}}));
      break;
    case Glyph::Merge:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 9, 13));
      DrawBadge(p, true, c);
      break;
    case Glyph::Report:
      p.setBrush(QColor(0xF8, 0xE0, 0x40));
      p.drawPolygon(QPolygonF({{8, 1.5}, {15, 14.5}, {1, 14.5}}));
      DrawLetter(p, '!', QRectF(4, 5, 8, 9), QColor(0x40, 0x20, 0x00));
      break;
    case Glyph::Status:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawRect(QRectF(3, 9, 2.5, 4.5));
      p.drawRect(QRectF(6.8, 5, 2.5, 8.5));
      p.drawRect(QRectF(10.5, 7, 2.5, 6.5));
      break;
    case Glyph::Submitter:
      DrawPerson(p, {6, 2}, 1.0, c);
      p.setPen(QPen(QColor(0x30, 0x30, 0x30), 0.9));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(10, 8, 5.5, 7));
      break;
    case Glyph::Index:
      p.setBrush(QColor(0xF0, 0xE8, 0xD0));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      DrawLetter(p, spec.letter ? spec.letter : 'I', QRectF(1.5, 2.5, 13, 11), c);
      break;
    case Glyph::Islands:
      p.setBrush(QColor(0x80, 0xC0, 0xF0));
      p.drawRect(QRectF(1, 1, 14, 14));
      p.setBrush(c);
      p.drawEllipse(QRectF(2.5, 3, 6, 4));
      p.drawEllipse(QRectF(8, 9, 6, 4.5));
      break;
    case Glyph::Welcome:
      p.setBrush(c);
      p.drawEllipse(QRectF(4, 4, 8, 8));
      p.setPen(QPen(c, 1.4));
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(8, 8);
        p.rotate(i * 45);
        p.drawLine(QPointF(0, -5.5), QPointF(0, -7.5));
        p.restore();
      }
      break;
    case Glyph::Plus:
    case Glyph::Minus:
      p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(3, 8), QPointF(13, 8));
      if (spec.glyph == Glyph::Plus) p.drawLine(QPointF(8, 3), QPointF(8, 13));
      break;
    case Glyph::Pen:
      p.setPen(QPen(c, 3, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(4, 12), QPointF(13, 3));
      p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
      p.drawLine(QPointF(2, 14), QPointF(4, 12));
      break;
    case Glyph::Search:
      p.setPen(QPen(c, 1.8));
      p.setBrush(QColor(0xC0, 0xE0, 0xFF));
      p.drawEllipse(QRectF(2, 2, 8, 8));
      p.setPen(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
      break;
    case Glyph::Arrow:
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{3, 6}, {9, 6}, {9, 3}, {14, 8}, {9, 13}, {9, 10}, {3, 10}}));
      break;
  }
}

QPixmap Render(const TImageSpec& spec, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 16.0, size / 16.0);
  DrawGlyph(painter, spec);
  return pixmap;
}

QIcon IconOf(const std::vector<QIcon>& list, int number) {
  if (number < 0 || number >= static_cast<int>(list.size())) return {};
  return list[static_cast<std::size_t>(number)];
}

// A cursor: an arrow pointing in a direction, or a hand.
QCursor DrawCursor(int kind) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::white);
  QPoint hotSpot(0, 0);
  if (kind <= 3) {
    // HAND, HAND2: an open hand; FINGER: a pointing finger.
    if (kind == 3) {
      p.drawRoundedRect(QRectF(7, 1, 5, 14), 2.5, 2.5);
      hotSpot = QPoint(9, 1);
    } else {
      for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(4 + i * 4.5, kind == 1 ? 3 : 6, 4, 11), 2, 2);
      hotSpot = QPoint(12, 12);
    }
    p.drawRoundedRect(QRectF(3, 11, 18, 12), 4, 4);
  } else {
    p.save();
    p.translate(16, 16);
    // PFEIL and PFEILA point up, PFEILR right, PFEILL left.
    const int turn = kind == 6 ? 90 : kind == 7 ? -90 : 0;
    p.rotate(turn);
    p.setBrush(kind == 5 ? QColor(0xFF, 0xE0, 0x60) : QColor(Qt::white));
    p.drawPolygon(QPolygonF({{0, -14}, {9, -4}, {3, -4}, {3, 12}, {-3, 12}, {-3, -4}, {-9, -4}}));
    p.restore();
    hotSpot = kind == 6 ? QPoint(30, 16) : kind == 7 ? QPoint(2, 16) : QPoint(16, 2);
  }
  return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}

}  // namespace

QIcon TImageLists::MenuIcon(int number) const { return IconOf(MenuImages, number); }
QIcon TImageLists::ButtonIcon(int number) const { return IconOf(ButtonImages, number); }

QPixmap DrawImage(int number, int size, bool* ownPicture) {
  auto found = Specs().find(number);
  if (ownPicture) *ownPicture = found != Specs().end();
  return Render(found != Specs().end() ? found->second : TImageSpec{Glyph::Placeholder, QColor()}, size);
}

QPixmap DisabledImage(const QPixmap& picture) {
  QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grey = 128 + qGray(line[x]) / 3;
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
    }
  }
  return QPixmap::fromImage(image);
}

QImage TImageLists::Glyph(int number) const {
  return MakeGlyphBitmap(number, {&MenuImages, 16}, {{&MenuImagesDeactivated, 16}});
}

QIcon GlyphStripIcon(const QImage& strip, int count) {
  if (strip.isNull() || count <= 0) return {};
  const int cell = strip.width() / count;
  QIcon icon(QPixmap::fromImage(strip.copy(0, 0, cell, strip.height())));
  if (count > 1) icon.addPixmap(QPixmap::fromImage(strip.copy(cell, 0, cell, strip.height())), QIcon::Disabled);
  return icon;
}

void LoadImages(TImageLists& images, bool largeIcons) {
  images.buttonSize = largeIcons ? 24 : 16;
  auto fill = [](std::vector<QIcon>& active, std::vector<QIcon>& inactive, int size) {
    active.assign(ImageCount, QIcon());
    inactive.assign(ImageCount, QIcon());
    for (int i = 0; i < ImageCount; ++i) {
      const QPixmap picture = DrawImage(i, size);
      const QPixmap disabled = DisabledImage(picture);
      QIcon icon(picture);
      icon.addPixmap(disabled, QIcon::Disabled);
      active[static_cast<std::size_t>(i)] = icon;
      inactive[static_cast<std::size_t>(i)] = QIcon(disabled);
    }
  };
  fill(images.ButtonImages, images.ButtonImagesDeactivated, images.buttonSize);
  fill(images.MenuImages, images.MenuImagesDeactivated, 16);
  // Media kinds: 0 picture, 1 sound, 2 other document, 3 video, 4 web address.
  const TImageSpec mediaKinds[] = {{Glyph::Media, QColor(0x50, 0x90, 0xD0)},
                                   {Glyph::Note, QColor(0xB0, 0xD0, 0xF0)},
                                   {Glyph::Page, QColor(0xF8, 0xF8, 0xF0)},
                                   {Glyph::Media, QColor(0x90, 0x50, 0xD0)},
                                   {Glyph::Globe, QColor(0x30, 0x70, 0xC0)}};
  images.SmallImages.clear();
  images.LargeImages.clear();
  for (const TImageSpec& spec : mediaKinds) {
    images.SmallImages.emplace_back(Render(spec, 16));
    images.LargeImages.emplace_back(Render(spec, 32));
  }
  images.Male = Render({Glyph::Person, QColor(0x40, 0x60, 0xC0)}, 16);
  images.Female = Render({Glyph::Person, QColor(0xC0, 0x40, 0x70)}, 16);
  images.UnknownSex = Render({Glyph::Person, QColor(0x90, 0x90, 0x90)}, 16);
  // The template glyphs are made as the speed buttons' strips are.
  images.AddDummy = GlyphStripIcon(images.Glyph(16), 2);
  images.DeleteDummy = GlyphStripIcon(images.Glyph(17), 2);
  images.EditDummy = GlyphStripIcon(images.Glyph(20), 2);
  images.SearchDummy = GlyphStripIcon(images.Glyph(85), 2);
  images.DummyGotoPerson = GlyphStripIcon(images.Glyph(11), 2);
  const QPixmap arrow = Render({Glyph::Arrow, QColor(0x30, 0x70, 0xC0)}, 16);
  images.ArrowDummy = QIcon(arrow);
  images.ArrowDummy.addPixmap(DisabledImage(arrow), QIcon::Disabled);
}

std::array<QCursor, CursorCount + 1>& ProgramCursors() {
  static std::array<QCursor, CursorCount + 1> cursors;
  return cursors;
}

void LoadCursors() {
  auto& cursors = ProgramCursors();
  cursors[0] = QCursor(Qt::ArrowCursor);
  for (int i = 1; i <= CursorCount; ++i) cursors[static_cast<std::size_t>(i)] = DrawCursor(i);
}

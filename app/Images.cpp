/*
 * Paints the program's icons and cursors with QPainter instead of loading picture files. An image
 * number leads through the Specs table to a glyph and a colour, which Render draws at the wanted
 * pixel size; DisabledImage derives the greyed look from the result. LoadImages fills lists whose
 * index is the image number, drawing at once or on first use, and then makes the single icons,
 * some of which read the filled menu list. Numbers without a picture are reported through
 * NoteLookupMiss. Pixmaps and cursors need a running QGuiApplication, so loading has to wait for
 * one.
 */
#include "app/Images.h"

#include "app/DeferredIcons.h"
#include "app/controls/KorpSpeedButton.h"
#include "model/LookupMisses.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

// The shapes that DrawGlyph can draw. Several image numbers share a shape and differ by colour or
// letter, and some shapes are variants drawn by one case, such as Disk and DiskPen. A new value
// needs its own case in DrawGlyph, or its picture stays empty.
enum class Glyph {
  Page, Folder, Disk, DiskPen, Person, PersonPlus, PersonPen, PersonMinus, PersonsMerge,
  PersonsSearch, Place, Sources, Note, Media, Preferences, Exit, Tree, TreeDown, TreeBoth, Family,
  Relatives, Pedigree, List, Book, Map, Tasks, Characters, Help, Globe, Download, Install, Export,
  Merge, Report, Status, Submitter, Index, Islands, Welcome, Plus, Minus, Pen, Search, Arrow, GotoPerson,
  TaskState, SelectPerson, Calendar, Star, Marked, Separator, Field, Group, OpenGroup, LineBreak, UserText,
  Number, Repository, Grid, MediaCheck, Computer, Network, Stick, Scanner, FileMedia, WebLink, Chain, Mail,
  Palette, Toolbar, Question, Preview, Slides, Temple,
};

// The recipe for one picture. The letter, 0 for none, is either printed, as on List and Index, or
// picks a variant, as 'c' does for GotoPerson and '<' for Calendar. The base is an image number in
// the same table, and -1 names no picture.
struct TImageSpec {
  Glyph glyph;
  QColor colour;
  char letter = 0;
  int base = -1;  // Glyph::Marked: the picture that gets the mark
};

// The pictures of the image numbers that the main window's actions and the shared glyphs use.
const std::map<int, TImageSpec>& Specs() {
  // Built on the first call and shared from then on. The numbers have gaps (18 and 23 to 37, for
  // instance), and a gap means that there is no picture. LoadImages walks the numbers below
  // ImageCount, so an entry from there on would not reach the icon lists.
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
      // Select and go to father and mother, go to partner and child.
      {9, {Glyph::SelectPerson, QColor(0x30, 0x70, 0xB0)}},
      {10, {Glyph::SelectPerson, QColor(0xC0, 0x60, 0x30)}},
      {11, {Glyph::GotoPerson, QColor(0x40, 0x80, 0x40)}},
      {12, {Glyph::GotoPerson, QColor(0x30, 0x70, 0xB0)}},
      {13, {Glyph::GotoPerson, QColor(0xC0, 0x60, 0x30)}},
      {14, {Glyph::GotoPerson, QColor(0x90, 0x50, 0x70)}},
      {15, {Glyph::GotoPerson, QColor(0x40, 0x90, 0x40), 'c'}},
      {16, {Glyph::Plus, QColor(0x30, 0xA0, 0x30)}},
      {17, {Glyph::Minus, QColor(0xC0, 0x30, 0x30)}},
      {19, {Glyph::Calendar, QColor(0xC0, 0x40, 0x30)}},
      {20, {Glyph::Pen, QColor(0x90, 0x60, 0x20)}},
      {21, {Glyph::Star, QColor(0xF0, 0xB0, 0x20)}},
      {22, {Glyph::Exit, QColor(0x90, 0x50, 0x30)}},
      {38, {Glyph::Person, QColor(0x30, 0x70, 0xB0)}},
      {39, {Glyph::Person, QColor(0xC0, 0x60, 0x30)}},
      {40, {Glyph::PersonMinus, QColor(0x40, 0x80, 0x40)}},
      {41, {Glyph::PersonsMerge, QColor(0x40, 0x80, 0x40)}},
      {42, {Glyph::PersonsSearch, QColor(0x40, 0x80, 0x40)}},
      {43, {Glyph::Sources, QColor(0x80, 0x50, 0x30)}},
      // Tab pictures of a page that holds entries: notes, media, citations, witnesses.
      {49, {Glyph::Marked, QColor(0xF0, 0xB0, 0x20), 0, 3}},
      {50, {Glyph::Marked, QColor(0xF0, 0xB0, 0x20), 0, 4}},
      {51, {Glyph::Marked, QColor(0xF0, 0xB0, 0x20), 0, 43}},
      {52, {Glyph::Marked, QColor(0xF0, 0xB0, 0x20), 0, 38}},
      {54, {Glyph::Tasks, QColor(0x30, 0x80, 0x90)}},
      {60, {Glyph::Map, QColor(0x40, 0x90, 0xC0)}},
      {62, {Glyph::DiskPen, QColor(0x30, 0x60, 0xB0)}},
      {63, {Glyph::Separator, QColor(0x80, 0x80, 0x80)}},
      {65, {Glyph::List, QColor(0x30, 0x70, 0x30), 'A'}},
      {66, {Glyph::List, QColor(0x30, 0x50, 0x90), 'D'}},
      {68, {Glyph::List, QColor(0x60, 0x60, 0x60), 'P'}},
      {69, {Glyph::Book, QColor(0x80, 0x40, 0x40)}},
      {70, {Glyph::List, QColor(0x90, 0x40, 0x70), 'F'}},
      {71, {Glyph::Characters, QColor(0x40, 0x40, 0x40)}},
      // The content editor's field tree: field, group, open group, line break, own text,
      // picture, number.
      {72, {Glyph::Field, QColor(0x30, 0x60, 0xA0)}},
      {73, {Glyph::Group, QColor(0xE8, 0xC0, 0x50)}},
      {74, {Glyph::OpenGroup, QColor(0xE8, 0xC0, 0x50)}},
      {75, {Glyph::LineBreak, QColor(0x30, 0x70, 0x30)}},
      {76, {Glyph::UserText, QColor(0x90, 0x60, 0x20)}},
      {77, {Glyph::Media, QColor(0x50, 0x90, 0xD0)}},
      {78, {Glyph::Number, QColor(0x60, 0x40, 0x90)}},
      {80, {Glyph::Help, QColor(0x30, 0x60, 0xC0)}},
      {84, {Glyph::Repository, QColor(0xC8, 0xB8, 0x98)}},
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
      {120, {Glyph::Grid, QColor(0x30, 0x70, 0xC0)}},
      {125, {Glyph::TaskState, QColor(0x30, 0xA0, 0x40), 'v'}},
      {126, {Glyph::TaskState, QColor(0x50, 0x80, 0xC0), 'd'}},
      {127, {Glyph::TaskState, QColor(0xD0, 0xA0, 0x30), 'o'}},
      {128, {Glyph::TaskState, QColor(0xD0, 0x30, 0x30), '!'}},
      {129, {Glyph::Calendar, QColor(0x30, 0x90, 0x40), '<'}},
      {130, {Glyph::Calendar, QColor(0x30, 0x60, 0xB0), '>'}},
      {140, {Glyph::Install, QColor(0x30, 0x70, 0xB0)}},
      {144, {Glyph::MediaCheck, QColor(0x30, 0xA0, 0x40)}},
      // The installer's ways: standard, network, install, hands-off (a removable drive).
      {145, {Glyph::Computer, QColor(0x50, 0x70, 0xA0)}},
      {146, {Glyph::Network, QColor(0x50, 0x70, 0xA0)}},
      {148, {Glyph::Install, QColor(0x30, 0x90, 0x40)}},
      {150, {Glyph::Stick, QColor(0x30, 0x60, 0xB0)}},
      // The media add wizard's sources: scanner, file, web address; 192 a link only.
      {151, {Glyph::Scanner, QColor(0x70, 0x70, 0x80)}},
      {152, {Glyph::FileMedia, QColor(0xE8, 0xC0, 0x50)}},
      {153, {Glyph::WebLink, QColor(0x30, 0x70, 0xC0)}},
      // The export wizard's ways: to a removable drive, by e-mail; 157 a plain choice.
      {155, {Glyph::Stick, QColor(0x30, 0x90, 0x40)}},
      {156, {Glyph::Mail, QColor(0xF0, 0xF0, 0xE0)}},
      {157, {Glyph::Arrow, QColor(0x30, 0x90, 0x40)}},
      {192, {Glyph::Chain, QColor(0x60, 0x60, 0x70)}},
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
      // Pages of the preferences: appearance, toolbars, confirmations, preview, slide show,
      // temples.
      {210, {Glyph::Palette, QColor(0xE8, 0xD0, 0xA0)}},
      {211, {Glyph::Toolbar, QColor(0x50, 0x70, 0xA0)}},
      {212, {Glyph::Question, QColor(0x30, 0x80, 0x90)}},
      {213, {Glyph::Preview, QColor(0x50, 0x50, 0x50)}},
      {214, {Glyph::Slides, QColor(0x50, 0x90, 0xD0)}},
      {215, {Glyph::Temple, QColor(0xD8, 0xD0, 0xC0)}},
  };
  return specs;
}

// Drawing on a 16-unit grid.
void DrawPerson(QPainter& p, QPointF at, double scale, const QColor& colour) {
  // The point is the middle of the top of the head. At scale 1 the figure is 8 units wide and 11
  // high: the head takes the first 4.4 units, and the shoulders begin at 5. At (7, 2) with scale
  // 1.1 it reaches down to 2 + 12.1 = 14.1, still inside the grid.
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
  // Goes down to half the height, across, and down again. From (8, 5) to (3.5, 11) the bend lies
  // at y = 8, so two connectors from one box share their first piece.
  p.drawLine(a, QPointF(a.x(), (a.y() + b.y()) / 2));
  p.drawLine(QPointF(a.x(), (a.y() + b.y()) / 2), QPointF(b.x(), (a.y() + b.y()) / 2));
  p.drawLine(QPointF(b.x(), (a.y() + b.y()) / 2), b);
}

void DrawBadge(QPainter& p, bool plus, const QColor& colour) {
  // The disc fills the lower right corner, from 9 to 16, around the centre (12.5, 12.5), with the
  // caller's pen as its outline. The pen is white afterwards, so a caller that goes on drawing
  // must set its own.
  p.setBrush(colour);
  p.drawEllipse(QRectF(9, 9, 7, 7));
  p.setPen(QPen(Qt::white, 1.4));
  p.drawLine(QPointF(10.5, 12.5), QPointF(14.5, 12.5));
  if (plus) p.drawLine(QPointF(12.5, 10.5), QPointF(12.5, 14.5));
}

void DrawLetter(QPainter& p, char letter, QRectF area, const QColor& colour) {
  QFont font = p.font();
  // The size is in grid units, because the painter is scaled: 8 is half the height of the picture,
  // whether that is 16 or 32 pixels. Font and pen stay changed after the call.
  font.setPixelSize(8);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(area, Qt::AlignCenter, QString(QChar::fromLatin1(letter)));
}

void DrawArrowHead(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  // The unit vector along the line; the lower limit of 0.01 avoids a division by zero when both
  // points are the same. The head's two strokes run 2.5 units back and 2 to either side: an arrow
  // from (15, 10.5) to (8.5, 10.5) gets strokes ending at (11, 8.5) and (11, 12.5).
  const QPointF d = (to - from) / std::max(0.01, std::hypot((to - from).x(), (to - from).y()));
  const QPointF n(-d.y(), d.x());
  p.drawLine(to, to - 2.5 * d + 2 * n);
  p.drawLine(to, to - 2.5 * d - 2 * n);
}


void DrawGlyph(QPainter& p, const TImageSpec& spec) {
  // Expects a painter scaled so that the picture measures 16 by 16 units. The cases start with a
  // thin outline pen in a darker shade of the colour, and change pen and brush freely without
  // restoring them. Code that draws on top of a finished glyph therefore has to set both again.
  const QColor c = spec.colour;
  const QPen outline(c.darker(180), 0.9);
  p.setPen(outline);
  switch (spec.glyph) {
    case Glyph::Page: {
      QPolygonF page({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}});
      p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.9));
      p.setBrush(c);
      p.drawPolygon(page);
      p.drawPolyline(QPolygonF({{10, 1}, {10, 4}, {13, 4}}));
      break;
    }
    case Glyph::Folder:
      // The tab is painted first and in a darker shade, so that the body covers its lower edge.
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
      // The pen stroke goes on last, over the finished disk.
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
      // The letter 'c' gives a smaller figure set lower, for going to a child. The other pictures
      // of this group use the larger one, and the signs below are painted over its lower right
      // part.
      if (spec.letter == 'c') DrawPerson(p, {6, 5}, 0.8, c);
      else DrawPerson(p, {7, 2}, 1.1, c);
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
        // An alpha of 180 lets the second person show through the lens.
        p.setBrush(QColor(0xC0, 0xE0, 0xFF, 180));
        p.drawEllipse(QRectF(8, 8, 5, 5));
        p.drawLine(QPointF(12.5, 12.5), QPointF(15, 15));
      }
      break;
    case Glyph::Place: {
      QPainterPath pin;
      // Both curves start or end at the tip (8, 15) and at the top (8, 1), with mirrored control
      // points, which makes the pin symmetrical.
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
      // Three book spines at x = 2, 6 and 10. The factors 100, 125 and 150 leave the first in the
      // plain colour and make the next two lighter.
      for (int i = 0; i < 3; ++i) DrawBox(p, QRectF(2 + i * 4, 2, 3.5, 12), c.lighter(100 + 25 * i));
      break;
    case Glyph::Note:
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{2, 2}, {14, 2}, {14, 11}, {11, 14}, {2, 14}}));
      p.setPen(QPen(c.darker(200), 0.8));
      for (int y = 5; y <= 11; y += 3) p.drawLine(QPointF(4, y), QPointF(12, y));
      break;
    case Glyph::Media:
      // The areas have fixed colours. The colour of the spec shows just in the outline, so two
      // media pictures of different colours differ there alone.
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
        // Saving and restoring keeps the turns from adding up: each tooth is turned by its own
        // multiple of 45 degrees around the centre (8, 8). The teeth reach from 7 to 4 units from
        // the centre, and the disc of radius 5 drawn next covers their inner ends.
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
      // The picture for descendants has one box above two; the other three pictures of this group
      // have two boxes above one. The box in the full colour is the single one in both layouts.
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
        // The ends are the middles of the box edges: (8, 5) is the bottom of the upper box, and
        // 3.5 and 12.5 are the centres of the two lower ones. The layout below mirrors this.
        DrawConnector(p, {8, 5}, {3.5, 11});
        DrawConnector(p, {8, 5}, {12.5, 11});
      } else {
        DrawConnector(p, {3.5, 5}, {8, 11});
        DrawConnector(p, {12.5, 5}, {8, 11});
      }
      // Comes after the connectors because the badge has to cover the lower right corner.
      if (spec.glyph == Glyph::TreeBoth) DrawBadge(p, true, c.darker(130));
      if (spec.glyph == Glyph::Pedigree) DrawLetter(p, 'P', QRectF(9, 8, 7, 8), c.darker(200));
      break;
    }
    case Glyph::Family:
      DrawPerson(p, {4, 1}, 0.75, QColor(0x40, 0x60, 0xB0));
      DrawPerson(p, {12, 1}, 0.75, QColor(0xB0, 0x40, 0x60));
      // The child is painted last and smaller, so it lies in front of the parents. The parents'
      // colours are fixed; the spec's colour is the child's.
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
      // Five lines of text at y = 4 to 12. The coloured tile drawn next starts at (8, 8) and hides
      // the right ends of the last three.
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
      // Three rows at y = 5, 8.5 and 12, each with a check mark of two strokes. The grey lines
      // that stand for text follow in a loop of their own with the same steps, so the pen is
      // changed once and not in each row.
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
      // The letters v, d and o are codes for shapes drawn by hand. Another letter is printed as it
      // is, as the '!' of high priority.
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
      // The tray of the install picture must be painted before the arrow, whose tip at y = 11
      // reaches over the tray's top edge at y = 10. The download picture has a line below the
      // arrow instead.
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
      // Three bars of different heights that stand on one base line: each top plus its height
      // gives 13.5.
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
      // A spec without a letter gets an 'I', as the letter 0 could not be printed.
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
        // A ray from 5.5 to 7.5 units above the centre, turned in steps of 45 degrees. The disc
        // has a radius of 4, which leaves a gap of 1.5 between disc and rays.
        p.drawLine(QPointF(0, -5.5), QPointF(0, -7.5));
        p.restore();
      }
      break;
    case Glyph::Plus:
    case Glyph::Minus:
      p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(3, 8), QPointF(13, 8));
      // The plus is the minus with one more stroke.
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

    case Glyph::SelectPerson:
      DrawPerson(p, {6, 2}, 1.0, c);
      p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.3));
      // The lens is slightly transparent, so the person behind it stays visible.
      p.setBrush(QColor(0xC0, 0xE0, 0xFF, 200));
      p.drawEllipse(QRectF(8.5, 7.5, 5, 5));
      p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.8, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(13, 12), QPointF(15, 14.5));
      break;
    case Glyph::Calendar:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 2.5, 13, 12));
      p.setBrush(c);
      p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
      p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4.5, 1), QPointF(4.5, 4));
      p.drawLine(QPointF(11.5, 1), QPointF(11.5, 4));
      if (spec.letter == '<' || spec.letter == '>') {
        // Age to date (an arrow into the calendar) and date to age (out of it).
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), 0.8));
        // Two column lines, at x = 3.5 and 6; the next step, 8.5, fails the test. They leave the
        // right side free for the arrow.
        for (double x = 3.5; x < 8; x += 2.5) p.drawLine(QPointF(x, 8), QPointF(x, 13));
        const QColor arrow = c.darker(130);
        if (spec.letter == '<') DrawArrowHead(p, {15, 10.5}, {8.5, 10.5}, arrow);
        else DrawArrowHead(p, {8.5, 10.5}, {15, 10.5}, arrow);
      } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x70, 0x70, 0x70));
        // Twelve day marks in three rows of four. The last one starts at (11.1, 11.9) and ends at
        // (12.7, 13.3), inside the frame that ends at 14.5.
        for (int row = 0; row < 3; ++row)
          for (int col = 0; col < 4; ++col) p.drawRect(QRectF(3 + col * 2.7, 7.3 + row * 2.3, 1.6, 1.4));
      }
      break;
    case Glyph::Star: {
      QPolygonF star;
      for (int i = 0; i < 10; ++i) {
        // The ten corners alternate between the outer radius 7 and the inner radius 3, at steps of
        // 36 degrees. The first angle, -90 degrees, points straight up, as y grows downwards:
        // corner 0 is (8, 1.5). The centre lies at 8.5 because a five-pointed star reaches less
        // far down than up.
        const double r = i % 2 ? 3 : 7;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
      }
      p.setBrush(c);
      p.drawPolygon(star);
      break;
    }
    case Glyph::Marked: {
      // Looks the base picture up by its number. One that is itself marked is not drawn, which
      // stops an entry that names itself from recursing without end. With no usable base, the star
      // stands alone.
      auto found = Specs().find(spec.base);
      if (found != Specs().end() && found->second.glyph != Glyph::Marked) {
        // Drawing the base changes pen, brush and font; the restore keeps that away from the star.
        p.save();
        DrawGlyph(p, found->second);
        p.restore();
      }
      // The mark: a small star at the top right.
      QPolygonF star;
      for (int i = 0; i < 10; ++i) {
        // A small version of the star above, around (12, 4). With the outer radius 3.8 its top is
        // at y = 0.2, just inside the picture.
        const double r = i % 2 ? 1.6 : 3.8;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(12 + r * std::cos(a), 4 + r * std::sin(a));
      }
      p.setPen(QPen(c.darker(170), 0.8));
      p.setBrush(c);
      p.drawPolygon(star);
      break;
    }
    case Glyph::Separator:
      // A dark line with a white one beside it looks like a groove. Both are 1 unit wide and
      // centred on a half, so at 16 pixels each fills exactly one pixel column.
      p.setPen(QPen(c, 1));
      p.drawLine(QPointF(7.5, 1.5), QPointF(7.5, 14.5));
      p.setPen(QPen(Qt::white, 1));
      p.drawLine(QPointF(8.5, 1.5), QPointF(8.5, 14.5));
      break;
    case Glyph::Field:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 4.5, 13, 7));
      p.setPen(QPen(c, 1.2));
      p.drawLine(QPointF(3.5, 6.5), QPointF(3.5, 9.5));
      p.setPen(QPen(QColor(0x90, 0x90, 0x90), 0.8));
      p.drawLine(QPointF(5.5, 8), QPointF(12.5, 8));
      break;
    case Glyph::Group:
    case Glyph::OpenGroup:
      p.setBrush(c.darker(115));
      p.drawRect(QRectF(1, 3, 6, 3));
      p.setBrush(c);
      if (spec.glyph == Glyph::Group) {
        p.drawRect(QRectF(1, 5, 14, 9));
      } else {
        // The back of the open folder is narrower than the closed one's body, to make room for the
        // slanted front, which reaches to x = 15.5.
        p.drawRect(QRectF(1, 5, 12, 9));
        p.setBrush(c.lighter(120));
        p.drawPolygon(QPolygonF({{3.5, 8}, {15.5, 8}, {13, 14}, {1, 14}}));
      }
      break;
    case Glyph::LineBreak:
      p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      // The shape of a return arrow: down the right side, then left, with the head's two strokes
      // at the left end.
      p.drawPolyline(QPolygonF({{13, 2.5}, {13, 10}, {3.5, 10}}));
      p.drawLine(QPointF(3.5, 10), QPointF(6.5, 7));
      p.drawLine(QPointF(3.5, 10), QPointF(6.5, 13));
      break;
    case Glyph::UserText:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 2.5, 10, 11));
      DrawLetter(p, 'T', QRectF(1.5, 2.5, 10, 11), QColor(0x30, 0x30, 0x30));
      p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(9, 14), QPointF(15, 8));
      break;
    case Glyph::Number:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      DrawLetter(p, '#', QRectF(1.5, 2.5, 13, 11), c);
      break;
    case Glyph::Repository:
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{8, 1}, {15, 5}, {1, 5}}));
      p.drawRect(QRectF(1.5, 13, 13, 2));
      p.setBrush(c.lighter(115));
      // Four columns, 3.2 apart and starting at x = 2.5; the last one ends at 13.9, within the
      // base that runs to 14.5.
      for (int i = 0; i < 4; ++i) p.drawRect(QRectF(2.5 + i * 3.2, 6, 1.8, 6.5));
      break;
    case Glyph::Grid:
      p.setBrush(c.lighter(170));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(c, 0.9));
      // Lines at 4.75, 8 and 11.25 in both directions cut the square of 13 units into four by four
      // cells. The limit of 14 keeps a line from falling on the frame at 14.5.
      for (double v = 4.75; v < 14; v += 3.25) {
        p.drawLine(QPointF(v, 1.5), QPointF(v, 14.5));
        p.drawLine(QPointF(1.5, v), QPointF(14.5, v));
      }
      break;
    case Glyph::MediaCheck:
      // Draws the ordinary media picture in its own blue; the spec's colour is used for the disc
      // with the check mark. The inner call leaves its own pen and brush behind, so both are set
      // again afterwards.
      DrawGlyph(p, {Glyph::Media, QColor(0x50, 0x90, 0xD0)});
      p.setPen(QPen(c.darker(150), 0.9));
      p.setBrush(c);
      p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
      p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF({{10, 12}, {11.7, 13.7}, {14, 10.5}}));
      break;
    case Glyph::Computer:
      p.setBrush(QColor(0xD0, 0xD0, 0xD8));
      p.drawRoundedRect(QRectF(1.5, 1.5, 13, 10), 1, 1);
      p.setBrush(c.lighter(150));
      p.drawRect(QRectF(3, 3, 10, 7));
      p.setBrush(QColor(0xA0, 0xA0, 0xA8));
      p.drawPolygon(QPolygonF({{6, 11.5}, {10, 11.5}, {11, 14.5}, {5, 14.5}}));
      break;
    case Glyph::Network:
      p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.2));
      // The cables come before the boxes, which cover the ends at x = 4 and x = 12.
      p.drawLine(QPointF(4, 12), QPointF(12, 12));
      p.drawLine(QPointF(8, 7), QPointF(8, 12));
      p.setPen(QPen(c.darker(180), 0.9));
      for (const QRectF& box : {QRectF(5, 1.5, 6, 5), QRectF(1, 10, 5.5, 4.5), QRectF(9.5, 10, 5.5, 4.5)}) {
        p.setBrush(QColor(0xD0, 0xD0, 0xD8));
        p.drawRect(box);
        p.setBrush(c.lighter(150));
        // Shrinks the box on its four sides to get the screen; the larger step of 1.5 at the
        // bottom leaves a wider edge there.
        p.drawRect(box.adjusted(1, 1, -1, -1.5));
      }
      break;
    case Glyph::Stick:
      p.setBrush(QColor(0xC8, 0xC8, 0xD0));
      p.drawRect(QRectF(5.5, 1, 5, 4));
      p.setPen(QPen(QColor(0x50, 0x50, 0x50), 0.8));
      p.drawLine(QPointF(7, 2), QPointF(7, 3.5));
      p.drawLine(QPointF(9, 2), QPointF(9, 3.5));
      p.setPen(QPen(c.darker(180), 0.9));
      p.setBrush(c);
      p.drawRoundedRect(QRectF(4, 5, 8, 10), 1.5, 1.5);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(5.5, 8, 5, 4));
      break;
    case Glyph::Scanner:
      p.setBrush(c.lighter(140));
      p.drawRoundedRect(QRectF(1, 7, 14, 6), 1, 1);
      p.setBrush(QColor(0x90, 0xD0, 0x90));
      p.drawRect(QRectF(2.5, 8.5, 11, 1.5));
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{4, 7}, {5, 1.5}, {12, 1.5}, {12, 7}}));
      break;
    case Glyph::FileMedia:
      p.setBrush(c.darker(115));
      p.drawRect(QRectF(1, 3, 6, 3));
      p.setBrush(c);
      p.drawRect(QRectF(1, 5, 14, 9));
      p.setBrush(QColor(0xE8, 0xF4, 0xFF));
      p.drawRect(QRectF(6, 7.5, 7.5, 5.5));
      p.setBrush(QColor(0x40, 0xA0, 0x40));
      p.drawPolygon(QPolygonF({{6.5, 12.5}, {9, 9.5}, {11, 11.5}, {13, 12.5}}));
      break;
    case Glyph::WebLink:
      // The globe takes over the spec's colour, and the address field is painted across its lower
      // right part.
      DrawGlyph(p, {Glyph::Globe, c});
      p.setPen(QPen(QColor(0x30, 0x30, 0x30), 0.8));
      p.setBrush(QColor(0xF8, 0xF8, 0xF8));
      p.drawRoundedRect(QRectF(7.5, 9.5, 8, 6), 1, 1);
      p.setPen(QPen(c.darker(150), 1.2));
      p.drawLine(QPointF(9, 12.5), QPointF(14, 12.5));
      break;
    case Glyph::Chain:
      p.setPen(QPen(c, 1.8));
      p.setBrush(Qt::NoBrush);
      // In the turned system the two links lie on one line, from -7 to 1 and from -1 to 7, and
      // overlap by 2 units in the middle. The corner radius of 2.5 is half their height, which
      // rounds the ends fully. The turn by -45 degrees makes the chain rise to the right.
      p.save();
      p.translate(8, 8);
      p.rotate(-45);
      p.drawRoundedRect(QRectF(-7, -2.5, 8, 5), 2.5, 2.5);
      p.drawRoundedRect(QRectF(-1, -2.5, 8, 5), 2.5, 2.5);
      p.restore();
      break;
    case Glyph::Mail:
      p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.9));
      p.setBrush(c);
      p.drawRect(QRectF(1.5, 3.5, 13, 9));
      p.drawPolyline(QPolygonF({{1.5, 3.5}, {8, 9}, {14.5, 3.5}}));
      break;
    case Glyph::Palette: {
      QPainterPath board;
      board.addEllipse(QRectF(1, 2, 14, 12));
      QPainterPath hole;
      hole.addEllipse(QRectF(9, 9, 3, 3));
      p.setBrush(c);
      // Subtracting the hole leaves it transparent; a white circle would show on a coloured
      // background.
      p.drawPath(board.subtracted(hole));
      const QColor dots[] = {QColor(0xD0, 0x30, 0x30), QColor(0x30, 0x60, 0xC0), QColor(0x30, 0xA0, 0x40),
                             QColor(0xF0, 0xC0, 0x20)};
      const QPointF at[] = {{4.5, 6}, {8, 4.5}, {11.5, 6}, {4.5, 10}};
      p.setPen(Qt::NoPen);
      for (int i = 0; i < 4; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(at[i], 1.5, 1.5);
      }
      break;
    }
    case Glyph::Toolbar:
      p.setBrush(QColor(0xE8, 0xE8, 0xE8));
      p.drawRect(QRectF(0.5, 4.5, 15, 7));
      p.setBrush(c);
      // Three buttons at x = 2, 6.5 and 11, the last ending at 14.5 inside the bar.
      for (int i = 0; i < 3; ++i) p.drawRect(QRectF(2 + i * 4.5, 6, 3.5, 4));
      break;
    case Glyph::Question:
      p.setBrush(c);
      p.drawPolygon(QPolygonF({{2, 2}, {14, 2}, {14, 11}, {8, 11}, {4, 14.5}, {5, 11}, {2, 11}}));
      DrawLetter(p, '?', QRectF(2, 2, 12, 9), Qt::white);
      break;
    case Glyph::Preview:
      // Uses a fixed page colour, while the spec's colour goes to the magnifying glass.
      DrawGlyph(p, {Glyph::Page, QColor(0xF8, 0xF8, 0xF0)});
      p.setPen(QPen(c, 1.5));
      p.setBrush(QColor(0xC0, 0xE0, 0xFF, 200));
      p.drawEllipse(QRectF(6, 6, 6, 6));
      p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(11.5, 11.5), QPointF(14.5, 14.5));
      break;
    case Glyph::Slides:
      p.setBrush(QColor(0xE8, 0xF4, 0xFF));
      p.drawRect(QRectF(4.5, 1.5, 10, 8));
      p.drawRect(QRectF(1.5, 5.5, 10, 8));
      p.setBrush(QColor(0x40, 0xA0, 0x40));
      p.drawPolygon(QPolygonF({{2, 13}, {5, 9}, {7.5, 11.5}, {9, 10}, {11, 13}}));
      p.setBrush(QColor(0xF0, 0xC0, 0x30));
      p.drawEllipse(QRectF(8, 7, 2, 2));
      break;
    case Glyph::Temple:
      p.setBrush(c);
      p.drawRect(QRectF(2, 8, 12, 7));
      p.drawRect(QRectF(6, 4, 4, 4));
      p.setBrush(QColor(0xF0, 0xC0, 0x30));
      p.drawPolygon(QPolygonF({{8, 0.5}, {9, 4}, {7, 4}}));
      p.setBrush(c.darker(130));
      p.drawRect(QRectF(7, 11, 2, 4));
      break;
  }
}

QPixmap Render(const TImageSpec& spec, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined content, so it must be cleared before painting.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Maps the grid of 16 units to the wanted size: 24 pixels give a factor of 1.5. Dividing by 16.0
  // keeps the fraction, which integer division would drop.
  painter.scale(size / 16.0, size / 16.0);
  DrawGlyph(painter, spec);
  return pixmap;
}

bool HasPicture(int number) { return Specs().count(number) > 0; }

// An icon of a list; a number outside the list or below ImageCount without a picture of its
// own is noted as a miss (numbers from ImageCount on are the plug-ins' pictures).
QIcon IconOf(const std::vector<QIcon>& list, int number) {
  // A number below ImageCount that has no picture is noted here but still returns its list entry,
  // which LoadImages leaves as an empty icon. A plug-in number within the list is returned without
  // a note.
  if (number < 0 || number >= static_cast<int>(list.size()) || (number < ImageCount && !HasPicture(number))) {
    NoteLookupMiss(TLookupKind::Picture, number);
  }
  if (number < 0 || number >= static_cast<int>(list.size())) return {};
  return list[static_cast<std::size_t>(number)];
}

// A cursor: an arrow pointing in a direction, or a hand.
QCursor DrawCursor(int kind) {
  // Cursors are drawn directly in 32 by 32 pixels, without the grid of the icons. Kinds 1 to 3 are
  // hands and the others arrows; the hot spot is set along with the shape, so that clicks land
  // where the picture points.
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
      // The tip of the pointing finger, whose shape starts at y = 1 and spans x = 7 to 12.
      hotSpot = QPoint(9, 1);
    } else {
      // Four fingers, 4.5 apart; kind 1 has them 3 pixels higher than kind 2. The palm is drawn
      // after them and hides their lower ends.
      for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(4 + i * 4.5, kind == 1 ? 3 : 6, 4, 11), 2, 2);
      hotSpot = QPoint(12, 12);
    }
    p.drawRoundedRect(QRectF(3, 11, 18, 12), 4, 4);
  } else {
    p.save();
    p.translate(16, 16);
    // PFEIL and PFEILA point up, PFEILR right, PFEILL left.
    const int turn = kind == 6 ? 90 : kind == 7 ? -90 : 0;
    // Qt turns clockwise for positive angles, so 90 makes the upward arrow point right and -90
    // makes it point left.
    p.rotate(turn);
    p.setBrush(kind == 5 ? QColor(0xFF, 0xE0, 0x60) : QColor(Qt::white));
    p.drawPolygon(QPolygonF({{0, -14}, {9, -4}, {3, -4}, {3, 12}, {-3, 12}, {-3, -4}, {-9, -4}}));
    p.restore();
    // The arrow's tip lies 14 pixels from the centre (16, 16), which gives (16, 2) upwards, (30,
    // 16) to the right and (2, 16) to the left. A change of the polygon's tip or of the turn needs
    // a change here.
    hotSpot = kind == 6 ? QPoint(30, 16) : kind == 7 ? QPoint(2, 16) : QPoint(16, 2);
  }
  return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}

}  // namespace

QIcon TImageLists::MenuIcon(int number) const { return IconOf(MenuImages, number); }
QIcon TImageLists::ButtonIcon(int number) const { return IconOf(ButtonImages, number); }

// Draws afresh on each call and keeps nothing. A number without a picture is noted and gives a
// transparent pixmap of the requested size, so the caller can go on using it; ownPicture, which
// may be null, tells the two cases apart.
QPixmap DrawImage(int number, int size, bool* ownPicture) {
  auto found = Specs().find(number);
  if (ownPicture) *ownPicture = found != Specs().end();
  if (found == Specs().end()) {
    NoteLookupMiss(TLookupKind::Picture, number);
    QPixmap empty(size, size);
    empty.fill(Qt::transparent);
    return empty;
  }
  return Render(found->second, size);
}


QPixmap DisabledImage(const QPixmap& picture) {
  // In this format a pixel is one QRgb whose colour is not multiplied by its alpha, so the loop
  // can change grey value and alpha independently.
  QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Squeezes the brightness into the range 128 to 213: black becomes 128 and white 128 + 85 =
      // 213. With the alpha halved below, an opaque pixel goes from 255 to 127, while a
      // transparent one stays transparent.
      const int grey = 128 + qGray(line[x]) / 3;
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
    }
  }
  return QPixmap::fromImage(image);
}

// Builds the strip for a speed button from the menu lists, so LoadImages must have filled these
// first. A bad number is noted, but the call still goes on to MakeGlyphBitmap with it.
QImage TImageLists::Glyph(int number) const {
  if (number < 0 || (number < ImageCount && !HasPicture(number)) || number >= static_cast<int>(MenuImages.size())) {
    NoteLookupMiss(TLookupKind::Picture, number);
  }
  // Both lists are given with the size 16, which LoadImages uses for the menu pictures even when
  // the buttons have 24.
  return MakeGlyphBitmap(number, {&MenuImages, 16}, {{&MenuImagesDeactivated, 16}});
}

QIcon GlyphStripIcon(const QImage& strip, int count) {
  // Also guards the division below against a count of zero.
  if (strip.isNull() || count <= 0) return {};
  // The pictures lie side by side with equal widths: a strip 32 wide with a count of 2 has cells
  // of 16. The first is the normal look and the second the disabled one; further cells are not
  // used. With a single cell, Qt makes the disabled look itself.
  const int cell = strip.width() / count;
  QIcon icon(QPixmap::fromImage(strip.copy(0, 0, cell, strip.height())));
  if (count > 1) icon.addPixmap(QPixmap::fromImage(strip.copy(cell, 0, cell, strip.height())), QIcon::Disabled);
  return icon;
}

namespace {

// The picture of a number at a size and its disabled look, drawn when an icon of them is first
// used: the start shows the toolbar's few, the menus' wait until a menu opens.
class TDrawnImagePair {
 public:
  TDrawnImagePair(int number, int size) : number_(number), size_(size) {}
  const QPixmap& Picture() {
    Draw();
    return picture_;
  }
  const QPixmap& Disabled() {
    Draw();
    return disabled_;
  }

 private:
  void Draw() {
    // The first request, for either look, draws both, and later ones return the stored pixmaps.
    // The flag is needed because the pixmaps alone do not tell whether they were drawn.
    if (drawn_) return;
    picture_ = DrawImage(number_, size_);
    disabled_ = DisabledImage(picture_);
    drawn_ = true;
  }
  int number_, size_;
  bool drawn_ = false;
  QPixmap picture_, disabled_;
};

}  // namespace

void LoadImages(TImageLists& images, bool largeIcons) {
  // Buttons get 24 or 16 pixels by choice, whereas the menu pictures stay at 16. The order matters
  // below: the button lists come first, the menu lists may copy them, and the single icons at the
  // end read the menu lists.
  images.buttonSize = largeIcons ? 24 : 16;
  auto fill = [](std::vector<QIcon>& active, std::vector<QIcon>& inactive, int size) {
    // Gives the lists their full length with empty icons, so that the index equals the image
    // number and gaps stay empty. It replaces the old content completely, so icons stored from
    // ImageCount on are gone after a reload and have to be added again.
    active.assign(ImageCount, QIcon());
    inactive.assign(ImageCount, QIcon());
    const bool deferred = IconsMayWait();
    for (int i = 0; i < ImageCount; ++i) {
      if (!HasPicture(i)) continue;
      if (deferred) {
        // Both deferred icons hold the same pair through the shared pointer. The pair therefore
        // lives as long as either function does, and the picture is drawn once for the two of
        // them.
        auto pair = std::make_shared<TDrawnImagePair>(i, size);
        active[static_cast<std::size_t>(i)] = DeferredIcon([pair] {
          QIcon icon(pair->Picture());
          icon.addPixmap(pair->Disabled(), QIcon::Disabled);
          return icon;
        });
        inactive[static_cast<std::size_t>(i)] = DeferredIcon([pair] { return QIcon(pair->Disabled()); });
        continue;
      }
      const QPixmap picture = DrawImage(i, size);
      const QPixmap disabled = DisabledImage(picture);
      QIcon icon(picture);
      // The disabled look is added to the normal icon as well, so a control that turns grey shows
      // this version and not one that Qt derives.
      icon.addPixmap(disabled, QIcon::Disabled);
      active[static_cast<std::size_t>(i)] = icon;
      inactive[static_cast<std::size_t>(i)] = QIcon(disabled);
    }
  };
  fill(images.ButtonImages, images.ButtonImagesDeactivated, images.buttonSize);
  if (images.buttonSize == 16) {
    // The same pictures at the same size: drawn once (the icons share their pixmaps).
    images.MenuImages = images.ButtonImages;
    images.MenuImagesDeactivated = images.ButtonImagesDeactivated;
  } else {
    fill(images.MenuImages, images.MenuImagesDeactivated, 16);
  }
  // Media kinds: 0 picture, 1 sound, 2 other document, 3 video, 4 web address.
  const TImageSpec mediaKinds[] = {{Glyph::Media, QColor(0x50, 0x90, 0xD0)},
                                   {Glyph::Note, QColor(0xB0, 0xD0, 0xF0)},
                                   {Glyph::Page, QColor(0xF8, 0xF8, 0xF0)},
                                   {Glyph::Media, QColor(0x90, 0x50, 0xD0)},
                                   {Glyph::Globe, QColor(0x30, 0x70, 0xC0)}};
  // Emptied first because the loop appends: a second call, for another icon size, would otherwise
  // shift the new pictures behind the old ones. The position in mediaKinds is the index in both
  // lists, so the order of that table must stay.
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
  // The count of 2 takes the second cell of the strip as the disabled look. The numbers are those
  // of Specs: 17 is the minus sign, 20 the pen, 85 the magnifying glass and 11 the person with an
  // arrow.
  images.DeleteDummy = GlyphStripIcon(images.Glyph(17), 2);
  images.EditDummy = GlyphStripIcon(images.Glyph(20), 2);
  images.SearchDummy = GlyphStripIcon(images.Glyph(85), 2);
  images.DummyGotoPerson = GlyphStripIcon(images.Glyph(11), 2);
  // This blue arrow has no number in Specs, where 157 is a green one, so it is rendered directly
  // and its disabled look is made by hand.
  const QPixmap arrow = Render({Glyph::Arrow, QColor(0x30, 0x70, 0xC0)}, 16);
  images.ArrowDummy = QIcon(arrow);
  images.ArrowDummy.addPixmap(DisabledImage(arrow), QIcon::Disabled);
}

std::array<QCursor, CursorCount + 1>& ProgramCursors() {
  // Created on the first call and not at program start, since cursors need the application object.
  // There is one element more than CursorCount because index 0 is the normal arrow. Until
  // LoadCursors has run, the elements are default cursors.
  static std::array<QCursor, CursorCount + 1> cursors;
  return cursors;
}

void LoadCursors() {
  auto& cursors = ProgramCursors();
  cursors[0] = QCursor(Qt::ArrowCursor);
  // Index and kind are the same number, so the order of the shapes in DrawCursor decides which
  // cursor a number gives.
  for (int i = 1; i <= CursorCount; ++i) cursors[static_cast<std::size_t>(i)] = DrawCursor(i);
}

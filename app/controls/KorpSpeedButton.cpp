/*
 * Draws and runs a tool button that can stay down as one of a group, and builds its glyph strips
 * from image lists. Mouse events, the linked action and sibling buttons change down_ and state_;
 * painting reads them, brings state_ into line with the enabled flag and passes everything to
 * TButtonGlyph. That class cuts the strip into one picture per state and caches it, so a new
 * glyph, cell count, palette or style has to empty the cache. Grouping works among direct children
 * of one parent: a button that goes down tells its siblings, which release themselves.
 */
#include "app/controls/KorpSpeedButton.h"

#include "app/controls/ControlPainting.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

// --- TButtonGlyph ---------------------------------------------------------------------------

void TButtonGlyph::SetGlyph(const QImage& glyph) {
  Invalidate();
  glyph_ = glyph;
  if (glyph_.height() > 0) {
    // The bottom-left pixel names the transparent colour of the whole strip.
    transparentColor_ = glyph_.pixelColor(0, glyph_.height() - 1);
    numGlyphs_ = SpeedButtonGlyphCount(glyph_.width(), glyph_.height(), numGlyphs_);
  }
}

void TButtonGlyph::SetNumGlyphs(int count) {
  // An unchanged count keeps the pictures already built; 0 is ignored because the count is a
  // divisor.
  if (count == 0 || count == numGlyphs_) return;
  Invalidate();
  numGlyphs_ = count;
}

void TButtonGlyph::Invalidate() {
  // A null pixmap marks a state whose picture has yet to be built.
  for (QPixmap& image : images_) image = QPixmap();
}

namespace {

// Light pixels (above middle grey) stay out of the embossed image of a disabled button.
bool DarkPixel(QRgb pixel) {
  // The weights add up to 1000: pure red gives 76 and counts as dark, pure green gives 149 and
  // counts as light.
  return (299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel)) / 1000 < 128;
}

}  // namespace

QPixmap TButtonGlyph::CreateButtonGlyph(TButtonState state, const QPalette& palette) {
  // A strip of one or two cells has no pressed picture. The switch to bsUp comes before the slot
  // is chosen, so both states share one cached picture.
  if (state == bsDown && numGlyphs_ < 3) state = bsUp;
  QPixmap& slot = images_[state];
  if (!slot.isNull()) return slot;
  if (glyph_.width() <= 0 || glyph_.height() <= 0 || numGlyphs_ <= 0) return {};
  const int width = glyph_.width() / numGlyphs_;
  const int height = glyph_.height();
  // A strip with fewer pixels across than cells, such as 3 pixels for 4 cells, divides to 0 and
  // yields no picture.
  if (width <= 0) return {};
  // The state's number is also its cell number; a state beyond the strip's end uses the first
  // cell. In a strip 64 wide with 4 cells, index 2 starts at pixel 32.
  const int index = static_cast<int>(state) < numGlyphs_ ? static_cast<int>(state) : 0;
  const QImage cell =
      glyph_.copy(index * width, 0, width, height).convertToFormat(QImage::Format_ARGB32);
  // Judged on the whole strip, not on the cell, so that every state is treated the same way even
  // if one cell happens to be opaque.
  const bool alpha = HasTransparentPixels(glyph_);
  const QRgb key = transparentColor_.rgb() & 0xFFFFFF;
  const auto transparent = [&](QRgb pixel) {
    return alpha ? qAlpha(pixel) < 128 : (pixel & 0xFFFFFF) == key;
  };

  QImage result;
  if (state != bsDisabled) {
    result = alpha ? cell : TransparentIn(cell, transparentColor_);
  } else if (numGlyphs_ == 1) {
    // Embossed: the dark pixels in the light colour one pixel right and down, then in the dark
    // colour in place, on the face (which stays transparent).
    result = QImage(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the passes below write only some of them.
    result.fill(Qt::transparent);
    const QRgb light = palette.color(QPalette::Light).rgb();
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    // The light pass has to come first. A dark pixel at (3, 3) puts light at (4, 4); if (4, 4) is
    // dark as well, the second pass covers that light again, so highlights remain only along the
    // edges.
    for (const auto& [colour, shift] : {std::pair{light, 1}, std::pair{dark, 0}})
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const QRgb pixel = cell.pixel(x, y);
          if (transparent(pixel) || !DarkPixel(pixel)) continue;
          if (x + shift < width && y + shift < height)
            result.setPixel(x + shift, y + shift, colour);
        }
  } else {
    // The strip's own disabled image: white in the light colour, grey in the dark one.
    result = cell;
    // The two colours are matched exactly; other visible pixels keep the colour they have in the
    // cell.
    const QRgb light = palette.color(QPalette::Light).rgb();
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    // A picture with alpha keeps each pixel's alpha (a soft disabled image is half
    // transparent throughout); an opaque one loses its transparent colour.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const QRgb pixel = cell.pixel(x, y);
        const QRgb keep = alpha ? (pixel & 0xFF000000u) : 0xFF000000u;
        if (alpha ? qAlpha(pixel) == 0 : transparent(pixel))
          result.setPixel(x, y, 0);
        else if ((pixel & 0xFFFFFF) == 0xFFFFFF)
          result.setPixel(x, y, (light & 0xFFFFFF) | keep);
        else if ((pixel & 0xFFFFFF) == 0x808080)
          result.setPixel(x, y, (dark & 0xFFFFFF) | keep);
      }
  }
  // The disabled pictures contain palette colours, so a cached one is right only until the palette
  // changes; changeEvent then calls Invalidate.
  slot = QPixmap::fromImage(result);
  return slot;
}

TControlRect TButtonGlyph::Draw(QPainter& painter, const QPalette& palette, const TDrawInput& in) {
  TButtonLayoutInput layout;
  layout.client = in.client;
  layout.offset = in.offset;
  if (!glyph_.isNull() && numGlyphs_ > 0)
    layout.glyphSize = {glyph_.width() / numGlyphs_, glyph_.height()};
  const int textFlags = Qt::TextShowMnemonic;
  if (!in.caption.isEmpty()) {
    // Measured with the painter's current font, so the caller sets the font before Draw. The
    // mnemonic flag keeps the "&" of an accelerator out of the size, as in the drawing below.
    const QRect bounds = painter.fontMetrics().boundingRect(QRect(0, 0, in.client.Width(), 0),
                                                            textFlags, in.caption);
    layout.captionSize = {bounds.width(), bounds.height()};
  }
  layout.layout = in.layout;
  layout.margin = in.margin;
  layout.spacing = in.spacing;
  layout.alignment = in.alignment;
  layout.rightToLeft = in.rightToLeft;
  const TButtonLayoutResult placed = LayoutSpeedButton(layout);

  const QPixmap image = CreateButtonGlyph(in.state, palette);
  if (!image.isNull()) {
    const QPoint at(placed.glyph.x, placed.glyph.y);
    // The face colour behind the glyph would cover the pattern that paintEvent lays under a button
    // that stays down.
    if (!in.transparent && in.state != bsExclusive)
      painter.fillRect(QRect(at, image.size()), palette.color(QPalette::Button));
    painter.drawPixmap(at, image);
  }

  const TControlRect& c = placed.caption;
  const QRect caption(c.left, c.top, c.Width(), c.Height());
  if (!in.caption.isEmpty()) {
    painter.setBrush(Qt::NoBrush);
    const int flags = Qt::AlignCenter | textFlags;
    if (in.state == bsDisabled) {
      // The same embossing as for the glyph: a light copy one pixel right and down, then the dark
      // text over it.
      painter.setPen(palette.color(QPalette::Light));
      painter.drawText(caption.translated(1, 1), flags, in.caption);
      painter.setPen(palette.color(QPalette::Dark));
      painter.drawText(caption, flags, in.caption);
    } else {
      painter.setPen(palette.color(QPalette::ButtonText));
      painter.drawText(caption, flags, in.caption);
    }
  }
  if (in.dropdownArrow && in.state != bsDisabled) {
    // The arrow is placed from the caption's rectangle, which the layout supplies even when the
    // caption is empty.
    const TArrowCorners arrow = SpeedButtonArrow(c);
    const QPoint corners[3] = {
        {arrow.a.x, arrow.a.y}, {arrow.b.x, arrow.b.y}, {arrow.c.x, arrow.c.y}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(corners, 3);
    painter.restore();
  }
  return c;
}

// --- TKorpSpeedButton -----------------------------------------------------------------------

namespace {

// The group number of an exclusive action group, given once per group.
int GroupIndexOf(QActionGroup* group) {
  static int next = 0x10000;
  const QVariant stored = group->property("zelmGroupIndex");
  if (stored.isValid()) return stored.toInt();
  // The number is kept on the group itself, so each button whose action belongs to it reads the
  // same one. The first group gets 0x10001, which is 65537.
  group->setProperty("zelmGroupIndex", ++next);
  return next;
}

}  // namespace

TKorpSpeedButton::TKorpSpeedButton(QWidget* parent) : QAbstractButton(parent) {
  resize(23, 22);
  setFocusPolicy(Qt::NoFocus);
  // Moves must arrive with no button pressed too, since mouseMoveEvent also starts the hot look of
  // a flat button.
  setMouseTracking(true);
  setBackgroundRole(QPalette::Button);
}

TKorpSpeedButton::~TKorpSpeedButton() = default;

QSize TKorpSpeedButton::sizeHint() const {
  QSize glyph;
  if (!glyph_.Glyph().isNull())
    glyph =
        QSize(glyph_.Glyph().width() / std::max(1, glyph_.NumGlyphs()), glyph_.Glyph().height());
  QSize caption;
  if (!text().isEmpty())
    caption = fontMetrics().boundingRect(QRect(0, 0, 1000, 0), Qt::TextShowMnemonic, text()).size();
  // The gap counts only between two things that are both there, and a negative spacing adds
  // nothing.
  const int gap = glyph.isEmpty() || caption.isEmpty() ? 0 : std::max(0, spacing_);
  const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
  const int width =
      across ? glyph.width() + gap + caption.width() : std::max(glyph.width(), caption.width());
  const int height =
      across ? std::max(glyph.height(), caption.height()) : glyph.height() + gap + caption.height();
  const int arrow = dropdownArrow_ ? 10 : 0;
  // A 16 by 16 glyph alone asks for 28 by 24; with a caption of 40 by 13 beside it and a spacing
  // of 4 the width is 16 + 4 + 40 + 12 = 72.
  return {std::max(23, width + arrow + 12), std::max(22, height + 8)};
}

void TKorpSpeedButton::SetAction(QAction* action) {
  if (action_ == action) return;
  if (action_) disconnect(action_, nullptr, this, nullptr);
  action_ = action;
  // Without an action the button keeps the text, state and glyph it last took over.
  if (!action_) return;
  connect(action_, &QAction::changed, this, &TKorpSpeedButton::ActionChanged);
  connect(action_, &QAction::toggled, this, &TKorpSpeedButton::ActionChanged);
  ActionChanged();
}

void TKorpSpeedButton::ActionChanged() {
  if (!action_) return;
  setText(action_->text());
  setEnabled(action_->isEnabled());
  setVisible(action_->isVisible());
  setToolTip(action_->toolTip());
  // The group number has to be set before SetDown below, which forces a button without a group up.
  // An index the owner has already set is kept.
  if (QActionGroup* group = action_->actionGroup();
      group && group->isExclusive() && groupIndex_ == 0)
    SetGroupIndex(GroupIndexOf(group));
  SetDown(action_->isChecked());
  // A glyph set by the owner wins over the action's icon; one that came from the action is
  // replaced when the action changes.
  if ((glyph_.Glyph().isNull() || glyphFromAction_) && !action_->icon().isNull()) {
    const QList<QSize> sizes = action_->icon().availableSizes();
    const QSize size = sizes.isEmpty() ? QSize(16, 16) : sizes.first();
    QImage glyph(size, QImage::Format_RGB32);
    // Where the icon leaves the bottom-left corner clear, fuchsia remains there and SetGlyph takes
    // it as the transparent colour.
    glyph.fill(QColor(255, 0, 255));
    {
      // The inner block ends the painter before the image is handed on.
      QPainter painter(&glyph);
      painter.drawPixmap(0, 0, action_->icon().pixmap(size, 1.0));
    }
    glyph_.SetGlyph(glyph);
    glyphFromAction_ = true;
    update();
  }
}

void TKorpSpeedButton::SetAllowAllUp(bool allow) {
  if (allowAllUp_ == allow) return;
  allowAllUp_ = allow;
  // Siblings of the group copy the new value in ButtonPressed, so the setting holds for the group,
  // not for one button.
  UpdateExclusive();
}

void TKorpSpeedButton::SetAlignment(TButtonAlignment alignment) {
  alignment_ = alignment;
  update();
}

void TKorpSpeedButton::SetDown(bool down) {
  if (groupIndex_ == 0) down = false;
  if (down == down_) return;
  // Without allowAllUp_ a button that is down cannot be released here; it goes up when a sibling
  // goes down and calls ButtonPressed.
  if (down_ && !allowAllUp_) return;
  down_ = down;
  if (down) {
    state_ = bsExclusive;
    update();
  } else {
    state_ = bsUp;
    repaint();
  }
  // This follows the change of down_ because the siblings read it from the sender. Going up
  // concerns no sibling.
  if (down) UpdateExclusive();
}

void TKorpSpeedButton::SetFlat(bool flat) {
  flat_ = flat;
  update();
}

void TKorpSpeedButton::SetGlyph(const QImage& glyph) {
  glyph_.SetGlyph(glyph);
  glyphFromAction_ = false;
  updateGeometry();
  update();
}

void TKorpSpeedButton::SetGroupIndex(int index) {
  if (groupIndex_ == index) return;
  groupIndex_ = index;
  // If this button is down, a sibling already down in the new group is released; the group's
  // siblings also take over this button's allowAllUp_.
  UpdateExclusive();
}

void TKorpSpeedButton::SetHasDropdownArrow(bool arrow) {
  dropdownArrow_ = arrow;
  update();
}

void TKorpSpeedButton::SetLayout(TButtonLayout layout) {
  layout_ = layout;
  updateGeometry();
  update();
}

void TKorpSpeedButton::SetMargin(int margin) {
  if (margin < -1 || margin == margin_) return;
  margin_ = margin;
  update();
}

void TKorpSpeedButton::SetNumGlyphs(int count) {
  // Out-of-range counts are pulled in, not refused: 0 becomes 1 and 7 becomes 4.
  count = std::clamp(count, 1, 4);
  if (count == glyph_.NumGlyphs()) return;
  glyph_.SetNumGlyphs(count);
  update();
}

void TKorpSpeedButton::SetSpacing(int spacing) {
  spacing_ = spacing;
  update();
}

void TKorpSpeedButton::SetTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

void TKorpSpeedButton::UpdateExclusive() {
  // Index 0 means no group, and a button without a parent has no siblings to tell.
  if (groupIndex_ == 0 || !parentWidget()) return;
  for (TKorpSpeedButton* other :
       parentWidget()->findChildren<TKorpSpeedButton*>(Qt::FindDirectChildrenOnly))
    if (other != this) other->ButtonPressed(groupIndex_, this);
}

void TKorpSpeedButton::ButtonPressed(int groupIndex, TKorpSpeedButton* sender) {
  if (groupIndex != groupIndex_) return;
  if (sender->down_ && down_) {
    down_ = false;
    state_ = bsUp;
    if (action_ && action_->isCheckable()) {
      // The action is unchecked silently, so its toggled signal does not come back through
      // ActionChanged while the group is changing over.
      QSignalBlocker blocker(action_);
      action_->setChecked(false);
    }
    repaint();
  }
  allowAllUp_ = sender->allowAllUp_;
}

void TKorpSpeedButton::Click() {
  // After a mouse release SetDown has already run, so the signal carries the new state. Triggering
  // a checkable action then toggles it, and its signal returns to SetDown by way of ActionChanged.
  Q_EMIT clicked(down_);
  if (action_) action_->trigger();
}

bool TKorpSpeedButton::Inside(const QPoint& point) const {
  return point.x() >= 0 && point.x() < width() && point.y() >= 0 && point.y() <= height();
}

void TKorpSpeedButton::paintEvent(QPaintEvent*) {
  if (!isEnabled()) {
    // Disabling also ends a press in progress, so a later release does not click. On enabling, the
    // state is worked out again from down_.
    state_ = bsDisabled;
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  }
  QPainter painter(this);
  painter.setFont(font());
  const bool pushed = state_ == bsDown || state_ == bsExclusive;
  QStyleOptionToolButton option;
  option.initFrom(this);
  option.rect = rect();
  // initFrom sets these flags by Qt's own view of the widget; hover is put back below by the
  // button's own rules, and focus is not shown.
  option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
  if (state_ == bsDisabled) option.state &= ~QStyle::State_Enabled;
  if (pushed)
    option.state |= QStyle::State_Sunken | QStyle::State_On;
  else
    option.state |= QStyle::State_Raised;
  const bool hot = flat_ ? mouseInControl_ : (underMouse() || pointerInside_);
  if (hot && state_ != bsDisabled) option.state |= QStyle::State_MouseOver;

  QRect paint = rect();
  if (flat_) {
    // A flat button shows a panel only while pushed or hot; at rest it is the plain face colour,
    // or nothing when transparent.
    const bool face = pushed || (mouseInControl_ && state_ != bsDisabled);
    if (face) {
      option.state |= QStyle::State_AutoRaise;
      style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    } else if (!transparent_) {
      painter.fillRect(rect(), palette().color(QPalette::Button));
    }
    paint.adjust(1, 1, -1, -1);
  } else {
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    paint.adjust(2, 2, -2, -2);
  }

  TControlPoint offset;
  if (pushed) {
    // Glyph and caption move one pixel right and down with the pushed face.
    offset = {1, 1};
    // The dithered face marks a button that stays down; a flat one loses it while the pointer is
    // over it.
    if (state_ == bsExclusive && (!flat_ || !mouseInControl_)) {
      painter.fillRect(paint, palette().color(QPalette::Button));
      painter.fillRect(paint, QBrush(palette().color(QPalette::Light), Qt::Dense4Pattern));
    }
  }
  TButtonGlyph::TDrawInput in;
  // The right and bottom edges are exclusive here, unlike QRect::right(). A raised button of 23 by
  // 22 gives left 2, top 2, right 21, bottom 20.
  in.client = {paint.left(), paint.top(), paint.left() + paint.width(),
               paint.top() + paint.height()};
  in.offset = offset;
  in.caption = text();
  in.layout = layout_;
  in.margin = margin_;
  in.spacing = spacing_;
  in.state = state_;
  in.transparent = transparent_;
  in.rightToLeft = layoutDirection() == Qt::RightToLeft;
  in.alignment = alignment_;
  in.dropdownArrow = dropdownArrow_;
  glyph_.Draw(painter, palette(), in);
}

void TKorpSpeedButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    event->ignore();
    return;
  }
  // A button that is already down keeps its look during the press; only dragging_ records that a
  // click has begun.
  if (!down_) {
    state_ = bsDown;
    repaint();
  }
  dragging_ = true;
}

void TKorpSpeedButton::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    // While the button is held, the look follows the pointer: outside it shows what letting go
    // there would leave, inside it looks pressed again.
    TButtonState state = down_ ? bsExclusive : bsUp;
    if (Inside(event->position().toPoint())) state = down_ ? bsExclusive : bsDown;
    if (state != state_) {
      state_ = state;
      update();
    }
  } else if (!mouseInControl_) {
    UpdateTracking();
  }
}

void TKorpSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  // Cleared first, because UpdateTracking at the end keeps the hot look for as long as a drag is
  // on.
  dragging_ = false;
  const bool doClick = Inside(event->position().toPoint());
  if (groupIndex_ == 0) {
    state_ = bsUp;
    mouseInControl_ = false;
    update();
  } else if (doClick) {
    // In a group that must keep one button down, SetDown refuses to release it; the button stays
    // down and the click is still reported.
    SetDown(!down_);
    if (down_) repaint();
  } else {
    if (down_) state_ = bsExclusive;
    repaint();
  }
  if (doClick) Click();
  UpdateTracking();
}

void TKorpSpeedButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && down_) Q_EMIT doubleClicked();
  // Qt sends the second press of a quick pair as a double click. Without this call dragging_ would
  // stay false and the second release would be dropped.
  mousePressEvent(event);
}

void TKorpSpeedButton::UpdateTracking() {
  if (!flat_ || !isEnabled()) return;
  const bool inside = rect().contains(mapFromGlobal(QCursor::pos())) || underMouse();
  if (inside == mouseInControl_) return;
  // While some widget holds the mouse grab, no button becomes hot under the passing pointer.
  if (inside && !QWidget::mouseGrabber()) {
    mouseInControl_ = true;
    update();
  } else if (!inside && !dragging_) {
    mouseInControl_ = false;
    update();
  }
}

void TKorpSpeedButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  pointerInside_ = true;
  if (flat_ && !mouseInControl_ && isEnabled() && !QWidget::mouseGrabber()) {
    mouseInControl_ = true;
    update();
  } else if (!flat_) {
    update();
  }
}

void TKorpSpeedButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  pointerInside_ = false;
  // A drag that leaves the button keeps the hot look; UpdateTracking settles it on release.
  if (flat_ && mouseInControl_ && isEnabled() && !dragging_) {
    mouseInControl_ = false;
    update();
  } else if (!flat_) {
    update();
  }
}

void TKorpSpeedButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  switch (event->type()) {
    case QEvent::EnabledChange:
      // Called for its effect on the cache: the picture of the new state is ready before the next
      // paint.
      glyph_.CreateButtonGlyph(isEnabled() ? bsUp : bsDisabled, palette());
      // UpdateTracking returns at once for a disabled button, so the hot look has to be cleared
      // here.
      if (!isEnabled()) mouseInControl_ = false;
      UpdateTracking();
      // Not repaint(): a synchronous paint paints the window's whole pending region at once,
      // other widgets that cannot draw at this moment included.
      update();
      break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
      glyph_.Invalidate();
      update();
      break;
    case QEvent::FontChange:
      update();
      break;
    default:
      break;
  }
}

bool TKorpSpeedButton::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut) {
    // The caption's accelerator letter clicks a showing, enabled button.
    if (isEnabled() && isVisible() && (!parentWidget() || parentWidget()->isVisible())) Click();
    // The event ends here, so QAbstractButton does not add a click of its own.
    return true;
  }
  return QAbstractButton::event(event);
}

// Both key handlers skip QAbstractButton, whose own handling would let Space click the button.
void TKorpSpeedButton::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }
void TKorpSpeedButton::keyReleaseEvent(QKeyEvent* event) { QWidget::keyReleaseEvent(event); }

void TKorpSpeedButton::TranslateTextTag(int tag) {
  // A button without a caption stays without one; the hint has its own number, so tag 40 takes its
  // hint from 1040.
  if (!text().isEmpty()) setText(TranslatedText(tag));
  setToolTip(TranslatedHint(tag + 1000, true));
}

// --- Glyphs from the image lists ------------------------------------------------------------

bool TGlyphImageList::Holds(int index) const {
  // The range is checked before the cast, since a negative index would turn into a huge one.
  return images && index >= 0 && index < static_cast<int>(images->size()) &&
         !(*images)[static_cast<std::size_t>(index)].isNull();
}

namespace {

QImage GlyphStrip(int index, const std::vector<const TGlyphImageList*>& lists) {
  if (lists.empty() || !lists.front()->Holds(index)) return {};
  std::vector<const TGlyphImageList*> cells;
  for (const TGlyphImageList* list : lists) {
    // A cell's place in the strip stands for a state, so the strip ends at the first gap instead
    // of closing it. With no disabled picture one cell is left, and CreateButtonGlyph embosses it.
    if (!list->Holds(index)) break;
    cells.push_back(list);
  }
  const int size = lists.front()->size;
  std::vector<QImage> pictures;
  bool alpha = false;
  for (const TGlyphImageList* list : cells) {
    const QIcon& icon = (*list->images)[static_cast<std::size_t>(index)];
    // The ratio 1.0 keeps the picture at size pixels on a high-density screen as well, so the
    // cells line up.
    pictures.push_back(icon.pixmap(QSize(size, size), 1.0).toImage());
    // One picture with alpha makes the whole strip an alpha strip.
    alpha = alpha || HasTransparentPixels(pictures.back());
  }
  // Pictures with an alpha channel keep it (drawn on fuchsia, their soft edges would turn
  // pink); opaque ones stand on fuchsia, the colour of the strip's bottom-left pixel.
  QImage strip(size * static_cast<int>(cells.size()), size,
               alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  strip.fill(alpha ? QColor(Qt::transparent) : QColor(255, 0, 255));
  QPainter painter(&strip);
  for (std::size_t i = 0; i < pictures.size(); ++i)
    painter.drawImage(static_cast<int>(i) * size, 0, pictures[i]);
  return strip;
}

}  // namespace

QImage MakeGlyphBitmap(int index, const TGlyphImageList& normal,
                       std::initializer_list<TGlyphImageList> further) {
  // The pointers refer to the caller's arguments and are used only within this call.
  std::vector<const TGlyphImageList*> lists{&normal};
  for (const TGlyphImageList& list : further) lists.push_back(&list);
  return TransparentGlyph(GlyphStrip(index, lists));
}

void SetSpeedButtonGlyph(TKorpSpeedButton* button, int index, const TGlyphImageList& normal,
                         std::initializer_list<TGlyphImageList> further,
                         const TGlyphImageList& disabled) {
  // The disabled list goes second, the cell from which CreateButtonGlyph takes the disabled
  // picture, whatever further lists follow.
  std::vector<const TGlyphImageList*> lists{&normal, &disabled};
  for (const TGlyphImageList& list : further) lists.push_back(&list);
  const QImage strip = GlyphStrip(index, lists);
  // Nothing is built when the normal list lacks the picture; the button then loses its old glyph.
  if (strip.isNull()) {
    button->SetGlyph({});
    return;
  }
  button->SetGlyph(strip);
  // The cells are square, so a strip of 48 by 16 holds 3. The count is set after SetGlyph, which
  // works out one of its own.
  button->SetNumGlyphs(strip.width() / std::max(1, strip.height()));
}

/*
 * Gives a menu two-line items by hooking into Qt's own layout and painting through a proxy style.
 * For an item's size, Qt first has the menu fill a style option, which is where the menu notes the
 * action, and then asks the style, which measures that noted action. When painting, the style
 * finds the action again from the item's rectangle. Measuring and drawing share the fonts, the
 * hint text and the column test but repeat the margins as numbers, so a margin changed on one side
 * must change on the other.
 */
#include "app/controls/HintMenu.h"

#include "app/controls/HintMenuMeasure.h"

#include <QAction>
#include <QActionGroup>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

const QColor BandColor(221, 231, 238);
const QColor RuleColor(197, 197, 197);
// Also set as the menu's Window colour in Init, so the area around the items matches them.
const QColor ItemColor(250, 250, 250);
const QColor GlyphColumnColor(233, 238, 238);
const QColor TextColor(0, 21, 110);
const QColor DisabledTextColor(216, 197, 222);

QFont BoldFont(QFont font) {
  font.setBold(true);
  return font;
}

// The caption and the shortcut of an action's menu text ("Caption\tCtrl+S").
QString CaptionOf(const QAction& action) { return action.text().section(QLatin1Char('\t'), 0, 0); }

// A tab in the text wins over the action's own shortcut, even when nothing follows the tab.
QString ShortcutOf(const QAction& action) {
  const QString text = action.text();
  const int tab = text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) return text.mid(tab + 1);
  return action.shortcut().toString(QKeySequence::NativeText);
}

// An empty text takes no room at all; without the early return it would still count as one line
// high. The flags must match those the text is drawn with: with the default, "&Save" is measured
// as "Save".
QSize TextSize(const QFont& font, const QString& text, int flags = Qt::TextShowMnemonic) {
  if (text.isEmpty()) return {0, 0};
  const QFontMetrics metrics(font);
  const QSize size = metrics.size(flags, text);
  return {size.width(), std::max(size.height(), metrics.lineSpacing())};
}

// Measures and draws the items of a TKorpHintMenu; every other control goes to the base style.
class THintMenuStyle final : public QProxyStyle {
 public:
  THintMenuStyle() : QProxyStyle() {}

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const auto* menu = qobject_cast<const TKorpHintMenu*>(widget);
    // The style option has no pointer to its action, so the menu supplies the one it noted last.
    // With none noted, the base style measures the item.
    if (type == CT_MenuItem && menu && menu->StyledAction()) return MeasureHintMenuItem(*menu, *menu->StyledAction());
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* menu = qobject_cast<const TKorpHintMenu*>(widget);
    if (element == CE_MenuItem && menu) {
      const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
      // Option rectangles are in the menu's coordinates, so the centre point identifies the item.
      // If no action lies there, the base style draws it.
      const QAction* action = menu->actionAt(option->rect.center());
      if (item && action) {
        const bool selected = (item->state & State_Selected) != 0;
        DrawMenuItemWithHint(*menu, *action, *painter, option->rect, selected);
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
          QStyleOption arrow(*option);
          // The arrow starts 3 pixels after the text area ends, as DrawMenuItemWithHint keeps 14
          // pixels plus its margin of 4 free on the right.
          arrow.rect = QRect(option->rect.right() - 14, option->rect.top() + 2, 10, 16);
          QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
        }
        return;
      }
    }
    if (element == CE_MenuEmptyArea && menu) {
      painter->fillRect(option->rect, ItemColor);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Sections keep their text, which becomes the group title.
    if (hint == SH_Menu_SupportsSections) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// One style serves all these menus, so it must hold no state of a single menu. QWidget::setStyle
// takes no ownership, and the object is never deleted here, so it outlives the menus that use it.
THintMenuStyle* SharedStyle() {
  static THintMenuStyle* style = new THintMenuStyle;
  return style;
}

}  // namespace

TKorpHintMenu::TKorpHintMenu(QWidget* parent) : QMenu(parent) { Init(); }

TKorpHintMenu::TKorpHintMenu(const QString& title, QWidget* parent) : QMenu(title, parent) { Init(); }

void TKorpHintMenu::Init() {
  setStyle(SharedStyle());
  setToolTipsVisible(false);
  // Group titles stay, also a last one with no items below it.
  setSeparatorsCollapsible(false);
  // Only the Window role changes; the highlight and tool tip colours used in drawing stay those of
  // the menu's palette.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ItemColor);
  setPalette(colours);
}

// Qt calls this just before it asks the style for an item's size. The pointer is not owned and is
// meant for that request, not for keeping. The method is const in QMenu, hence the mutable field.
void TKorpHintMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  styledAction_ = action;
}

// Worked out afresh on each call from the current actions, so measuring and drawing follow the
// same rule. Separators don't count, but an action that is set invisible does.
bool TKorpHintMenu::HasGlyphColumn() const {
  std::vector<THintMenuItemFacts> facts;
  for (const QAction* action : actions()) {
    if (action->isSeparator()) continue;
    facts.push_back({action->icon().isNull() ? -1 : 0, action->isCheckable(), action->isChecked()});
  }
  // With true as the first argument the items alone decide, and the second is not looked at.
  return MenuHasGlyphColumn(true, false, facts);
}

int TKorpHintMenu::ImageListWidth() const { return style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this); }

QString MenuItemHint(const QAction& action) {
  if (action.isSeparator() && !action.text().isEmpty()) return action.text();
  return action.statusTip();
}

QSize MeasureHintMenuItem(const TKorpHintMenu& menu, const QAction& action) {
  const QFont regular = menu.font();
  const QFont bold = BoldFont(regular);
  THintMenuItemSizes sizes;
  sizes.separator = action.isSeparator();
  const QString hint = MenuItemHint(action);
  sizes.hasHint = !hint.isEmpty();
  sizes.glyphColumn = menu.HasGlyphColumn();
  sizes.imageListWidth = menu.ImageListWidth();
  if (sizes.separator) {
    // Flags of 0 keep an "&" in a group title as a visible character, which is also how the title
    // is drawn.
    const QSize s = TextSize(bold, hint, 0);
    sizes.hintBold = {s.width(), s.height()};
  } else {
    const QSize caption = TextSize(bold, CaptionOf(action));
    sizes.caption = {caption.width(), caption.height()};
    const QString shortcut = ShortcutOf(action);
    sizes.hasShortcut = !shortcut.isEmpty();
    sizes.shortcutWidth = TextSize(bold, shortcut, 0).width();
    sizes.hasImage = !action.icon().isNull();
    sizes.imageHeight = sizes.imageListWidth;
    if (sizes.hasHint) {
      const QSize s = TextSize(regular, hint, 0);
      sizes.hint = {s.width(), s.height()};
      // The height of 100000 is just ample room, so that only the width limits the text. The
      // result counts only when the unwrapped hint is wider than HintMenuWrapWidth.
      const QRect wrapped = QFontMetrics(regular).boundingRect(QRect(0, 0, HintMenuWrapWidth, 100000),
                                                               Qt::TextWordWrap, hint);
      sizes.hintWrapped = {wrapped.width(), wrapped.height()};
    }
  }
  const TSize2 size = MeasureHintMenuItem(sizes);
  // Room for a sub-menu arrow.
  const int arrow = action.menu() ? 14 : 0;
  // An item with nothing to show comes back as -15 wide and is clamped to 0; with a column for 16
  // pixel icons it is -15 + 26 = 11.
  return {std::max(0, size.width + arrow), std::max(0, size.height)};
}

void DrawMenuItemWithHint(const TKorpHintMenu& menu, const QAction& action, QPainter& painter, const QRect& rect,
                          bool selected) {
  // Pen, font and render hints change below, so each way out must call restore, the early return
  // for separators included.
  painter.save();
  const QFont regular = menu.font();
  const QFont bold = BoldFont(regular);
  const bool glyphColumn = menu.HasGlyphColumn();
  const int imageListWidth = menu.ImageListWidth();
  const int columnWidth = imageListWidth + 10;
  const QString hint = MenuItemHint(action);
  // The rule lies one pixel beyond the filled column, in the 4 pixel margin before the text.
  auto drawGlyphColumn = [&] {
    painter.fillRect(QRect(rect.left(), rect.top(), columnWidth, rect.height()), GlyphColumnColor);
    painter.setPen(RuleColor);
    painter.drawLine(rect.left() + columnWidth, rect.top(), rect.left() + columnWidth, rect.bottom());
  };

  if (action.isSeparator()) {
    painter.fillRect(rect, BandColor);
    painter.setPen(RuleColor);
    painter.drawLine(rect.left(), rect.bottom() - 1, rect.right(), rect.bottom() - 1);
    painter.setPen(ItemColor);
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    if (!hint.isEmpty()) {
      painter.setFont(bold);
      painter.setPen(TextColor);
      // The band is as wide as the item was measured for its group title.
      const int left = rect.left() + (glyphColumn ? 10 : 4);
      // A title 100 pixels wide was measured as 114. With a glyph column it starts at 10 and gets
      // 114 - 4 - 10 = 100, an exact fit; without one it gets 106.
      painter.drawText(QRect(left, rect.top(), rect.left() + rect.width() - 4 - left, rect.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, hint);
    } else if (glyphColumn) {
      // Continues the column through a separator without text; a group title's band covers it
      // instead.
      drawGlyphColumn();
    }
    painter.restore();
    return;
  }

  // A fixed sample gives the line height, so the hint's offset doesn't depend on the caption's
  // wording.
  const int captionHeight = TextSize(bold, QStringLiteral("Wg"), 0).height();
  // The order matters: background, column, highlight, then check box, text and icon, each painted
  // over what came before.
  painter.fillRect(rect, ItemColor);
  if (glyphColumn) drawGlyphColumn();
  const QPalette& colours = menu.palette();
  const bool hasImage = !action.icon().isNull();
  painter.setRenderHint(QPainter::Antialiasing, true);
  auto roundedFill = [&](const QColor& colour, const QRect& area) {
    QPainterPath path;
    // Insetting by half a pixel puts the one pixel outline on pixel centres, so it stays inside
    // the item and is not smeared over two rows.
    path.addRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.fillPath(path, colour);
    painter.setPen(RuleColor);
    painter.drawPath(path);
  };
  // Selection wins over the checked look. A checked item without an icon gets no fill here, as the
  // ticked box below shows its state.
  if (selected)
    roundedFill(colours.color(QPalette::Highlight), rect);
  else if (action.isChecked() && hasImage)
    roundedFill(colours.color(QPalette::ToolTipBase), rect);
  painter.setRenderHint(QPainter::Antialiasing, false);

  // Members of an exclusive group get the same square box as other checkable items. An icon takes
  // the box's place.
  const bool radio = action.actionGroup() && action.actionGroup()->isExclusive();
  if (!hasImage && (action.isChecked() || radio || action.isCheckable())) {
    const int l = rect.left(), t = rect.top();
    painter.setPen(RuleColor);
    painter.drawLine(l + 4, t + 17, l + 4, t + 2);
    painter.drawLine(l + 4, t + 2, l + 19, t + 2);
    // QRect built from two points includes both corners, so the white area is 14 by 15 pixels.
    painter.fillRect(QRect(QPoint(l + 5, t + 3), QPoint(l + 18, t + 17)), Qt::white);
    if (action.isChecked()) {
      QPen pen(TextColor, 2);
      painter.setPen(pen);
      painter.setRenderHint(QPainter::Antialiasing, true);
      const QPointF tick[] = {{l + 8.0, t + 10.0}, {l + 11.0, t + 13.5}, {l + 16.0, t + 6.0}};
      painter.drawPolyline(tick, 3);
      painter.setRenderHint(QPainter::Antialiasing, false);
    }
  }

  // Disabled wins over selected, so a disabled item under the cursor keeps its pale text on the
  // highlight.
  QColor textColour = TextColor;
  if (!action.isEnabled())
    textColour = DisabledTextColor;
  else if (selected)
    textColour = colours.color(QPalette::HighlightedText);
  // The caption and the hint take the item's width less its margins, the picture column and the
  // sub-menu arrow: as wide as the item was measured for them, so a hint wraps where it was
  // measured to wrap and all its lines fit.
  const int left = rect.left() + 4 + (glyphColumn ? columnWidth : 0);
  // Take an item 184 wide with 16 pixel icons, a glyph column and no sub-menu: the text runs from
  // 4 + 26 = 30 to 180, which is the 150 its hint was measured at. QRect::right() would be one
  // pixel short, so left plus width is used.
  const int right = rect.left() + rect.width() - 4 - (action.menu() ? 14 : 0);
  const QRect captionBand(left, rect.top() + 2, right - left, captionHeight);
  painter.setPen(textColour);
  painter.setFont(bold);
  painter.drawText(captionBand, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine,
                   CaptionOf(action));
  // Shares the caption's line, flush right; the measured width includes a gap of 8 between the
  // two.
  const QString shortcut = ShortcutOf(action);
  if (!shortcut.isEmpty())
    painter.drawText(captionBand, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, shortcut);
  if (!hint.isEmpty()) {
    painter.setFont(regular);
    // With a caption line of 15 and a wrapped hint of 30 the item is 15 + 30 + 8 = 53 high, which
    // leaves 34 for the hint.
    const QRect hintBand(left, rect.top() + captionHeight + 4, right - left, rect.height() - captionHeight - 4);
    painter.drawText(hintBand, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hint);
  }
  if (hasImage)
    action.icon().paint(&painter, QRect(rect.left() + 4, rect.top() + 2, imageListWidth, imageListWidth),
                        Qt::AlignCenter, action.isEnabled() ? QIcon::Normal : QIcon::Disabled);
  painter.restore();
}

#pragma once
// A menu whose items show their caption in bold with the hint (the action's status tip) as a
// smaller explanation below it; a section (a separator with a text) becomes a group title on
// a tinted band. Hover, keyboard navigation, mnemonics and sub-menus stay Qt's.
#include <QMenu>

class QAction;
class QPainter;
class QStyleOptionMenuItem;

class TKorpHintMenu : public QMenu {
  Q_OBJECT
 public:
  explicit TKorpHintMenu(QWidget* parent = nullptr);
  explicit TKorpHintMenu(const QString& title, QWidget* parent = nullptr);

  // Whether the menu reserves a column for pictures (an item with an icon, a checkable or a
  // checked item).
  bool HasGlyphColumn() const;
  // The width of the picture column's images (the menu's icon size).
  int ImageListWidth() const;
  // The action the style option handed to the style was made for.
  const QAction* StyledAction() const { return styledAction_; }

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

 private:
  void Init();
  mutable const QAction* styledAction_ = nullptr;
};

// The hint of an item: its status tip; a separator's hint is its text or else its status tip.
QString MenuItemHint(const QAction& action);
// Draws one item into the rectangle (also used by tests and the gallery).
void DrawMenuItemWithHint(const TKorpHintMenu& menu, const QAction& action, QPainter& painter, const QRect& rect,
                          bool selected);
// The item's size in pixels, at least 0 by 0.
QSize MeasureHintMenuItem(const TKorpHintMenu& menu, const QAction& action);

#pragma once
// The program's own speed button: a button without focus that paints its glyph strip and
// caption itself, can be flat with hot tracking, stays pressed as a member of a group of the
// buttons of one parent, follows an action, and can left-justify its contents and show a small
// drop-down arrow behind the caption.
#include "app/controls/ControlGeometry.h"
#include "model/qt/TranslateForm.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <initializer_list>
#include <vector>

class QAction;
class QPainter;

enum TButtonState : std::uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };

// The glyph of a speed button: a strip of 1 to 4 equally wide images (up, disabled, down,
// exclusive) and the state images made from it on first use.
class TButtonGlyph {
 public:
  // Takes a copy of the strip; its transparent colour and, when its width is a whole multiple of
  // its height, its number of glyphs come from it.
  void SetGlyph(const QImage& glyph);
  const QImage& Glyph() const { return glyph_; }
  // 1 to 4; 0 and the current number change nothing.
  void SetNumGlyphs(int count);
  int NumGlyphs() const { return numGlyphs_; }
  QColor TransparentColor() const { return transparentColor_; }
  // Drops the state images (a new glyph, number of glyphs or palette).
  void Invalidate();
  // The image of a state, made when first asked for; null without a glyph.
  QPixmap CreateButtonGlyph(TButtonState state, const QPalette& palette);

  struct TDrawInput {
    TControlRect client;
    TControlPoint offset;
    QString caption;
    TButtonLayout layout = blGlyphLeft;
    int margin = -1;
    int spacing = 4;
    TButtonState state = bsUp;
    bool transparent = true;
    bool rightToLeft = false;
    TButtonAlignment alignment = baLeftJustify;
    bool dropdownArrow = false;
  };
  // Lays out and draws glyph and caption; returns the caption's rectangle.
  TControlRect Draw(QPainter& painter, const QPalette& palette, const TDrawInput& in);

 private:
  QImage glyph_;
  QColor transparentColor_{128, 128, 0};  // olive until a glyph brings its own
  int numGlyphs_ = 1;
  std::array<QPixmap, 4> images_{};
};

class TKorpSpeedButton : public QAbstractButton, public ITextTagTranslatable {
  Q_OBJECT
 public:
  explicit TKorpSpeedButton(QWidget* parent = nullptr);
  ~TKorpSpeedButton() override;

  void SetAction(QAction* action);
  QAction* Action() const { return action_; }
  void SetAllowAllUp(bool allow);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAlignment(TButtonAlignment alignment);
  TButtonAlignment Alignment() const { return alignment_; }
  void SetDown(bool down);
  bool Down() const { return down_; }
  void SetFlat(bool flat);
  bool Flat() const { return flat_; }
  void SetGlyph(const QImage& glyph);
  const QImage& Glyph() const { return glyph_.Glyph(); }
  void SetGroupIndex(int index);
  int GroupIndex() const { return groupIndex_; }
  void SetHasDropdownArrow(bool arrow);
  bool HasDropdownArrow() const { return dropdownArrow_; }
  void SetLayout(TButtonLayout layout);
  TButtonLayout Layout() const { return layout_; }
  // Values below -1 are ignored.
  void SetMargin(int margin);
  int Margin() const { return margin_; }
  // 1 to 4; above 4 becomes 4.
  void SetNumGlyphs(int count);
  int NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetSpacing(int spacing);
  int Spacing() const { return spacing_; }
  void SetTransparent(bool transparent);
  bool Transparent() const { return transparent_; }

  TButtonState State() const { return state_; }
  bool MouseInControl() const { return mouseInControl_; }
  // Fires the click (and the action).
  void Click();

  // 23 by 22, or larger where glyph and caption need more room.
  QSize sizeHint() const override;
  void TranslateTextTag(int tag) override;

 Q_SIGNALS:
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void UpdateExclusive();
  void ButtonPressed(int groupIndex, TKorpSpeedButton* sender);
  void UpdateTracking();
  void ActionChanged();
  bool Inside(const QPoint& point) const;

  QPointer<QAction> action_;
  bool allowAllUp_ = false;
  TButtonAlignment alignment_ = baLeftJustify;
  bool down_ = false;
  bool flat_ = false;
  int groupIndex_ = 0;
  bool dropdownArrow_ = false;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  bool transparent_ = true;
  bool glyphFromAction_ = false;

  TButtonState state_ = bsUp;
  bool dragging_ = false;
  bool mouseInControl_ = false;
  bool pointerInside_ = false;  // between enter and leave
  TButtonGlyph glyph_;
};

// One of the program's image lists: its pictures at one size.
struct TGlyphImageList {
  const std::vector<QIcon>* images = nullptr;
  int size = 16;
  bool Holds(int index) const;
};

// The images at `index` of the normal list and then of each further list that holds it
// (stopping at the first that does not) side by side, each cell the normal image's size, on a
// fuchsia background that is transparent; null when the normal list lacks the index.
QImage MakeGlyphBitmap(int index, const TGlyphImageList& normal,
                       std::initializer_list<TGlyphImageList> further = {});
// The speed button's glyph made the same way, with the disabled list's image in the second
// cell; the button's number of glyphs becomes the number of cells.
void SetSpeedButtonGlyph(TKorpSpeedButton* button, int index, const TGlyphImageList& normal,
                         std::initializer_list<TGlyphImageList> further,
                         const TGlyphImageList& disabled);

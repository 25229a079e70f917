#pragma once
// A command link: a glyph, a bold title and a description line on a panel that lights up
// under the mouse or with the focus. A Default link answers Enter and a Cancel link Escape
// anywhere in its window; the title's accelerator letter clicks it.
#include "app/controls/ControlGeometry.h"
#include "model/qt/TranslateForm.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QWidget>

class QLabel;
class QShortcut;

class TKorpWizardLink : public QWidget, public ITextTagTranslatable {
  Q_OBJECT
 public:
  explicit TKorpWizardLink(QWidget* parent = nullptr);

  // A strip of 1 to 4 images (normal, disabled, hot, a fourth); empty removes the image.
  void SetGlyph(const QImage& glyph);
  const QImage& Glyph() const { return glyph_; }
  void SetNumGlyphs(int count);
  int NumGlyphs() const { return numGlyphs_; }
  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }
  void SetDescription(const QString& description);
  QString Description() const;
  QFont TitleFont() const;
  void SetTitleFont(const QFont& font);
  void SetBrushHighlight(const QBrush& brush);
  void SetBrushNormal(const QBrush& brush);
  void SetBrushDisabled(const QBrush& brush);
  void SetPenHighlight(const QPen& pen);
  void SetPenNormal(const QPen& pen);
  void SetPenDisabled(const QPen& pen);
  void SetTabStop(bool tabStop);
  void SetDefault(bool isDefault);
  bool Default() const { return default_; }
  void SetCancel(bool cancel);
  bool Cancel() const { return cancel_; }

  bool Hot() const { return hot_; }
  // The image of the strip shown (-1 none).
  int ShownImage() const { return shownImage_; }
  // Where image, title and description sit, as laid out last.
  QRect ImageRect() const { return imageRect_; }
  QRect TitleRect() const;
  QRect DescriptionRect() const;
  void Click();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  void TranslateTextTag(int tag) override;

 Q_SIGNALS:
  void clicked();
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TWizardLinkLayout ComputeLayout(int width) const;
  void LayOut();
  void UpdateLook();
  void SetHot(bool hot);
  void UpdateShortcuts();

  QImage glyph_;
  int numGlyphs_ = 1;
  QString caption_;
  QLabel* title_;
  QLabel* description_;
  QRect imageRect_{8, 5, 24, 24};
  QBrush brushHighlight_{QColor(0xD7, 0xDE, 0xF2)};
  QBrush brushNormal_{Qt::NoBrush};
  QBrush brushDisabled_{Qt::NoBrush};
  QPen penHighlight_{QColor(0xC0, 0xC0, 0xC0)};
  QPen penNormal_{Qt::NoPen};
  QPen penDisabled_{Qt::NoPen};
  bool default_ = false;
  bool cancel_ = false;
  bool hot_ = false;
  int shownImage_ = -1;
  QShortcut* mnemonic_ = nullptr;
  QShortcut* enter_ = nullptr;
  QShortcut* keypadEnter_ = nullptr;
  QShortcut* escape_ = nullptr;
};

#pragma once
// A section header: its caption over a band that blends red at the left into the button-face
// colour at the right (plain red on a screen of 8 bits per pixel or fewer). The band begins one
// character height below the top, so the caption stands on its upper edge. A header takes no
// mouse input. Its caption is translated from its text tag like a label's.
#include "model/qt/TranslateForm.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class TKorpHeader final : public QWidget, public ITextTagTranslatable {
  Q_OBJECT
 public:
  explicit TKorpHeader(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  void TranslateTextTag(int tag) override;

  // The band's colour in pixel column `x` of a band `width` pixels wide (x counted from its
  // left edge): red blended into `face`, the fraction in single precision, each channel rounded
  // half to even.
  static QColor BandColour(int x, int width, const QColor& face);
  // Where the band begins: the font's character height below the top; for a header whose caption
  // stands clear of the band, 2 pixels below the caption's descenders.
  int BandTop() const;
  void SetCaptionClearOfBand(bool clear);

  // The screen's bits per pixel; tests set a depth of their own (an empty function: the
  // primary screen's).
  static void SetScreenDepthSource(std::function<int()> source);
  static int ScreenDepth();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  bool clearOfBand_ = false;
};

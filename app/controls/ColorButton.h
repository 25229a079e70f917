#pragma once
// A button filled with a solid colour or a two-colour gradient at any angle, whose caption can
// turn black or white to stay readable on the fill.
#include "model/qt/TranslateForm.h"

#include <QAbstractButton>

#include <cstdint>

class TColorButton : public QAbstractButton, public ITextTagTranslatable {
  Q_OBJECT
 public:
  explicit TColorButton(QWidget* parent = nullptr);

  void SetCaptionAutoColor(bool automatic);
  bool CaptionAutoColor() const { return captionAutoColor_; }
  void SetDown(bool down);
  bool Down() const { return down_; }
  void SetFlat(bool flat);
  bool Flat() const { return flat_; }
  // Colours are Windows colour values ($BBGGRR).
  void SetFillColor(std::uint32_t colour);
  std::uint32_t FillColor() const { return fillColor_; }
  void SetFillGradient(bool gradient);
  bool FillGradient() const { return fillGradient_; }
  void SetFillGradientAngle(float degrees);
  float FillGradientAngle() const { return fillGradientAngle_; }
  void SetFillGradientColor(std::uint32_t colour);
  std::uint32_t FillGradientColor() const { return fillGradientColor_; }
  void SetTabStop(bool tabStop);

  QSize sizeHint() const override;
  void TranslateTextTag(int tag) override;

 Q_SIGNALS:
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool captionAutoColor_ = false;
  bool down_ = false;
  bool flat_ = false;
  std::uint32_t fillColor_ = 0;
  bool fillGradient_ = false;
  float fillGradientAngle_ = 0;
  std::uint32_t fillGradientColor_ = 0;
};

#pragma once
// A button drawn entirely from pictures, one per state (normal, disabled, mouse over, pressed),
// with an optional clipping picture that limits the area where it lights up. Its own Enabled
// flag only changes the look: the owner checks it in its click handler.
#include <QImage>
#include <QWidget>

#include <cstdint>

class TGlyphButton : public QWidget {
  Q_OBJECT
 public:
  enum TGlyphState : std::uint8_t { gsNormal, gsDisabled, gsMouseOver, gsDown };

  explicit TGlyphButton(QWidget* parent = nullptr);

  // Colours are Windows colour values ($BBGGRR).
  void SetTransparenzfarbe(std::uint32_t colour);
  std::uint32_t Transparenzfarbe() const { return transparenzfarbe_; }
  void SetTransparent(bool transparent);
  bool Transparent() const { return transparent_; }
  void SetClippingfarbe(std::uint32_t colour) { clippingfarbe_ = colour; }
  std::uint32_t Clippingfarbe() const { return clippingfarbe_; }
  void SetBild_Button(const QImage& picture);
  void SetBild_Disabled(const QImage& picture);
  void SetBild_MouseOver(const QImage& picture);
  void SetBild_Down(const QImage& picture);
  void SetBild_Clipping(const QImage& picture);
  const QImage& Bild_Button() const { return pictures_[gsNormal]; }
  // The button's own flag (apart from QWidget's): off shows the disabled picture.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  void SetAutoSize(bool autoSize);
  bool AutoSize() const { return autoSize_; }
  void SetClipping(bool clipping) { clipping_ = clipping; }
  bool Clipping() const { return clipping_; }

  TGlyphState State() const { return state_; }
  QSize sizeHint() const override;

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SetState(TGlyphState state);
  bool Hot(const QPoint& point) const;

  std::uint32_t transparenzfarbe_ = 0x00FF00;
  bool transparent_ = false;
  std::uint32_t clippingfarbe_ = 0;
  QImage pictures_[4];
  QImage clippingPicture_;
  bool enabled_ = true;
  bool autoSize_ = true;
  bool clipping_ = false;
  TGlyphState state_ = gsNormal;
  bool pressed_ = false;
};

// The wizards' back link: a white arrow on a blue disc in the four states.
void SetBackArrowPictures(TGlyphButton* button);

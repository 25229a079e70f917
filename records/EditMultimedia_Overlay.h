#pragma once
// The title banner over a full-screen viewer: the medium's title in large white letters with a
// black outline near the bottom of the screen, held for a few seconds and then faded out.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QTimer;

class TMediaOverlayForm final : public QWidget {
  Q_OBJECT

 public:
  // A child of the viewer, so Esc and Space reach the viewer as they are; hidden until shown.
  explicit TMediaOverlayForm(QWidget* viewer);
  ~TMediaOverlayForm() override;

  // Shows `text` for `holdSeconds`, then fades it out. With a hold of 0 nothing shows: the
  // banner closes at once (the viewer then drops it).
  void ShowCaption(const QString& text, int holdSeconds);
  // The hold has passed: the fade starts at full opacity.
  void Timer1Timer();
  // One fade step: 40 less opacity, or the banner closes at 40 or less.
  void Timer2Timer();

  // Places the banner at the bottom of the viewer (again after the viewer's size changed).
  void Place();

  QString Text() const { return text_; }
  // The opacity of the fade (255 while held).
  int Alpha() const { return alpha_; }
  bool Fading() const { return fading_; }

  // Runs once when the banner closes after its fade (not when it is freed before).
  std::function<void()> onFaded;

  QTimer* Timer1 = nullptr;  // hold
  QTimer* Timer2 = nullptr;  // fade, 100 ms

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  int alpha_ = 255;
  bool fading_ = false;
  QGraphicsOpacityEffect* opacity_ = nullptr;
};

// The one banner of the program while it shows; none otherwise.
QPointer<TMediaOverlayForm>& MediaOverlayForm();

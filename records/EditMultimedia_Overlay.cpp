// The title banner of the full-screen viewer.
#include "records/EditMultimedia_Overlay.h"

#include "records/EditMultimedia_Logic.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Place measures and paintEvent draws with the same flags; if they differed, the lines would wrap
// differently and the text could be cut off.
constexpr int BannerTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QFont BannerFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(24);
  return font;
}

}  // namespace

// The QPointer turns null by itself when the banner is destroyed, for example together with its
// viewer.
QPointer<TMediaOverlayForm>& MediaOverlayForm() {
  static QPointer<TMediaOverlayForm> banner;
  return banner;
}

TMediaOverlayForm::TMediaOverlayForm(QWidget* viewer) : QWidget(viewer) {
  setObjectName(QStringLiteral("MediaOverlayForm"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  setFont(BannerFont());
  hide();
  // Window opacity works for top-level windows; the banner is a child widget, so an effect does
  // the fading.
  opacity_ = new QGraphicsOpacityEffect(this);
  opacity_->setOpacity(1.0);
  setGraphicsEffect(opacity_);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->setInterval(100);
  connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

TMediaOverlayForm::~TMediaOverlayForm() {
  // Another banner may have taken the slot meanwhile, and that one must stay registered.
  if (MediaOverlayForm() == this) MediaOverlayForm() = nullptr;
}

void TMediaOverlayForm::ShowCaption(const QString& text, int holdSeconds) {
  text_ = text;
  alpha_ = 255;
  fading_ = false;
  opacity_->setOpacity(1.0);
  if (holdSeconds <= 0) {
    hide();
    return;
  }
  Place();
  show();
  raise();
  Timer1->start(holdSeconds * 1000);
}

void TMediaOverlayForm::Place() {
  // Each copy of the text is the screen's width less 20 wide; the banner is the white copy's
  // size plus 2, centred, its bottom 50 pixels above the screen's.
  QWidget* viewer = parentWidget();
  const QSize screen = viewer ? viewer->size() : QSize(640, 480);
  const int textWidth = std::max(40, screen.width() - 20);
  // The height of 10000 leaves the wrapped text room to grow downwards, while the width is fixed.
  // A screen 1920 wide gives a text width of 1900, a banner of 1902 and a left edge of 9.
  const QRect wrapped = QFontMetrics(font()).boundingRect(QRect(0, 0, textWidth, 10000), BannerTextFlags, text_);
  const QSize client(textWidth + 2, wrapped.height() + 2);
  setGeometry((screen.width() - client.width()) / 2, screen.height() - 50 - client.height(), client.width(),
              client.height());
}

void TMediaOverlayForm::paintEvent(QPaintEvent*) {
  // Four black copies at (0,0), (2,0), (0,2) and (2,2) outline the white copy at (1,1).
  QPainter painter(this);
  painter.setFont(font());
  const int textWidth = width() - 2;
  const QRect area(0, 0, textWidth, height() - 2);
  painter.setPen(Qt::black);
  for (const QPoint offset : {QPoint(0, 0), QPoint(2, 0), QPoint(0, 2), QPoint(2, 2)})
    painter.drawText(area.translated(offset), BannerTextFlags, text_);
  painter.setPen(Qt::white);
  painter.drawText(area.translated(1, 1), BannerTextFlags, text_);
}

void TMediaOverlayForm::Timer1Timer() {
  Timer1->stop();
  alpha_ = 255;
  fading_ = true;
  opacity_->setOpacity(1.0);
  Timer2->start();
}

void TMediaOverlayForm::Timer2Timer() {
  // From 255 there are six steps down to 15 and the seventh tick closes, so the fade lasts about
  // 0.7 seconds at 100 ms a tick.
  if (const std::optional<int> next = NextBannerAlpha(alpha_)) {
    alpha_ = *next;
    opacity_->setOpacity(alpha_ / 255.0);
    return;
  }
  Timer2->stop();
  hide();
  // The handler is moved to a local and the slot emptied before the call, so the handler finds no
  // current banner and may open a new one. deleteLater keeps this object alive until control is
  // back in the event loop.
  std::function<void()> faded = std::move(onFaded);
  onFaded = nullptr;
  if (MediaOverlayForm() == this) MediaOverlayForm() = nullptr;
  deleteLater();
  if (faded) faded();
}

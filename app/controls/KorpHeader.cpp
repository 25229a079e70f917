/*
 * Paints a section caption over a band fading from red to the button face. The band's top comes
 * from the font, and both sizeHint and paintEvent take it from BandTop, so changes to the caption
 * or its placement renew layout and picture together. The screen depth is asked at each paint and
 * decides between the fade and one flat colour.
 */
#include "app/controls/KorpHeader.h"

#include "model/Numbers.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <utility>

namespace {

// One source shared by all headers, created on first use. Empty means that the primary screen is
// asked.
std::function<int()>& DepthSource() {
  static std::function<int()> source;
  return source;
}

int Blend(int from, int to, float t) {
  const float value = static_cast<float>(from) * (1.0f - t) + static_cast<float>(to) * t;
  return static_cast<int>(RoundHalfEvenToInt(static_cast<double>(value)));
}

}  // namespace

TKorpHeader::TKorpHeader(QWidget* parent) : QWidget(parent) {
  // A new header passes the mouse through to what lies below it.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setEnabled(false);
}

void TKorpHeader::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  updateGeometry();
  update();
}

void TKorpHeader::TranslateTextTag(int tag) { SetCaption(TranslatedText(tag)); }

// Halfway across a band with face (240, 240, 240), red is 247.5 and rounds to the even 248, green
// and blue become 120. The last column is still just short of the face, as x stays below width. A
// width of zero or less gives pure red instead of a division by zero.
QColor TKorpHeader::BandColour(int x, int width, const QColor& face) {
  const float t = width > 0 ? static_cast<float>(x) / static_cast<float>(width) : 0.0f;
  return QColor(Blend(255, face.red(), t), Blend(0, face.green(), t), Blend(0, face.blue(), t));
}

int TKorpHeader::BandTop() const {
  if (clearOfBand_) {
    const QFontMetrics metrics(font());
    return metrics.ascent() + metrics.descent() + 2;
  }
  return QFontInfo(font()).pixelSize();
}

void TKorpHeader::SetCaptionClearOfBand(bool clear) {
  if (clearOfBand_ == clear) return;
  clearOfBand_ = clear;
  updateGeometry();
  update();
}

void TKorpHeader::SetScreenDepthSource(std::function<int()> source) { DepthSource() = std::move(source); }

// The fallback of 24 applies when there is no primary screen, and selects the fade.
int TKorpHeader::ScreenDepth() {
  if (DepthSource()) return DepthSource()();
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->depth();
  return 24;
}

// With a font height of 16 and a caption 80 wide the width is 96: paintEvent starts the text at 32
// / 3 = 10, which leaves 6 on the right. A band top of 13 gives a height of 13 + 8 + 4 = 25.
QSize TKorpHeader::sizeHint() const {
  const QFontMetrics metrics(font());
  return QSize(metrics.horizontalAdvance(caption_) + metrics.height(), BandTop() + metrics.height() / 2 + 4);
}

void TKorpHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect client = rect();
  QRect band = client;
  band.setTop(client.top() + BandTop());
  // A widget no taller than BandTop has no band and shows its caption alone.
  if (band.height() > 0 && band.width() > 0) {
    if (ScreenDepth() <= 8) {
      painter.fillRect(band, QColor(255, 0, 0));
    } else {
      // The face colour of an enabled button: a header is disabled, but its band is not grey.
      const QColor face = palette().color(QPalette::Active, QPalette::Button);
      for (int x = band.left(); x <= band.right(); ++x) {
        painter.setPen(BandColour(x - band.left(), band.width(), face));
        painter.drawLine(x, band.top(), x, band.bottom());
      }
    }
  }
  painter.setFont(font());
  // The Active group is named because the header is disabled and would otherwise get the greyed
  // text colour. The caption comes last so that it lies over the band.
  painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
  const QFontMetrics metrics(font());
  QRect text = client;
  text.setLeft(client.left() + metrics.height() * 2 / 3);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

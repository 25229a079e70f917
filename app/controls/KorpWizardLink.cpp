/*
 * Shows a clickable panel whose state picks the brush, pen and glyph cell it is painted with.
 * Setters for content end in LayOut, which places the image and the two labels and adjusts the
 * height; setters for appearance end in UpdateLook, which picks the cell and repaints. Mouse,
 * focus and key handlers meet in SetHot and Click, and the window-wide shortcuts built by
 * UpdateShortcuts also lead to Click. The hot flag is shared by painting and key handling, so
 * Enter depends on whether the link is lit.
 */
#include "app/controls/KorpWizardLink.h"

#include "app/controls/ControlPainting.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

namespace {

// The title as rich text: "&x" underlines x, "&&" is one "&".
QString MnemonicHtml(const QString& caption) {
  QString html;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const QChar c = caption[i];
    // An "&" at the very end has no letter to mark and is kept as a plain character. "R&&D &Log"
    // shows as R&D Log with the L underlined. Everything is escaped, so a "<" in a caption cannot
    // start a tag.
    if (c == u'&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] == u'&')
        html += QStringLiteral("&amp;");
      else
        html +=
            QStringLiteral("<u>") + QString(caption[i]).toHtmlEscaped() + QStringLiteral("</u>");
      continue;
    }
    html += QString(c).toHtmlEscaped();
  }
  return html;
}

}  // namespace

TKorpWizardLink::TKorpWizardLink(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  // Without tracking, moves would arrive only with a button held and the link would not light up
  // on hovering.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::RichText);
  title_->setWordWrap(true);
  QFont titleFont = font();
  titleFont.setPointSize(11);
  titleFont.setBold(true);
  title_->setFont(titleFont);
  description_ = new QLabel(this);
  description_->setTextFormat(Qt::PlainText);
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (QLabel* label : {title_, description_}) {
    // Moves and clicks over the text have to reach the link itself, which handles them for its
    // whole area.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAutoFillBackground(false);
  }
  resize(300, 40);
  // A widget not yet shown gets its resize event later, so the first layout is done by hand.
  LayOut();
  UpdateLook();
}

void TKorpWizardLink::SetGlyph(const QImage& glyph) {
  if (glyph.isNull() || glyph.width() == 0 || glyph.height() == 0) {
    glyph_ = QImage();
    numGlyphs_ = 1;
  } else {
    // The count is worked out anew for each glyph, so a SetNumGlyphs call has to come after
    // SetGlyph to last.
    numGlyphs_ = WizardLinkGlyphCount(glyph.width(), glyph.height());
    glyph_ = TransparentGlyph(glyph);
  }
  shownImage_ = -1;
  LayOut();
  UpdateLook();
}

void TKorpWizardLink::SetNumGlyphs(int count) {
  numGlyphs_ = std::clamp(count, 1, 4);
  shownImage_ = -1;
  LayOut();
  UpdateLook();
}

void TKorpWizardLink::SetCaption(const QString& caption) {
  caption_ = caption;
  title_->setText(MnemonicHtml(caption));
  // The shortcut is taken from the raw caption, as the label's rich text no longer holds the "&"
  // marks.
  UpdateShortcuts();
  LayOut();
}

void TKorpWizardLink::SetDescription(const QString& description) {
  description_->setText(description);
  LayOut();
}

QString TKorpWizardLink::Description() const { return description_->text(); }

QFont TKorpWizardLink::TitleFont() const { return title_->font(); }

void TKorpWizardLink::SetTitleFont(const QFont& font) {
  title_->setFont(font);
  LayOut();
}

void TKorpWizardLink::SetBrushHighlight(const QBrush& brush) {
  brushHighlight_ = brush;
  UpdateLook();
}
void TKorpWizardLink::SetBrushNormal(const QBrush& brush) {
  brushNormal_ = brush;
  UpdateLook();
}
void TKorpWizardLink::SetBrushDisabled(const QBrush& brush) {
  brushDisabled_ = brush;
  UpdateLook();
}
void TKorpWizardLink::SetPenHighlight(const QPen& pen) {
  penHighlight_ = pen;
  UpdateLook();
}
void TKorpWizardLink::SetPenNormal(const QPen& pen) {
  penNormal_ = pen;
  UpdateLook();
}
void TKorpWizardLink::SetPenDisabled(const QPen& pen) {
  penDisabled_ = pen;
  UpdateLook();
}

void TKorpWizardLink::SetTabStop(bool tabStop) {
  setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
}

void TKorpWizardLink::SetDefault(bool isDefault) {
  default_ = isDefault;
  UpdateShortcuts();
}

void TKorpWizardLink::SetCancel(bool cancel) {
  cancel_ = cancel;
  UpdateShortcuts();
}

void TKorpWizardLink::UpdateShortcuts() {
  // Brings one shortcut in line with its wanted state: it is dropped when unwanted or when its key
  // has changed, and made only if absent. The pointer is passed by reference so that the member is
  // updated.
  const auto make = [this](QShortcut*& shortcut, const QKeySequence& keys, bool wanted) {
    if (shortcut && (!wanted || shortcut->key() != keys)) {
      delete shortcut;
      shortcut = nullptr;
    }
    if (wanted && !shortcut && !keys.isEmpty()) {
      shortcut = new QShortcut(keys, this, this, &TKorpWizardLink::Click, Qt::WindowShortcut);
    }
  };
  // Return on the main keyboard and Enter on the keypad are different keys in Qt, so a default
  // link needs both.
  make(enter_, QKeySequence(Qt::Key_Return), default_);
  make(keypadEnter_, QKeySequence(Qt::Key_Enter), default_);
  make(escape_, QKeySequence(Qt::Key_Escape), cancel_);
  // "&Save" gives Alt+S; a caption without a marked letter gives an empty sequence and thus no
  // shortcut.
  const QKeySequence mnemonic = QKeySequence::mnemonic(caption_);
  make(mnemonic_, mnemonic, !mnemonic.isEmpty());
}

QRect TKorpWizardLink::TitleRect() const { return title_->geometry(); }
QRect TKorpWizardLink::DescriptionRect() const { return description_->geometry(); }

TWizardLinkLayout TKorpWizardLink::ComputeLayout(int width) const {
  // Room for a 24 by 24 image is kept even without a glyph, so the texts of links with and without
  // one line up.
  QSize image(24, 24);
  if (!glyph_.isNull()) image = QSize(glyph_.width() / std::max(1, numGlyphs_), glyph_.height());
  const TControlRect imageRect{8, 5, 8 + image.width(), 5 + image.height()};
  const int ppi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  const QFont font = title_->font();
  // A font set in pixels gives a positive height, one set in points a negative: 11 points at 96
  // dpi is 14.67, rounded to -15.
  const int fontHeight =
      font.pixelSize() > 0 ? font.pixelSize() : -qRound(font.pointSizeF() * ppi / 72.0);
  // -1 tells the layout that there is no description.
  int descriptionHeight = -1;
  if (!description_->text().isEmpty()) {
    // The text starts 8 pixels right of the image, which itself starts at 8, and ends 6 before the
    // edge. A link 300 wide with a 24-pixel image wraps its description at 300 - 40 - 6 = 254.
    const int left = image.width() + 16;
    descriptionHeight = description_->heightForWidth(std::max(1, width - left - 6));
    if (descriptionHeight < 0) descriptionHeight = description_->sizeHint().height();
  }
  return LayoutWizardLink(width, imageRect, fontHeight, ppi, descriptionHeight);
}

int TKorpWizardLink::heightForWidth(int width) const { return ComputeLayout(width).height; }

QSize TKorpWizardLink::sizeHint() const {
  // The current width is the base, as the height depends on it; below 200 the hint assumes 200.
  const int width = std::max(this->width(), 200);
  return {width, heightForWidth(width)};
}

void TKorpWizardLink::LayOut() {
  const TWizardLinkLayout layout = ComputeLayout(width());
  QSize image(24, 24);
  if (!glyph_.isNull()) image = QSize(glyph_.width() / std::max(1, numGlyphs_), glyph_.height());
  imageRect_ = QRect(QPoint(8, 5), image);
  const auto rect = [](const TControlRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
  };
  title_->setGeometry(rect(layout.title));
  description_->setGeometry(rect(layout.description));
  updateGeometry();
  // Resizing here leads back to LayOut through resizeEvent. The width is unchanged, so the second
  // pass computes the same height and the recursion ends.
  if (height() != layout.height) {
    // Inside a layout the height comes from heightForWidth.
    if (!parentWidget() || !parentWidget()->layout() || parentWidget()->layout()->indexOf(this) < 0)
      resize(width(), layout.height);
  }
  update();
}

void TKorpWizardLink::UpdateLook() {
  // Disabled goes before hot. A strip too short for a state falls back to cell 0, so with two
  // cells a hot link keeps its normal image; a fourth cell is never picked.
  int image = 0;
  if (!isEnabled())
    image = numGlyphs_ >= 2 ? 1 : 0;
  else if (hot_)
    image = numGlyphs_ >= 3 ? 2 : 0;
  shownImage_ = glyph_.isNull() ? -1 : image;
  update();
}

void TKorpWizardLink::SetHot(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  UpdateLook();
}

void TKorpWizardLink::Click() {
  // The light goes out before the signal, so slots see Hot() as false. If the link keeps the
  // focus, it lights again on the next mouse move inside it.
  SetHot(false);
  Q_EMIT clicked();
}

void TKorpWizardLink::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool enabled = isEnabled();
  painter.setBrush(!enabled ? brushDisabled_ : hot_ ? brushHighlight_ : brushNormal_);
  painter.setPen(!enabled ? penDisabled_ : hot_ ? penHighlight_ : penNormal_);
  // An outline of one pixel extends past the given size, so the rectangle is one smaller to stay
  // inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (shownImage_ >= 0 && !glyph_.isNull()) {
    // Cells lie side by side: in a strip of 24-pixel cells, image 2 is copied from x = 48.
    const int cell = glyph_.width() / std::max(1, numGlyphs_);
    painter.drawImage(imageRect_.topLeft(), glyph_,
                      QRect(shownImage_ * cell, 0, cell, glyph_.height()));
  }
}

void TKorpWizardLink::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void TKorpWizardLink::mouseMoveEvent(QMouseEvent* event) {
  if (!isEnabled()) return;
  // While a button is held, moves keep coming from outside the link, so the position has to be
  // tested.
  if (!rect().contains(event->position().toPoint())) {
    SetHot(false);
    return;
  }
  // Focus is taken only on the change to hot, not on each move, and only in the active window.
  // setFocus works here even with the NoFocus policy, which limits just Tab and clicks.
  if (!hot_) {
    SetHot(true);
    if (window()->isActiveWindow()) setFocus(Qt::MouseFocusReason);
  }
}

void TKorpWizardLink::mouseReleaseEvent(QMouseEvent* event) {
  // Dragging out of the link before letting go cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}

void TKorpWizardLink::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SetHot(false);
  Q_EMIT doubleClicked();
}

void TKorpWizardLink::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // A focused link stays lit after the mouse has left; focusOutEvent puts it out.
  if (!hasFocus()) SetHot(false);
}

void TKorpWizardLink::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  SetHot(true);
}

void TKorpWizardLink::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  SetHot(false);
}

void TKorpWizardLink::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is not tested, so Enter on the keypad counts as plain.
  const bool plain =
      (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A link that is not the default answers Enter only while lit; other keys go on to QWidget,
  // which lets the parent have them.
  if (plain && ((enter && (hot_ || default_)) || (event->key() == Qt::Key_Escape && cancel_))) {
    Click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TKorpWizardLink::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // The flag is cleared directly, since UpdateLook follows in either case. A link enabled again
    // therefore starts unlit.
    if (!isEnabled()) hot_ = false;
    UpdateLook();
  } else if (event->type() == QEvent::FontChange) {
    LayOut();
  }
}

void TKorpWizardLink::TranslateTextTag(int tag) {
  SetCaption(TranslatedText(tag));
  // The description's number lies 1000 above the title's: tag 120 takes its hint from 1120.
  SetDescription(TranslatedHint(tag + 1000, false));
}

#include "app/controls/HelpPanel.h"

#include "app/controls/HelpPanel_Markup.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::function<bool(const QString&)>& AddressOpener() {
  static std::function<bool(const QString&)> opener;
  return opener;
}

QTextCharFormat RunFormat(const THelpRun& run, double basePoints = 0) {
  QTextCharFormat format;
  if (run.sizeStep != 0 && basePoints > 0) format.setFontPointSize(std::max(1.0, basePoints + run.sizeStep));
  format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(run.italic);
  if (!run.link.isEmpty()) {
    format.setAnchor(true);
    format.setAnchorHref(run.link);
    format.setForeground(QColor(0, 0, 255));
    format.setFontUnderline(true);
  }
  return format;
}

}  // namespace

void SetHelpPanelAddressOpener(std::function<bool(const QString& address)> opener) {
  AddressOpener() = std::move(opener);
}

THelpPanel::THelpPanel(QWidget* parent)
    : QWidget(parent), title_(new QLineEdit(this)), titleLabel_(new QLabel(this)), body_(new QTextEdit(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  QFont titleFont = title_->font();
  titleFont.setBold(true);
  title_->setFont(titleFont);
  layout->addWidget(title_);
  titleLabel_->setFont(titleFont);
  titleLabel_->setWordWrap(true);
  titleLabel_->setTextFormat(Qt::PlainText);
  titleLabel_->hide();
  layout->addWidget(titleLabel_);
  layout->addWidget(body_, 1);
  body_->setAcceptRichText(false);
  body_->viewport()->installEventFilter(this);
  body_->installEventFilter(this);
  body_->viewport()->setMouseTracking(true);
  connect(body_, &QTextEdit::cursorPositionChanged, this, [this] { DropAnchorAtLinkEnd(); });
}

void THelpPanel::SetContent(const QString& caption, const QString& markup) {
  title_->setText(caption);
  title_->setModified(false);
  titleLabel_->setText(caption);
  RenderBody(markup);
}

void THelpPanel::RenderBody(const QString& markup) {
  QTextDocument* document = body_->document();
  document->clear();
  QTextCursor cursor(document);
  THelpTopicTitle topicTitle;
  if (OnTopicRequest) {
    topicTitle = [this](int id) {
      QString caption = QStringLiteral("<Topic %1>").arg(id);
      QString text = QStringLiteral("<Text %1>").arg(id);
      OnTopicRequest(id, caption, text);
      return caption;
    };
  }
  const double basePoints = body_->font().pointSizeF();
  for (const THelpRun& run : RenderHelpMarkup(markup, topicTitle)) {
    if (!run.text.isEmpty()) cursor.insertText(run.text, RunFormat(run, basePoints));
    if (run.paragraphEnd) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  }
  document->setModified(false);
  body_->moveCursor(QTextCursor::Start);
}

void THelpPanel::SaveTopicIfModified() {
  if (!Modified()) return;
  if (OnTopicSave) OnTopicSave(topicId_, Text(), Caption());
  ClearModified();
}

void THelpPanel::SetTopicID(int id) {
  SaveTopicIfModified();
  topicId_ = id;
  QString caption = QStringLiteral("<Topic %1>").arg(id);
  QString text = QStringLiteral("<Text %1>").arg(id);
  if (OnTopicRequest) OnTopicRequest(id, caption, text);
  SetContent(caption, text);
}

void THelpPanel::LinkClicked(const QString& target) {
  if (OnHyperlink) {
    OnHyperlink(target);
    return;
  }
  if (!target.isEmpty() && target[0].isDigit()) {
    bool fits = false;
    const int id = target.toInt(&fits);
    if (fits) SetTopicID(id);
    return;
  }
  if (const auto& opener = AddressOpener()) opener(target);
}

QString THelpPanel::Caption() const { return title_->text(); }

QString THelpPanel::Text() const {
  std::vector<THelpRun> runs;
  const QTextDocument* document = body_->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat format = fragment.charFormat();
      THelpRun run;
      run.text = fragment.text();
      run.bold = format.fontWeight() >= QFont::Bold;
      run.italic = format.fontItalic();
      if (format.isAnchor()) run.link = format.anchorHref();
      runs.push_back(std::move(run));
    }
    if (block.next().isValid()) {
      THelpRun end;
      end.paragraphEnd = true;
      runs.push_back(std::move(end));
    }
  }
  return WriteHelpMarkup(runs);
}

bool THelpPanel::Modified() const { return title_->isModified() || body_->document()->isModified(); }

void THelpPanel::ClearModified() {
  title_->setModified(false);
  body_->document()->setModified(false);
}

void THelpPanel::SetBrowseOnly(bool browseOnly) {
  browseOnly_ = browseOnly;
  title_->setReadOnly(browseOnly);
  title_->setVisible(!browseOnly);
  titleLabel_->setVisible(browseOnly);
  body_->setReadOnly(browseOnly);
  body_->setFocusPolicy(browseOnly ? Qt::NoFocus : Qt::StrongFocus);
  title_->setFocusPolicy(browseOnly ? Qt::NoFocus : Qt::StrongFocus);
  if (browseOnly) {
    body_->setFrameShape(QFrame::NoFrame);
    body_->viewport()->setAutoFillBackground(false);
  }
}

void THelpPanel::InsertLink(const QString& text, const QString& target) {
  THelpRun run;
  run.text = text;
  run.link = target;
  QTextCursor cursor = body_->textCursor();
  cursor.insertText(text, RunFormat(run));
  QTextCharFormat plain;
  plain.setFontWeight(QFont::Normal);
  body_->setCurrentCharFormat(plain);
  body_->setTextCursor(cursor);
}

void THelpPanel::InsertText(const QString& text) {
  QTextCursor cursor = body_->textCursor();
  QTextCharFormat format = cursor.charFormat();
  if (format.isAnchor()) format = QTextCharFormat();
  cursor.insertText(text, format);
  body_->setTextCursor(cursor);
}

void THelpPanel::DropAnchorAtLinkEnd() {
  QTextCursor cursor = body_->textCursor();
  if (cursor.hasSelection()) return;
  const QTextCharFormat before = cursor.charFormat();  // the character before the caret
  if (!before.isAnchor()) return;
  QTextCursor next = cursor;
  next.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  const bool insideLink = next.hasSelection() && next.charFormat().isAnchor() &&
                          next.charFormat().anchorHref() == before.anchorHref();
  if (insideLink) return;
  QTextCharFormat plain = before;
  plain.setAnchor(false);
  plain.setAnchorHref(QString());
  plain.setFontUnderline(false);
  plain.clearForeground();
  body_->setCurrentCharFormat(plain);
}

bool THelpPanel::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+B and Ctrl+I switch bold and italic of the selection (or of what is typed next).
  if (watched == body_ && event->type() == QEvent::KeyPress && !browseOnly_) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_B || key->key() == Qt::Key_I)) {
      QTextCharFormat format;
      const QTextCharFormat current = body_->currentCharFormat();
      if (key->key() == Qt::Key_B)
        format.setFontWeight(current.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
      else
        format.setFontItalic(!current.fontItalic());
      body_->mergeCurrentCharFormat(format);
      return true;
    }
  }
  // Leaving a modified body hands the topic to its owner.
  if (watched == body_ && event->type() == QEvent::FocusOut && OnTopicSave) SaveTopicIfModified();
  if (watched == body_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QString link = body_->anchorAt(mouse->position().toPoint());
        body_->viewport()->setCursor(!link.isEmpty() ? Qt::PointingHandCursor
                                                     : (browseOnly_ ? Qt::ArrowCursor : Qt::IBeamCursor));
        if (link != linkUnderMouse_) {
          linkUnderMouse_ = link;
          if (OnMouseOverLink) OnMouseOverLink(link);
        }
        break;
      }
      case QEvent::Leave: {
        body_->viewport()->unsetCursor();
        if (!linkUnderMouse_.isEmpty()) {
          linkUnderMouse_.clear();
          if (OnMouseOverLink) OnMouseOverLink(QString());
        }
        break;
      }
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pressedLink_ = mouse->button() == Qt::LeftButton ? body_->anchorAt(mouse->position().toPoint()) : QString();
        if (!pressedLink_.isEmpty()) return true;
        break;
      }
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QString link = body_->anchorAt(mouse->position().toPoint());
        if (!pressedLink_.isEmpty() && link == pressedLink_) {
          pressedLink_.clear();
          LinkClicked(link);
          return true;
        }
        pressedLink_.clear();
        break;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

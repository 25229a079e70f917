/*
 * Shows a caption and a marked-up body, lets the user edit them as the browser mode allows, and
 * turns the document back into markup. SetTopicID saves the old topic, asks the owner for the new
 * one and passes it to SetContent, whose RenderBody fills the document run by run; Text() walks
 * the same document the other way. The child widgets' events pass through eventFilter, which
 * starts and ends editing, saves on focus loss and recognises link clicks. The browser mode says
 * what is permitted, the edit mode what is going on now.
 */
#include "app/controls/HelpPanel.h"

#include "app/controls/HelpPanel_Markup.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::function<bool(const QString&)>& AddressOpener() {
  // One opener serves all panels. It is created at the first call and returned by reference, so
  // the setter can assign to it.
  static std::function<bool(const QString&)> opener;
  return opener;
}

// The cursor's paragraph takes the style: its alignment, or a bullet of a list of its own.
void SetParagraphStyle(QTextCursor& cursor, THelpParagraph style) {
  QTextBlockFormat format;
  format.setAlignment(style == THelpParagraph::Centred ? Qt::AlignHCenter
                      : style == THelpParagraph::Right  ? Qt::AlignRight
                                                        : Qt::AlignLeft);
  // Replaces the whole block format, so it must come before createList: done afterwards it would
  // take the paragraph out of its list again.
  cursor.setBlockFormat(format);
  if (style == THelpParagraph::Bullet) cursor.createList(QTextListFormat::ListDisc);
}

THelpParagraph ParagraphStyleOf(const QTextBlock& block) {
  // The list is tested first because a bullet paragraph is also left aligned and would otherwise
  // read back as Plain.
  if (block.textList()) return THelpParagraph::Bullet;
  const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
  if (alignment & Qt::AlignHCenter) return THelpParagraph::Centred;
  if (alignment & Qt::AlignRight) return THelpParagraph::Right;
  return THelpParagraph::Plain;
}

QTextCharFormat RunFormat(const THelpRun& run, double basePoints = 0) {
  QTextCharFormat format;
  // With a base of 9 points a step of 2 gives 11, and a step of -10 stops at 1. A base of 0 or
  // less, such as the -1 Qt reports for a font sized in pixels, leaves the size unset.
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
    : QWidget(parent),
      title_(new QLineEdit(this)),
      titleLabel_(new QLabel(this)),
      closeButton_(new QToolButton(this)),
      bevel_(new QFrame(this)),
      body_(new QTextEdit(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->setSpacing(2);
  QFont titleFont = title_->font();
  titleFont.setBold(true);
  title_->setFont(titleFont);
  title_->setFrame(false);
  title_->hide();
  titleRow->addWidget(title_, 1);
  titleLabel_->setObjectName(QStringLiteral("Topic"));
  titleLabel_->setText(QStringLiteral("Topic"));
  titleLabel_->setFont(titleFont);
  titleLabel_->setWordWrap(true);
  titleLabel_->setTextFormat(Qt::PlainText);
  // QLabel has no signal for a plain click, so the filter watches for the mouse release that
  // starts caption editing.
  titleLabel_->installEventFilter(this);
  titleRow->addWidget(titleLabel_, 1);
  closeButton_->setObjectName(QStringLiteral("HelpPanelCloseButton"));
  closeButton_->setFixedSize(16, 16);
  closeButton_->setAutoRaise(true);
  closeButton_->setText(QStringLiteral("\u00D7"));
  closeButton_->setFocusPolicy(Qt::NoFocus);
  closeButton_->hide();
  titleRow->addWidget(closeButton_, 0, Qt::AlignTop);
  layout->addLayout(titleRow);
  bevel_->setObjectName(QStringLiteral("Bevel"));
  bevel_->setFrameShape(QFrame::HLine);
  bevel_->setFrameShadow(QFrame::Sunken);
  bevel_->setFixedHeight(2);
  bevel_->hide();
  layout->addWidget(bevel_);
  body_->setObjectName(QStringLiteral("Text"));
  layout->addWidget(body_, 1);
  // Pasted text comes in without its foreign formatting.
  body_->setAcceptRichText(false);
  body_->setFrameShape(QFrame::NoFrame);
  body_->setPlainText(QStringLiteral("Text"));
  body_->document()->setModified(false);
  // QTextEdit receives mouse events on its viewport but keys and focus changes on itself, so both
  // objects need the filter.
  body_->viewport()->installEventFilter(this);
  body_->installEventFilter(this);
  body_->viewport()->setMouseTracking(true);
  title_->installEventFilter(this);
  connect(body_, &QTextEdit::cursorPositionChanged, this, [this] { DropAnchorAtLinkEnd(); });
  // textEdited reports typing but not setText, so loading a caption through SetContent does not
  // call OnTitleChange. The label follows each keystroke and is up to date when it replaces the
  // field.
  connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (titleLabel_->text() != text) titleLabel_->setText(text);
    if (OnTitleChange) OnTitleChange();
  });
  connect(title_, &QLineEdit::returnPressed, this, [this] {
    // True in every mode but bmBrowseOnly, where the body takes no focus. Moving the focus also
    // ends caption editing through the filter, and a writable body then enters emEditText.
    if (BodyWritable() || browserMode_ == bmReadOnly) body_->setFocus();
  });
  connect(closeButton_, &QToolButton::clicked, this, [this] {
    if (OnCloseButton) OnCloseButton();
  });
  SetBrowserMode(bmReadOnly);
}

void THelpPanel::SetContent(const QString& caption, const QString& markup) {
  title_->setText(caption);
  title_->setModified(false);
  titleLabel_->setText(caption);
  // A caption still being edited belongs to the old content, so its field closes before the new
  // body is built.
  if (editMode_ == emEditTitle) SetEditMode(emNotEditing);
  RenderBody(markup);
}

void THelpPanel::RenderBody(const QString& markup) {
  QTextDocument* document = body_->document();
  document->clear();
  QTextCursor cursor(document);
  THelpTopicTitle topicTitle;
  if (OnTopicRequest) {
    // A reference to another topic needs just that topic's caption; the text the owner fills in is
    // dropped. Without a handler the renderer receives an empty function.
    topicTitle = [this](int id) {
      QString caption = QStringLiteral("<Topic %1>").arg(id);
      QString text = QStringLiteral("<Text %1>").arg(id);
      OnTopicRequest(id, caption, text);
      return caption;
    };
  }
  const double basePoints = body_->font().pointSizeF();
  bool paragraphStart = true;
  for (const THelpRun& run : RenderHelpMarkup(markup, topicTitle)) {
    // The first run of a paragraph sets its style. With runs A, B (paragraphEnd) and C, A styles
    // the first block, B is appended to it, and C styles the second block.
    if (paragraphStart) {
      SetParagraphStyle(cursor, run.paragraph);
      paragraphStart = false;
    }
    if (!run.text.isEmpty()) cursor.insertText(run.text, RunFormat(run, basePoints));
    if (run.paragraphEnd) {
      // Fresh formats keep the new paragraph from inheriting the bullet, alignment or character
      // look of the one before.
      cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
      paragraphStart = true;
    }
  }
  // Filling the document marks it as modified; without this reset a topic just shown would be
  // saved as if edited.
  document->setModified(false);
  body_->moveCursor(QTextCursor::Start);
}

void THelpPanel::SaveTopicIfModified() {
  if (!Modified()) return;
  if (OnTopicSave) OnTopicSave(topicId_, Text(), Caption());
  // The flags are cleared even when no handler took the topic.
  ClearModified();
}

void THelpPanel::SetTopicID(int id) {
  // Must run while topicId_ still holds the old number, since the save passes that number to
  // OnTopicSave.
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
  // A target starting with a digit does not reach the opener: "12" shows topic 12, while "12abc"
  // or a number too large for int does nothing.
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
    // A fragment is a stretch of text with one character format, so each becomes one run.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat format = fragment.charFormat();
      THelpRun run;
      run.text = fragment.text();
      run.bold = format.fontWeight() >= QFont::Bold;
      run.italic = format.fontItalic();
      if (format.isAnchor()) run.link = format.anchorHref();
      run.paragraph = ParagraphStyleOf(block);
      runs.push_back(std::move(run));
    }
    // Ends are written between blocks, not after the last: three blocks give two ends. An empty
    // block in between contributes its end alone, which keeps blank lines.
    if (block.next().isValid()) {
      THelpRun end;
      end.paragraphEnd = true;
      end.paragraph = ParagraphStyleOf(block);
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

void THelpPanel::SetBrowserMode(TBrowserMode mode) {
  // Stored first because TitleWritable and BodyWritable below read it.
  browserMode_ = mode;
  const bool browseOnly = mode == bmBrowseOnly;
  title_->setReadOnly(!TitleWritable());
  body_->setReadOnly(!BodyWritable());
  body_->setFocusPolicy(browseOnly ? Qt::NoFocus : Qt::StrongFocus);
  title_->setFocusPolicy(browseOnly ? Qt::NoFocus : Qt::StrongFocus);
  // The I-beam shows in bmReadOnly, bmEditTitle and bmEditBoth; bmEditText and bmBrowseOnly get
  // the arrow.
  const bool titleTextCursor = mode == bmReadOnly || TitleWritable();
  titleLabel_->setCursor(titleTextCursor ? Qt::IBeamCursor : Qt::ArrowCursor);
  body_->viewport()->setAutoFillBackground(!browseOnly);
  if (browseOnly && editMode_ != emNotEditing) SetEditMode(emNotEditing);
}

void THelpPanel::SetEditMode(TEditMode mode) {
  const bool changed = mode != editMode_;
  // Set before any widget is touched: hiding a field or moving the focus runs eventFilter at once,
  // and its tests of editMode_ would otherwise start a second, nested change.
  editMode_ = mode;
  switch (mode) {
    case emEditTitle:
      title_->setText(titleLabel_->text());
      title_->show();
      titleLabel_->hide();
      title_->setFocus();
      break;
    case emEditText:
      title_->hide();
      titleLabel_->show();
      if (!body_->hasFocus()) body_->setFocus();
      break;
    case emNotEditing:
      title_->hide();
      titleLabel_->show();
      break;
  }
  bevel_->setVisible(mode != emNotEditing);
  // Repeating the current mode refreshes the widgets but does not notify the owner.
  if (changed && OnEditing) OnEditing(mode);
}

bool THelpPanel::InsertMode() const { return !body_->overwriteMode(); }

void THelpPanel::SetInsertMode(bool insert) { body_->setOverwriteMode(!insert); }

QTextCharFormat THelpPanel::SelAttributes() const { return body_->currentCharFormat(); }

void THelpPanel::SetSelAttributes(const QTextCharFormat& format) {
  // A read-only QTextEdit blocks the user, not calls from code, so the mode is checked here.
  if (!BodyWritable()) return;
  body_->mergeCurrentCharFormat(format);
}

QTextBlockFormat THelpPanel::Paragraph() const { return body_->textCursor().blockFormat(); }

void THelpPanel::SetShowCloseButton(bool show) {
  showCloseButton_ = show;
  closeButton_->setVisible(show);
}

void THelpPanel::SetOLEDrop(bool on) {
  oleDrop_ = on;
  setAcceptDrops(on);
}

void THelpPanel::dragEnterEvent(QDragEnterEvent* event) {
  // Qt asks at entry, on moves and at the drop, so all three handlers accept; the dragged data is
  // not read.
  if (oleDrop_) event->acceptProposedAction();
}

void THelpPanel::dragMoveEvent(QDragMoveEvent* event) {
  if (oleDrop_) event->acceptProposedAction();
}

void THelpPanel::dropEvent(QDropEvent* event) {
  if (oleDrop_) event->acceptProposedAction();
}

void THelpPanel::InsertLink(const QString& text, const QString& target) {
  THelpRun run;
  run.text = text;
  run.link = target;
  // textCursor() returns a copy. Inserting through it replaces any selection, and setting it back
  // at the end puts the caret behind the link.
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
  // At a link the whole format is dropped, so the text becomes neither part of the link nor blue;
  // elsewhere it takes the look of its surroundings, such as bold.
  if (format.isAnchor()) format = QTextCharFormat();
  cursor.insertText(text, format);
  body_->setTextCursor(cursor);
}

void THelpPanel::DropAnchorAtLinkEnd() {
  QTextCursor cursor = body_->textCursor();
  // With a selection, setCurrentCharFormat would reformat the selected text instead of what is
  // typed next.
  if (cursor.hasSelection()) return;
  const QTextCharFormat before = cursor.charFormat();  // the character before the caret
  if (!before.isAnchor()) return;
  QTextCursor next = cursor;
  next.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  // In a link "abc" the caret between b and c is inside, so typing extends the link. Behind c, at
  // the end of the document or between two links with different targets it is not, and typing
  // turns plain.
  const bool insideLink = next.hasSelection() && next.charFormat().isAnchor() &&
                          next.charFormat().anchorHref() == before.anchorHref();
  if (insideLink) return;
  // Starts from the link's own format, so bold and italic carry on and just the link and its look
  // go.
  QTextCharFormat plain = before;
  plain.setAnchor(false);
  plain.setAnchorHref(QString());
  plain.setFontUnderline(false);
  plain.clearForeground();
  body_->setCurrentCharFormat(plain);
}

bool THelpPanel::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+B and Ctrl+I switch bold and italic of the selection (or of what is typed next).
  if (watched == body_ && event->type() == QEvent::KeyPress && !BrowseOnly()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Requiring no modifier leaves Shift+Insert and Ctrl+Insert to the text edit.
    if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
      body_->setOverwriteMode(!body_->overwriteMode());
      return true;
    }
    if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_B || key->key() == Qt::Key_I)) {
      // Holds just the property being switched, so merging it leaves the selection's other
      // formatting alone.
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
  // Entering a writable body edits it; leaving a modified body hands the topic to its owner.
  if (watched == body_ && event->type() == QEvent::FocusIn && BodyWritable() && editMode_ != emEditText)
    SetEditMode(emEditText);
  if (watched == body_ && event->type() == QEvent::FocusOut) {
    // Without a handler nothing is called here, because saving would clear the modified flag the
    // owner may still want to read. The save comes before OnEditing reports the end of editing.
    if (OnTopicSave) SaveTopicIfModified();
    if (editMode_ == emEditText) SetEditMode(emNotEditing);
  }
  // A click on the caption edits it (read-only unless the mode allows editing the title).
  if (watched == titleLabel_ && event->type() == QEvent::MouseButtonRelease && !BrowseOnly() &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    SetEditMode(emEditTitle);
    return true;
  }
  if (watched == title_ && event->type() == QEvent::FocusOut && editMode_ == emEditTitle) {
    SetEditMode(emNotEditing);
  }
  if (watched == body_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QString link = body_->anchorAt(mouse->position().toPoint());
        body_->viewport()->setCursor(!link.isEmpty() ? Qt::PointingHandCursor
                                                     : (BrowseOnly() ? Qt::ArrowCursor : Qt::IBeamCursor));
        // Reports changes only: moving along one link calls nothing more, and moving off it calls
        // once with an empty target.
        if (link != linkUnderMouse_) {
          linkUnderMouse_ = link;
          if (OnMouseOverLink) OnMouseOverLink(link);
        }
        break;
      }
      case QEvent::Leave: {
        body_->viewport()->unsetCursor();
        // Leaving straight from a link brings no further move event, so the end of the hover is
        // reported here.
        if (!linkUnderMouse_.isEmpty()) {
          linkUnderMouse_.clear();
          if (OnMouseOverLink) OnMouseOverLink(QString());
        }
        break;
      }
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Another button stores an empty link, so its release cannot count as a click.
        pressedLink_ = mouse->button() == Qt::LeftButton ? body_->anchorAt(mouse->position().toPoint()) : QString();
        if (!pressedLink_.isEmpty()) return true;
        break;
      }
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QString link = body_->anchorAt(mouse->position().toPoint());
        // Press and release must meet the same target: pressing on a link to "3" and releasing on
        // one to "4" opens neither.
        if (!pressedLink_.isEmpty() && link == pressedLink_) {
          // Cleared before the call, since the click may show another topic and rebuild the
          // document; link is a copy of its own and outlasts that.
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

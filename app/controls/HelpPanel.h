#pragma once
// A panel of a caption and a body in the tag language (HelpPanel_Markup.h): the task editor
// edits both, the task advisor's pop-up only shows them. The body is built from the rendered
// runs through QTextCursor, never from HTML, so nothing of a family file's text reaches Qt's
// HTML importer. Links are anchors of the document's character formats and move with the
// text; a click on one (a left press does not move the caret, the release clicks) goes to
// OnHyperlink. Text() writes the body back in the tag language.
//
// Topics: SetTopicID shows a numbered topic whose caption and body OnTopicRequest gives (by
// default "<Topic N>" and "<Text N>"); an edited topic is handed to OnTopicSave before another
// one shows. Without OnHyperlink a link whose target begins with a digit shows that topic, and
// any other target goes to the address opener (SetHelpPanelAddressOpener), which the shell
// sets; without one nothing opens.
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QTextEdit;
class QToolButton;

// What the user may do with a panel: bmBrowseOnly shows and clicks links only (the body does
// not keep the focus), bmReadOnly also selects and copies, bmEditTitle and bmEditBoth edit the
// caption and the body, bmEditText the body only.
enum TBrowserMode { bmBrowseOnly, bmReadOnly, bmEditTitle, bmEditText, bmEditBoth };
// What is being edited: the caption shows in its edit field only while emEditTitle.
enum TEditMode { emNotEditing, emEditTitle, emEditText };

class THelpPanel final : public QWidget {
  Q_OBJECT
 public:
  explicit THelpPanel(QWidget* parent = nullptr);

  // Shows a caption and a body; clears the modified flag.
  void SetContent(const QString& caption, const QString& markup);

  // Shows topic `id`: saves the shown topic first when it was modified.
  void SetTopicID(int id);
  int TopicID() const { return topicId_; }
  // Hands the shown topic to OnTopicSave when it was modified, and clears the flag.
  void SaveTopicIfModified();
  QString Caption() const;
  // The body in the tag language.
  QString Text() const;
  // True once the caption or the body was changed by the user.
  bool Modified() const;
  void ClearModified();

  // A new panel is bmReadOnly.
  void SetBrowserMode(TBrowserMode mode);
  TBrowserMode BrowserMode() const { return browserMode_; }
  bool BrowseOnly() const { return browserMode_ == bmBrowseOnly; }
  void SetEditMode(TEditMode mode);
  TEditMode EditMode() const { return editMode_; }

  // True while typing inserts; false while it overwrites (the Insert key switches).
  bool InsertMode() const;
  void SetInsertMode(bool insert);

  // The character format of the body's selection (of what is typed next when nothing is
  // selected); setting merges the given properties into the selection.
  QTextCharFormat SelAttributes() const;
  void SetSelAttributes(const QTextCharFormat& format);
  // The paragraph format at the caret.
  QTextBlockFormat Paragraph() const;

  // A small close button at the top right; its click goes to OnCloseButton.
  void SetShowCloseButton(bool show);
  bool ShowCloseButton() const { return showCloseButton_; }

  // The panel accepts dragged text and files and leaves them unused (the body, when
  // writable, takes dropped text itself).
  void SetOLEDrop(bool on);
  bool OLEDrop() const { return oleDrop_; }

  // Inserts a link at the caret.
  void InsertLink(const QString& text, const QString& target);
  // Inserts plain text at the caret.
  void InsertText(const QString& text);

  std::function<void(const QString& target)> OnHyperlink;
  // The pointer moved onto another link, or off links (empty target).
  std::function<void(const QString& target)> OnMouseOverLink;
  // Asked for a topic's caption and body (topic references use the caption).
  std::function<void(int id, QString& caption, QString& text)> OnTopicRequest;
  // An edited topic is to be stored.
  std::function<void(int id, const QString& text, const QString& caption)> OnTopicSave;
  std::function<void()> OnTitleChange;
  std::function<void(TEditMode mode)> OnEditing;
  std::function<void()> OnCloseButton;

  QTextEdit* Body() const { return body_; }
  QLineEdit* TitleEdit() const { return title_; }
  QLabel* TitleLabel() const { return titleLabel_; }
  QFrame* Bevel() const { return bevel_; }
  QToolButton* CloseButton() const { return closeButton_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Typing right behind a link does not extend it.
  void DropAnchorAtLinkEnd();
  void LinkClicked(const QString& target);
  void RenderBody(const QString& markup);

  bool TitleWritable() const { return browserMode_ == bmEditTitle || browserMode_ == bmEditBoth; }
  bool BodyWritable() const { return TitleWritable() || browserMode_ == bmEditText; }

  QLineEdit* title_;    // the caption while it is edited
  QLabel* titleLabel_;  // the caption otherwise, wrapped
  QToolButton* closeButton_;
  QFrame* bevel_;       // shown while something is edited
  QTextEdit* body_;
  TBrowserMode browserMode_ = bmReadOnly;
  TEditMode editMode_ = emNotEditing;
  bool showCloseButton_ = false;
  bool oleDrop_ = false;
  QString pressedLink_;
  QString linkUnderMouse_;
  int topicId_ = 0;
};

// Opens an address that a help text links to (the shell's seam); answers whether it opened.
void SetHelpPanelAddressOpener(std::function<bool(const QString& address)> opener);

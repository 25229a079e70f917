#pragma once
// A panel of a caption and a body in the tag language (HelpPanel_Markup.h): the task editor
// edits both, the task advisor's pop-up only shows them. The body is built from the rendered
// runs through QTextCursor, never from HTML, so nothing of a family file's text reaches Qt's
// HTML importer. Links are anchors of the document's character formats and move with the
// text; a click on one (a left press does not move the caret, the release clicks) goes to
// OnHyperlink. Text() writes the body back in the tag language.
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QTextEdit;

class THelpPanel final : public QWidget {
  Q_OBJECT
 public:
  explicit THelpPanel(QWidget* parent = nullptr);

  // Shows a caption and a body; clears the modified flag.
  void SetContent(const QString& caption, const QString& markup);
  QString Caption() const;
  // The body in the tag language.
  QString Text() const;
  // True once the caption or the body was changed by the user.
  bool Modified() const;
  void ClearModified();

  // Browse only: caption and body cannot be edited, and the body does not keep the focus.
  void SetBrowseOnly(bool browseOnly);
  bool BrowseOnly() const { return browseOnly_; }

  // Inserts a link at the caret.
  void InsertLink(const QString& text, const QString& target);
  // Inserts plain text at the caret.
  void InsertText(const QString& text);

  std::function<void(const QString& target)> OnHyperlink;

  QTextEdit* Body() const { return body_; }
  QLineEdit* TitleEdit() const { return title_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Typing right behind a link does not extend it.
  void DropAnchorAtLinkEnd();

  QLineEdit* title_;
  QLabel* titleLabel_;  // the caption in browse-only mode, wrapped
  QTextEdit* body_;
  bool browseOnly_ = false;
  QString pressedLink_;
};

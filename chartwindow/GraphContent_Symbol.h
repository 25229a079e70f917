#pragma once
// The symbol dialog: a short text, usually one symbol character, and optionally the face to
// print it in (empty: the line's own font). The content editor asks it for a user-defined
// prefix or suffix.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TGraphSymbolForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TGraphSymbolForm(QWidget* parent = nullptr);

  // What goes in before showing and comes out after OK.
  QString text;
  QString face;

  // A face of the list counts as a symbol face when it covers no Latin script or when the
  // substitution table names it a symbol face.
  static bool IsSymbolFace(const QString& family);

  QLabel* Label1 = nullptr;
  QLineEdit* TextEdit = nullptr;
  QCheckBox* DifferentFont = nullptr;
  QComboBox* FontName = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void FillFaces();
  void FontNameChange();
  void DifferentFontClick();
  void Button1Click();
  void ShowFace();
  void TextEdited();
  // The face the text is shown in: the selected one, or Arial.
  QString ShownFace() const;

  // The typed codes; the edit shows them as the chart prints them in the shown face.
  QString codes_;
};

#pragma once
// The one small dialog of questions: a Yes/No question with an optional box that stops the
// question ("don't ask again"), or a one-line text input with OK and Cancel. Escape and the
// window's close button answer No (Cancel).
#include "app/WindowBase.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TConfirmForm final : public QDialog, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TConfirmForm(QWidget* parent = nullptr);

  // The question of text `textNumber` (caption text 8500), with the stop box when asked for.
  void SetQuestion(int textNumber, bool offerStopAsking);
  // The prompt of text `textNumber` (caption text 8570) over an edit line holding `text`.
  void SetTextInput(int textNumber, const QString& text);

  bool StopAsking() const;
  QString Text() const;

  QLabel* Label1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QWidget* PanelBottom = nullptr;
  QPushButton* Button1 = nullptr;  // Yes (OK): the default button
  QPushButton* Button2 = nullptr;  // No (Cancel): the cancel button
  QLineEdit* Edit1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  int textNumber_ = 0;
  bool textInput_ = false;
};

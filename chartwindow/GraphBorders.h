#pragma once
// The margins dialog: the margins of the selected frames in whole millimetres, each applied
// the moment it changes. An empty field (frames with different margins) changes nothing.
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>

#include <optional>

class QPushButton;
class TGraphForm;
class TRenderFrame;

// A spin box that may be empty; only a typed or set number counts.
class TOptionalSpinBox final : public QSpinBox {
  Q_OBJECT
 public:
  using QSpinBox::QSpinBox;
  bool Empty() const { return cleanText().trimmed().isEmpty(); }
  void SetEmpty() { lineEdit()->clear(); }
  // The value shown, none while empty.
  std::optional<int> Value() const;

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

class TGraphBordersForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TGraphBordersForm(TGraphForm& graph);

  // Fills the fields from the selected frames (the updating flag raised meanwhile).
  void Fill();
  void FrameBTopChange();
  void FrameBLeftChange();
  void FrameBBottomChange();
  void FrameBRightChange();

  TOptionalSpinBox* FrameBTop = nullptr;
  TOptionalSpinBox* FrameBLeft = nullptr;
  TOptionalSpinBox* FrameBBottom = nullptr;
  TOptionalSpinBox* FrameBRight = nullptr;
  QPushButton* OkButton = nullptr;
  bool Updating = false;

 private:
  void Change(TOptionalSpinBox* field, void (*set)(TRenderFrame&, int));
  TGraphForm& graph_;
};

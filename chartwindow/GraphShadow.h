#pragma once
// The shadow dialog: offsets, blur, colour and opacity of the selected frames' drop shadow,
// each applied the moment it changes; numbers in the user's format.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QSlider;
class TGraphForm;
class TKorpColorPicker;
struct TShadowFields;
enum class TShadowChange;

class TGraphShadowForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TGraphShadowForm(TGraphForm& graph);

  void Fill();
  void ShadowXmmChange();
  void ShadowYmmChange();
  void ShadowGaussMMChange();
  void ShadowColorChange();
  void OpacityChange();

  QLineEdit* ShadowXmm = nullptr;
  QLineEdit* ShadowYmm = nullptr;
  QLineEdit* ShadowGaussMM = nullptr;
  TKorpColorPicker* ShadowColor = nullptr;
  QSlider* Opacity = nullptr;
  QPushButton* OkButton = nullptr;
  bool Updating = false;

 private:
  void Change(TShadowChange change);
  TGraphForm& graph_;
};

#pragma once
// The distances dialog: the spacing between the boxes of a tree in millimetres, over a drawing
// of two partner boxes, their partnership box and a child; each applied the moment it changes.
#include "chart/RenderSettings.h"

#include <QDialog>

class QPushButton;
class TGraphForm;
class TOptionalSpinBox;

class TGraphDistancesForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TGraphDistancesForm(TGraphForm& graph);

  void Fill();
  void SpaceIChange();
  void MarriageOTopChange();
  void MarriageOBottomChange();
  void SpaceYChange();
  void SpaceY2Change();
  void MarriageOLeftChange();
  void MarriageORightChange();

  QWidget* Image6 = nullptr;
  TOptionalSpinBox* SpaceI = nullptr;
  TOptionalSpinBox* MarriageOTop = nullptr;
  TOptionalSpinBox* MarriageOBottom = nullptr;
  TOptionalSpinBox* SpaceY = nullptr;
  TOptionalSpinBox* SpaceY2 = nullptr;
  TOptionalSpinBox* MarriageOLeft = nullptr;
  TOptionalSpinBox* MarriageORight = nullptr;
  QPushButton* OkButton = nullptr;
  bool Updating = false;

 private:
  void Change(TOptionalSpinBox* field, int TRenderSettings::*value);
  TGraphForm& graph_;
};

#pragma once
// The generation limits dialog: generations per page, ancestor and descendant generations,
// only the rows that apply to the chart type, stacked from the top.
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class TGraphForm;

class TGraphGenerationLimitsForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TGraphGenerationLimitsForm(TGraphForm& graph);

  void Fill();
  void GenerationLimitChange();
  void GenerationLimitAncChange();
  void GenerationLimitDescChange();

  QSpinBox* GenerationLimit = nullptr;
  QSpinBox* GenerationLimitAnc = nullptr;
  QSpinBox* GenerationLimitDesc = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* OkButton = nullptr;
  bool Updating = false;

 private:
  void Change(QSpinBox* field, int* value);
  TGraphForm& graph_;
};

#pragma once
// The lines dialog: the connector lines' width, corner radius and colours by partnership status
// and child relation, each applied the moment it changes.
#include <QDialog>

#include <array>

class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class TKorpSpeedButton;
class TGraphForm;
class TKorpColorPicker;
class TKorpHeader;

class TGraphLinesForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TGraphLinesForm(TGraphForm& graph);

  void Fill();
  // The width item's width (in its data) into "lines.width".
  void N01mm1Click(QAction* item);
  void LineWidthButtonClick();
  void RadiusEditChange();
  // The picked colour of a picker into "lines.<n>.color".
  void TreeLineColorChange(int line, const QColor& color);

  std::array<TKorpHeader*, 3> Headers{};
  TKorpSpeedButton* LineWidthButton = nullptr;
  QMenu* LinewidthMenu = nullptr;
  QSpinBox* RadiusEdit = nullptr;
  TKorpColorPicker* TreeLineColorMarried = nullptr;
  TKorpColorPicker* TreeLineColorUnmarried = nullptr;
  TKorpColorPicker* TreeLineColorChild = nullptr;
  TKorpColorPicker* TreeLineColorAdopted = nullptr;
  TKorpColorPicker* TreeLineColorChildUnsecured = nullptr;
  TKorpColorPicker* TreeLineColorMarriageUnsecured = nullptr;
  TKorpColorPicker* TreeLineColorMarriageUnknown = nullptr;
  TKorpColorPicker* TreeLineColorDivorced = nullptr;
  // The labels of the partnership colours married, divorced and not married.
  std::array<QLabel*, 3> PartnershipLabels{};
  QPushButton* OkButton = nullptr;
  bool Updating = false;

 private:
  // The picker of connector line n (1..8).
  TKorpColorPicker* Picker(int line) const;
  TGraphForm& graph_;
};

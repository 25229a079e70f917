#pragma once
// The content editor: which record fields a box prints, in which order and with which prefix
// and suffix (content mode), or the sort keys of a list chart (sort mode). The fields of the
// record kind are offered in a tree on the left, the lines (keys) listed on the right. Every
// change goes into the layout at once and the chart is rebuilt; the dialog only closes.
#include "chartwindow/GraphContent_Fields.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class TKorpSpeedButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFamTree;
class TGraphForm;
class TGraphOutput;
class TRenderContents;
class TSortList;

class TGraphContentForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TGraphContentForm(QWidget* parent = nullptr);
  ~TGraphContentForm() override;

  // The state the opener sets before showing.
  int mode = 1;  // 1 content mode, 2 sort mode
  TRenderContents* contents = nullptr;
  TSortList* sortList = nullptr;
  int kind = 0;
  std::uint8_t fieldFlags = 0;
  std::uint8_t newAlignment = 0;
  TGraphForm* chartWindow = nullptr;
  // The output whose layout-modified flag the changes set.
  TGraphOutput* output = nullptr;
  // The family tree the used event types come from (none: every type counts as unused).
  const TFamTree* familyTree = nullptr;

  // The controls.
  QLabel* Label4 = nullptr;
  QLabel* ContentsLabel = nullptr;
  QTreeWidget* ContentTree = nullptr;
  QCheckBox* showunused = nullptr;
  QPushButton* AddButton = nullptr;
  QListWidget* ContentList = nullptr;
  QToolButton* ContentMoveUp = nullptr;
  QToolButton* ContentMoveDown = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* ContentEditButton = nullptr;
  TKorpSpeedButton* PrefixButton = nullptr;
  TKorpSpeedButton* SuffixButton = nullptr;
  QMenu* PrefixMenu = nullptr;
  QMenu* SuffixMenu = nullptr;
  QLabel* SizeLabel = nullptr;
  QLabel* SizeTimes = nullptr;
  QSpinBox* WidthSetup = nullptr;
  QSpinBox* HeightSetup = nullptr;
  QComboBox* WidthMode = nullptr;
  QCheckBox* SortHeaders = nullptr;
  QCheckBox* CheckBoxDescending = nullptr;
  QPushButton* CloseButton = nullptr;

  // The rows highlighted in the list, one flag per row.
  std::vector<bool> Highlighted() const;
  void SetHighlighted(const std::vector<bool>& rows);
  // The field node of a tree item (null for none).
  TFieldNode* NodeOf(QTreeWidgetItem* item) const;

  // The handlers (public for tests).
  void AddButtonClick();
  void ContentListClick();
  void ContentMoveUpClick();
  void ContentMoveDownClick();
  void SpeedButton2Click();
  void SetPredefinedAffix(int tag, bool suffix);
  void NoAffixClick(bool suffix);
  void UserAffixClick(bool suffix);
  void SizeChange(bool height);
  void ContentEditButtonClick();
  void SortHeadersClick();
  void CheckBoxDescendingClick();
  void BuildTree();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  void FormShow();
  void FillTreeItems(QTreeWidgetItem* parent, std::vector<TFieldNode>& nodes);
  void ContentTreeClick();
  void ContentTreeExpanding(QTreeWidgetItem* item);
  void FillList();
  void FitListToRows();
  void Changed();
  void BuildAffixMenu(QMenu* menu, bool suffix);

  std::vector<TFieldNode> root_;
  bool updating_ = false;
};

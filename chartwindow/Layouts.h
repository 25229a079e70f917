#pragma once
// The save-layout dialog and the layout manager of the chart window. The listing, the name
// rules and the file work are the layout library's (chart/LayoutLibrary.h).
#include "chart/LayoutLibrary.h"
#include "model/AnsiString.h"

#include <QDialog>

#include <filesystem>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TRenderSettings;

// Saves a layout for one chart type as a new layout file or into an existing one.
class TSaveLayoutForm final : public QDialog {
  Q_OBJECT
 public:
  TSaveLayoutForm(QWidget* owner, int chartType, const TRenderSettings& layout, std::filesystem::path folder);

  // The name the layout was saved under; empty when nothing was saved.
  const AnsiString& ResultName() const { return resultName_; }

  QLineEdit* NameEdit = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QRadioButton* RadioNewFile = nullptr;
  QRadioButton* RadioAddToFile = nullptr;
  QTreeWidget* TreeView2 = nullptr;  // what the new layout covers
  QTreeWidget* TreeView1 = nullptr;  // what the chosen file covers
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  void UpdateOk();
  void ComboBox1Change();
  void FillCoveredTree();
  void OkClick();

  int chartType_;
  const TRenderSettings& layout_;
  std::filesystem::path folder_;
  std::vector<TLayoutFileInfo> files_;
  AnsiString resultName_;
};

// Lists the layout files of a chart's family, with the unsaved working layout, and deletes
// and renames them.
class TLayoutsForm final : public QDialog {
  Q_OBJECT
 public:
  // The family ("Trees" or "Lists") of the chart, its layout name and whether it is modified.
  TLayoutsForm(QWidget* owner, std::filesystem::path folder, AnsiString family, AnsiString currentName,
               bool modified);

  QListWidget* ListBox1 = nullptr;
  QPushButton* LayoutRemove = nullptr;
  QPushButton* LayoutRename = nullptr;
  QPushButton* CloseButton = nullptr;

  void FillList();
  void LayoutRemoveClick();
  void LayoutRenameClick();

 protected:
  void done(int result) override;

 private:
  void UpdateButtons();
  const TLayoutFileInfo* SelectedFile() const;

  std::filesystem::path folder_;
  AnsiString family_;
  AnsiString currentName_;
  bool modified_;
  std::vector<TLayoutFileInfo> files_;
  TLayoutManagerRows rows_;
};

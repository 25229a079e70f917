#pragma once
// The editor of one name of an individual: its main name (last name and first names) or one
// of its further names (kind, last name, first names), with the citations of that name. At
// most one is open (the window registry's); it is a tool window beside the person window, not
// modal. It holds the person and the further name itself, never a position: the position is
// looked up again whenever it stores or adds a citation, so that a reorder in the person
// window cannot make it write into another name.
#include "model/GEDCOMclasses.h"

#include "app/WindowBase.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TKorpListBox;
class TRichEditLine;

class TEditNameForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TEditNameForm(QWidget* parent = nullptr);
  ~TEditNameForm() override;

  TIndividual* Individual() const { return individual_; }
  // The further name edited; nullptr for the main name.
  TName* Name() const { return name_; }
  bool EditsMainName() const { return mainName_; }
  // -1 the main name; else the present position of the further name (-2 when it is no longer
  // one of the person's).
  int NameIndex() const;
  int NameType = NameVariation;

  // ---- The handlers
  void FormShow();
  void OKbuttonClick();
  void ComboBox1Change();
  void AnyChange();
  void ButtonUnderlineNameClick();
  void NameAddSourceClick();
  void NameEditSourceClick();
  void NameDeleteSourceClick();
  void NameSourcesClick();
  // Adds a citation of the dropped source to the name.
  void NameSourcesDragDrop(TSource* source);
  void UpdateSources();

  // ---- IProgramWindow
  void IndividualDeleted(TIndividual* individual) override;
  void RefreshSources() override { UpdateSources(); }
  const void* ShownRecord() const override { return individual_; }
  void PreLanguageChange() override {}
  void PostLanguageChange() override;  // message 2000
  // A record is about to be freed: a citation of the list empties the list.
  void RecordDeleted(TRecord* record);

  QLabel* LabelPerson = nullptr;
  QPushButton* OKbutton = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* SheetSources = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* LabelLastName = nullptr;
  QLineEdit* Lastname = nullptr;
  QLabel* LabelFirstnames = nullptr;
  TRichEditLine* Firstname = nullptr;
  QToolButton* ButtonUnderlineName = nullptr;
  TKorpListBox* NameSources = nullptr;
  QToolButton* NameAddSource = nullptr;
  QToolButton* NameEditSource = nullptr;
  QToolButton* NameDeleteSource = nullptr;

  std::vector<TListItem<TRecordSourceCitRef>> SourceItems;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A source dragged from the sources window and dropped anywhere on the editor becomes a
  // citation of the name.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend TEditNameForm* OpenNameEditor(TIndividual*, TName*, bool);
  void Setup(TIndividual* individual, TName* name, bool mainName);
  TSourceCit* SelectedCitation() const;

  TIndividual* individual_ = nullptr;
  TName* name_ = nullptr;
  bool mainName_ = true;
  bool busy_ = false;
};

// The open name editor, nullptr when none.
TEditNameForm* NameEditor();
// Each first commits an open name editor (its OK), then opens a new one.
TEditNameForm* EditMainName(TIndividual* individual);
TEditNameForm* EditMoreName(TIndividual* individual, TName* name);
// Adds an empty further name of kind variation at once and opens the editor on it.
TEditNameForm* AddMoreName(TIndividual* individual);

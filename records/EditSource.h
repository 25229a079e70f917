#pragma once
// The source and citation editor (one source and, below, one of its citations at a time, the
// citation chosen from every citation of the source in the tree), the repository editor (one
// window per repository) and the small dialogs around sources: the source and repository
// pickers, the call-number dialog and the recorded-events dialog. The editors have no OK or
// Cancel: they store whenever they lose the focus and when they close.
#include "app/WindowBase.h"
#include "model/GEDCOMclasses.h"
#include "records/EditSource_Citations.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TKorpSplitterPanes;
class QTabWidget;
class QToolButton;
class TKorpListBox;

class TEditSourceForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TEditSourceForm(QWidget* parent = nullptr);
  ~TEditSourceForm() override;

  // Takes the source (none: a new one, made at the first store with something to store) and
  // the citation to show (may be none).
  void SetSource(TSource* source, TSourceCit* citation);
  TSource* Source() const { return source_; }
  TSourceCit* Citation() const { return citation_; }
  bool Changed() const { return changed_; }

  void ShowSource();
  void ShowCitation();
  void FillCitationList();
  void FillSourceNotes();
  void FillSourceMedia();
  void FillCitNotes();
  void FillCitMedia();
  // Stores the editor: the current citation first, then the source's fields.
  void GetData();
  void GetCitData();

  // Field handlers.
  void EditAbbrChange();
  void CitEventCodeChange();
  void CitEventRoleChange();
  void CitEventRoleStringChange();
  void CitEventDateExit();
  void DateEditButtonClick();
  // Citations.
  void ListSourceCitsClick();
  void ButtonGotoPersonClick();
  void AddSourceCitsClick();
  void DeleteSourceCitClick();
  void ChangeSourceButtonClick();
  // Repository and call numbers.
  void AddRepositoryButtonClick();
  void EditRepositoryClick();
  void DeleteRepositoryClick();
  void CallNumberButtonClick();
  void AddCallNumberClick();
  void EditCallNumberClick();
  void DeleteCallNumberClick();
  // Recorded events.
  void AddDataEventClick();
  void EditDataEventClick();
  void DeleteDataEventClick();
  // Notes and media: of the source (forCitation false) or of the current citation.
  void AddNoteClick(bool forCitation);
  void EditNoteClick(bool forCitation);
  void DeleteNoteClick(bool forCitation);
  void AddMediumClick(bool forCitation);
  void OpenMediumClick(bool forCitation);
  void DeleteMediumClick(bool forCitation);
  void MoveMedium(bool forCitation, int step);
  // A medium dragged within its list: to the place of the item under the mouse (the end when
  // there is none).
  void MoveMediumTo(bool forCitation, int from, int to);
  void SetMediaIcons(bool icons);
  // A note or medium dropped onto the upper part (the source) or the lower (the citation);
  // false when refused.
  bool DropRecord(TRecord* record, bool onCitation);
  bool DropMedium(TMultimedia* medium, bool onCitation);

  // IProgramWindow.
  void StorePendingEdits() override { GetData(); }
  void RefreshSources() override;
  void RefreshRepositories() override { RefreshSources(); }
  void RefreshNotes() override;
  void RefreshMedia() override;
  void RefreshAll() override { RefreshSources(); }
  void IndividualDeleted(TIndividual* individual) override;
  void RecordDeleted(TRecord* record) override;
  void PreLanguageChange() override {}
  void PostLanguageChange() override;
  const void* ShownRecord() const override { return source_; }

  QWidget* SourcePanel = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* EditAbbr = nullptr;
  QLabel* LabelRepositoryCaption = nullptr;
  QLabel* LabelRepository = nullptr;
  QToolButton* AddRepositoryButton = nullptr;
  QToolButton* EditRepository = nullptr;
  QToolButton* DeleteRepository = nullptr;
  QPushButton* CallNumberButton = nullptr;
  QListWidget* CallNumbers = nullptr;
  QToolButton* AddCallNumber = nullptr;
  QToolButton* EditCallNumber = nullptr;
  QToolButton* DeleteCallNumber = nullptr;
  QTabWidget* SourcePageControl = nullptr;
  QPlainTextEdit* SourceText = nullptr;
  QListWidget* ListEvents = nullptr;
  QToolButton* AddDataEvent = nullptr;
  QToolButton* EditDataEvent = nullptr;
  QToolButton* DeleteDataEvent = nullptr;
  QLineEdit* Agency = nullptr;
  QPlainTextEdit* EditTitle = nullptr;
  QPlainTextEdit* Author = nullptr;
  QPlainTextEdit* Publication = nullptr;
  TKorpListBox* SourceNotes = nullptr;
  QListWidget* SourceMedia = nullptr;
  TKorpSplitterPanes* Splitter1 = nullptr;
  QLabel* LabelCit = nullptr;
  TKorpListBox* ListSourceCits = nullptr;
  QToolButton* AddSourceCits = nullptr;
  QToolButton* DeleteSourceCit = nullptr;
  QToolButton* ChangeSourceButton = nullptr;
  QToolButton* ButtonGotoPerson = nullptr;
  QTabWidget* CitPageControl = nullptr;
  QLineEdit* EditPage = nullptr;
  QPlainTextEdit* CitText = nullptr;
  QLineEdit* CitEventDate = nullptr;
  QToolButton* DateEditButton = nullptr;
  QComboBox* CitEventCode = nullptr;
  QLabel* CitEventRoleLabel = nullptr;
  QComboBox* CitEventRole = nullptr;
  QLineEdit* CitEventRoleString = nullptr;
  QRadioButton* QUAY[5] = {};  // QUAYnone, QUAY1 .. QUAY4
  TKorpListBox* CitNotes = nullptr;
  QListWidget* CitMedia = nullptr;
  QMenu* MenuMedia = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void ApplyLooks();
  void ApplyTexts();
  // Makes the source when there is none (a command needs it); false without a tree.
  bool NeedSource();
  // Whether a field of a new-source editor holds something to store.
  bool FieldsTyped() const;
  // Whether the current citation is still one of the source's citations in the tree.
  bool CitationHeld() const;
  TRecordWithMMandNotes* MediaOwner(bool forCitation) const;
  QListWidget* MediaList(bool forCitation) const;
  TKorpListBox* NotesList(bool forCitation) const;
  void FillNotesOf(TRecordWithNotes* record, TKorpListBox* list, QTabWidget* tabs, int page);
  void FillMediaOf(TRecordWithMMandNotes* record, QListWidget* list, QTabWidget* tabs, int page);
  void UpdateCitationButtons();
  void AfterLinkChange();
  bool MediaReorderEvent(QListWidget* list, bool forCitation, QEvent* event);

  TSource* source_ = nullptr;
  TSourceCit* citation_ = nullptr;
  bool changed_ = false;
  bool closed_ = false;
  bool storing_ = false;
  bool filling_ = false;
  bool shownOnce_ = false;
  bool callNumbersOpened_ = false;
  int shownQuality_ = 0;  // the radio button ShowCitation checked
  std::vector<TSourceCitationEntry> entries_;
  std::vector<TCodeEntry> codeEntries_;
  std::vector<TCodeEntry> roleEntries_;
  QWidget* mediaMenuList_ = nullptr;
  QPoint dragStart_;
};

// The open source editor, nullptr when none.
TEditSourceForm* SourceEditor();
// Closes an open source editor and opens a new one on the source and citation (may be none).
TEditSourceForm* OpenSourceEditor(TSource* source, TSourceCit* citation);
// Closes an open source editor and opens one without source; the source is made at the first
// store that has something to store.
TEditSourceForm* OpenNewSourceEditor();

class TEditRepositoryForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TEditRepositoryForm(TRepository* repository, QWidget* parent = nullptr);
  ~TEditRepositoryForm() override;

  TRepository* Repository() const { return repository_; }
  void ShowRepository();
  void FillNotes();
  void StoreRepository();
  void ButtonAddNoteClick();
  void ButtonEditNoteClick();
  void ButtonDeleteNoteClick();
  // A note dropped from the notes window; false when refused.
  bool DropNote(TNote* note);

  void StorePendingEdits() override { StoreRepository(); }
  void RefreshNotes() override { ShowRepository(); }
  void RecordDeleted(TRecord* record) override;
  void PreLanguageChange() override {}
  void PostLanguageChange() override;
  const void* ShownRecord() const override { return repository_; }

  QLabel* Label1 = nullptr;
  QLineEdit* EditName = nullptr;
  QTabWidget* PageControl = nullptr;
  QPlainTextEdit* Address = nullptr;
  TKorpListBox* Notes = nullptr;
  QToolButton* ButtonAddNote = nullptr;
  QToolButton* ButtonEditNote = nullptr;
  QToolButton* ButtonDeleteNote = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void UpdateNoteButtons();
  TRepository* repository_ = nullptr;
  bool closed_ = false;
};

// Brings the open editor of the repository to the front, or opens a new one.
TEditRepositoryForm* OpenRepositoryEditor(TRepository* repository);

// The pickers: choose an existing record or make a new one from the typed text. The source
// and the repository picker differ in their records, texts, first selection and window place.
class TNewOrSelectForm : public QDialog {
  Q_OBJECT
 public:
  // The chosen or made record; nullptr when cancelled or closed.
  TRecord* Result() const { return result_; }
  void SelectButtonClick();
  void CreateButtonClick();
  void CancelButtonClick();
  void ListBoxClick();

  QLabel* LabelSelect = nullptr;
  TKorpListBox* ListBox = nullptr;
  QPushButton* SelectButton = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* EditTitle = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  TNewOrSelectForm(QWidget* parent, bool repositories);
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  bool repositories_;
  bool filled_ = false;
  TRecord* result_ = nullptr;
};

class TSourceNewOrSelectForm final : public TNewOrSelectForm {
  Q_OBJECT
 public:
  explicit TSourceNewOrSelectForm(QWidget* parent = nullptr) : TNewOrSelectForm(parent, false) {}
  TSource* Source() const;
};

class TRepoNewOrSelectForm final : public TNewOrSelectForm {
  Q_OBJECT
 public:
  explicit TRepoNewOrSelectForm(QWidget* parent = nullptr) : TNewOrSelectForm(parent, true) {}
  TRepository* Repository() const;
};

// The source picker, modal: the chosen or made source, nullptr when cancelled.
TSource* SelectOrCreateSource(QWidget* parent);
// The repository picker, modal: the chosen or made repository, nullptr when cancelled.
TRepository* SelectOrCreateRepository(QWidget* parent);

class TEditCallNumberForm final : public QDialog {
  Q_OBJECT
 public:
  explicit TEditCallNumberForm(QWidget* parent = nullptr);
  // The media type chosen, 0 to 13; selecting one that is missing selects 0.
  int MediaTypeValue() const;
  void SelectMediaType(int type);

  QLineEdit* Title = nullptr;
  QComboBox* MediaType = nullptr;
  QPushButton* OKButton = nullptr;
};

class TEditSourceEventForm final : public QDialog {
  Q_OBJECT
 public:
  // Edits the entry (written only on OK).
  explicit TEditSourceEventForm(TSourceEvent* entry, QWidget* parent = nullptr);

  void DateExit();
  void DateEditButtonClick();
  void Button1Click();

  QComboBox* EventCode = nullptr;
  QLineEdit* Date = nullptr;
  QToolButton* DateEditButton = nullptr;
  QLineEdit* Jurisdiction = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TSourceEvent* entry_;
};

#pragma once
// The media window: every medium of the family tree with the records that use it; and the
// item contract of every media list of the program (an item's medium and record on one data
// role, the kind icons and the thumbnails of the icon style).
#include "model/GEDCOMclasses.h"
#include "app/MediaItems.h"
#include "app/WindowBase.h"
#include "records/RecordWindowFrame.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class TDragPayload;
class TKorpSplitterPanes;
class TSizeGrip;
class TKorpListBox;
class TThumbnailWorker;


// Gives every item of the list the kind icon of its medium (report style; `kindIcons` are
// indexed by kind, normally the main window's small images).
void FillMediaIcons(QListWidget* list, const std::vector<QIcon>& kindIcons);
// Switches the list to icon style with 48-pixel icons: every item shows its cached thumbnail
// or, at once, its large kind icon centred on white, and the media without a thumbnail go to
// the thumbnail worker, whose pictures replace the icons as they arrive.
void FillMediaLargeIcons(QListWidget* list);
// The one thumbnail worker of the program (a child of the main window, made on first use).
TThumbnailWorker& MediaThumbnailWorker();

// What the media window hands to the windows that are not part of it; an empty entry does
// nothing.
struct TMediaWindowHooks {
  // Opens a viewer on the medium (not a web address), with the list it was opened from.
  std::function<void(TMultimedia* medium, QWidget* opener)> OpenViewer;
  // The add wizard for the record (none: media not linked to a record).
  std::function<void(TRecordWithMMandNotes* record)> RunAddWizard;
  // The media check, modal.
  std::function<void()> RunMediaCheck;
  // The record chooser for add-user: the records of the individual to link (the individual,
  // its families and events) not yet linking the medium; empty when cancelled. Empty entry:
  // the individual itself.
  std::function<std::vector<TRecordWithMMandNotes*>(TIndividual* individual, int position, int count,
                                                    TMultimedia* medium)>
      ChooseRecords;
};
TMediaWindowHooks& MediaWindowHooks();

// Opens the medium: a web address through the shell, any other medium in a viewer.
void OpenMedium(TMultimedia* medium, QWidget* opener);
// The add wizard for the record.
void RunMediaAddWizard(TRecordWithMMandNotes* record);
// What a viewer's outcome makes of its medium, then media changed.
void MediumViewerDone(bool cancelled, TRecordWithMMandNotes* record, TMultimedia* medium);

class TMediaForm final : public TRecordWindowFrame {
  Q_OBJECT

 public:
  explicit TMediaForm(QWidget* parent = nullptr);
  ~TMediaForm() override;

  void FillMediaList();
  void MediaListChange();

  void RefreshMedia() override { FillMediaList(); }
  void RefreshAll() override { FillMediaList(); }
  void PreLanguageChange() override {}
  void PostLanguageChange() override;

  // The commands.
  void ButtonAddMediaClick();
  void ButtonEditMediaClick();
  void ButtonDeleteMediaClick();
  void CheckButtonClick();
  void PeopleClick();
  void ButtonGotoPersonClick();
  void ButtonAddPeopleClick();
  void ButtonDeletePeopleClick();
  void MenuIndiMediaList1Click();
  void MenuIndiMediaIcons1Click();

  TMultimedia* SelectedMedium() const;
  TRecord* SelectedUser() const;
  // The drag of the selected medium (tag 3), none without one; the caller owns it.
  TDragPayload* MakeMediumDrag() const;

  QListWidget* MediaList = nullptr;
  QLabel* LabelMedia = nullptr;
  QPushButton* CheckButton = nullptr;
  QPushButton* ButtonAddMedia = nullptr;
  QPushButton* ButtonEditMedia = nullptr;
  QPushButton* ButtonDeleteMedia = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* MenuIndiMediaList1 = nullptr;
  QAction* MenuIndiMediaIcons1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void ApplyTexts();
  void ApplyColours();
  void SelectMedium(TMultimedia* medium);
  bool filling_ = false;
  bool shownOnce_ = false;
  QPoint dragStart_;
};

// The media window while it exists.
TMediaForm* MediaWindow();
// Registers the media window's maker, so that the Media command opens it.
void ConnectMediaWindows();

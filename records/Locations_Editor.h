#pragma once
// The place editor: one place record with its name, postal code, latitude and longitude in
// degrees, minutes and seconds with their hemispheres, a Maidenhead locator converter, and
// the place's citations, notes and media. One editor at a time, a tool window of the main
// window; closing it in any way stores the place, and a new name renames the place text of
// every event that used the old one.
#include "app/WindowBase.h"
#include "model/GEDCOMclasses.h"
#include "records/Locations_Places.h"

#include <QWidget>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class TSizeGrip;
class QTabWidget;
class QToolButton;
class TDragPayload;
class TKorpListBox;

class TEditLocationForm final : public QWidget, public IProgramWindow {
  Q_OBJECT
 public:
  explicit TEditLocationForm(QWidget* parent = nullptr);
  ~TEditLocationForm() override;

  void ShowLocation(TLocation* place);
  void ShowCoordinates(double latitude, double longitude);
  void FillSourceCits();
  void FillNotes();
  void FillMedia();
  TLocation* Place() const { return place_; }
  const TCoordinateParts& LatitudeParts() const { return latitude_; }
  const TCoordinateParts& LongitudeParts() const { return longitude_; }

  // The handlers.
  void ButtonOKClick();
  void EditPLZChange();
  void EditLatDegExit();
  void EditLatMinExit();
  void EditLatSecExit();
  void EditLongDegExit();
  void EditLongMinExit();
  void EditLongSecExit();
  void ChooseLatitudeHemisphere(bool south);
  void ChooseLongitudeHemisphere(bool west);
  void MapButtonClick();
  void ConvertButtonClick();
  void MaidenConvertClick();
  void AddSourceClick();
  void EditSourceClick();
  void DeleteSourceClick();
  void ButtonAddNoteClick();
  void ButtonEditNoteClick();
  void ButtonDeleteNoteClick();
  void ButtonAddMediumClick();
  void ButtonEditMediumClick();
  void ButtonDeleteMediumClick();
  void MenuMediaPopup();
  void MenuMoveUpMediumClick();
  void MenuMoveDownMediumClick();
  void MenuMediaListClick();
  void MenuMediaIconsClick();
  // The drops onto the window: whether it takes the payload, and the drop itself (`at` in
  // the media list's viewport, for a reorder).
  bool Panel1DragOver(const TDragPayload& payload) const;
  void Panel1DragDrop(const TDragPayload& payload, const QPoint& at = {});

  TSourceCit* SelectedCitation() const;
  TNote* SelectedNote() const;
  TMultimedia* SelectedMedium() const;

  // IProgramWindow.
  void StorePendingEdits() override;
  void RefreshNotes() override { FillNotes(); }
  void RefreshSources() override { FillSourceCits(); }
  void RefreshMedia() override { FillMedia(); }
  void RecordDeleted(TRecord* record) override;
  void PreLanguageChange() override {}
  void PostLanguageChange() override;
  const void* ShownRecord() const override { return place_; }

  QLabel* LabelLocations = nullptr;
  QLineEdit* Edit1 = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* SheetDates = nullptr;
  QWidget* SheetSources = nullptr;
  QWidget* SheetNotes = nullptr;
  QWidget* SheetMedia = nullptr;
  QLabel* Postleitzahl = nullptr;
  QLineEdit* EditPLZ = nullptr;
  QLabel* LabelIndiEvent2 = nullptr;
  QLineEdit* EditLatDeg = nullptr;
  QLineEdit* EditLatMin = nullptr;
  QLineEdit* EditLatSec = nullptr;
  QToolButton* ButtonNorthSouth = nullptr;
  QLabel* LabelLongitude = nullptr;
  QLineEdit* EditLongDeg = nullptr;
  QLineEdit* EditLongMin = nullptr;
  QLineEdit* EditLongSec = nullptr;
  QToolButton* ButtonEastWest = nullptr;
  QPushButton* MapButton = nullptr;
  QPushButton* ConvertButton = nullptr;
  QGroupBox* ConvertGroup = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QToolButton* MaidenConvert = nullptr;
  TKorpListBox* SourceCits = nullptr;
  QPushButton* AddSource = nullptr;
  QPushButton* EditSource = nullptr;
  QPushButton* DeleteSource = nullptr;
  TKorpListBox* Notes = nullptr;
  QPushButton* ButtonAddNote = nullptr;
  QPushButton* ButtonEditNote = nullptr;
  QPushButton* ButtonDeleteNote = nullptr;
  QListWidget* Documents = nullptr;
  QPushButton* ButtonAddMedium = nullptr;
  QPushButton* ButtonEditMedium = nullptr;
  QPushButton* ButtonDeleteMedium = nullptr;
  QMenu* MenuMedia = nullptr;
  QAction* MenuMoveUpMedium = nullptr;
  QAction* MenuMoveDownMedium = nullptr;
  QAction* MenuMediaList = nullptr;
  QAction* MenuMediaIcons = nullptr;
  QPushButton* ButtonOK = nullptr;
  QMenu* NorthSouthMenu = nullptr;
  QMenu* EastWestMenu = nullptr;
  TSizeGrip* SizeGrip1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FormCreate();
  QWidget* MakeCoordinatesPage();
  QWidget* MakeListPage(QWidget* page, QListWidget* list, QPushButton*& add, QPushButton*& edit,
                        QPushButton*& remove);
  void ApplyTexts();
  void ApplyLooks();
  void ShowParts(const TCoordinateParts& parts, bool isLatitude);
  void DegreesExit(bool isLatitude);
  void NumberExit(bool isLatitude, bool minutes);
  void UpdateMapButton();
  void UpdateListButtons();
  void StorePlace();
  // The typed name: the place and the events that name it take it.
  void StoreName();
  void StoreCoordinates();
  void LinkMedium(TMultimedia* medium);
  void MoveMedium(int from, int to);

  TLocation* place_ = nullptr;
  AnsiString loadedName_;
  TCoordinateParts latitude_;
  TCoordinateParts longitude_;
  bool showing_ = false;
  bool stored_ = false;
  bool shownOnce_ = false;
  QPoint dragStart_;
};

// The open place editor, nullptr when none.
TEditLocationForm* PlaceEditor();
// Closes an open place editor (which stores its place) and opens a new one on the place, in
// front. No place: nothing.
TEditLocationForm* OpenPlaceEditorWindow(TLocation* place);

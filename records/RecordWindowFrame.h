#pragma once
// The frame the record windows share (places, media, notes, sources): a heading and a list of
// records with its buttons above a splitter, below it the heading "used by" and the list of
// the records that use the selected one, with their buttons. The lists keep their place while
// hidden, so the buttons beside them stay at the window's right edge. Each window builds its
// own list and commands into the frame.
#include "app/WindowBase.h"
#include "app/WindowRegistry.h"
#include "model/AnsiString.h"
#include "records/RecordUsers.h"

#include <QMargins>
#include <QSize>
#include <QWidget>

#include <initializer_list>
#include <vector>

class QHBoxLayout;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;
class TKorpListBox;
class TKorpSplitterPanes;
class TRecord;
class TSizeGrip;

// How a window lays out the frame.
struct TRecordFrameShape {
  QSize minimumSize{275, 320};
  QMargins outerMargins{4, 4, 4, 0};
  int outerSpacing = 2;  // negative: the style's spacing
  QMargins upperMargins{0, 0, 0, 0};
  QMargins lowerMargins{0, 0, 0, 0};
  bool sizeGrip = true;
};

class TRecordWindowFrame : public QWidget, public IProgramWindow {
  Q_OBJECT

 public:
  ~TRecordWindowFrame() override;

  // The record of the users' row (null for none).
  static TRecord* RowRecord(const QListWidgetItem* item);
  // The record of the users' list's current row (null without one).
  TRecord* CurrentUser() const;

  TKorpSplitterPanes* Splitter1 = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* LabelAssocIndis = nullptr;
  TKorpListBox* People = nullptr;
  QPushButton* ButtonGotoPerson = nullptr;
  QPushButton* ButtonAddPeople = nullptr;
  QPushButton* ButtonDeletePeople = nullptr;
  TSizeGrip* SizeGrip1 = nullptr;

 protected:
  // A tool window of the main window when that is its parent, else a tool window of its own;
  // freed when closed. `placeName` is where its size and place are stored.
  TRecordWindowFrame(QWidget* parent, const char* objectName, TSingleWindow kind, const char* placeName);

  // The upper half: Panel1 with its heading (named `headingName`) in the first row.
  void BuildUpperPanel(const TRecordFrameShape& shape, const char* headingName);
  // A small button with an icon (24 by 24 pixels).
  QPushButton* MakeButton(QWidget* parent, const char* name, const QIcon& icon = QIcon());
  // A column of buttons; a null entry is a stretch.
  static QVBoxLayout* ButtonColumn(std::initializer_list<QPushButton*> buttons);
  // The row of the record list and its buttons, added to the upper half; the list keeps its
  // place while hidden unless the row shows something else then.
  QHBoxLayout* AddListRow(QWidget* list, std::initializer_list<QPushButton*> buttons, bool keepPlaceWhenHidden = true);
  // The lower half: the heading, the users' list and its buttons in the window's order of
  // `ButtonGotoPerson`, `ButtonAddPeople` and `ButtonDeletePeople` (null: a stretch); then the
  // size grip and the texts of the frame.
  void BuildUsersPanel(std::initializer_list<QPushButton**> buttonOrder);

  // The users' list shows the rows, each with its record; the remembered record's row becomes
  // current, else the first. The list is shown.
  void FillUsers(const std::vector<TRecordUser>& rows, const TRecord* remembered = nullptr);
  // Takes the rows of the record out of the users' list.
  void RemoveUser(const TRecord* record);

  // The frame's texts (headings and the users' buttons' hints), colour and fonts.
  void ApplyFrameTexts(int headingText);
  void ApplyFrameLooks(std::uint32_t windowsColour);
  // The first show: the window's size (or `size`), then its stored place; with `splitHalves`
  // each pane has half the height.
  void RestorePlace(QSize size, bool splitHalves = true);
  // Stores the window's place and frees its slot of the registry.
  void StorePlaceAndLeave();
  // Enters the window into its slot of the registry.
  void Register();

  QLabel* Heading = nullptr;
  QVBoxLayout* UpperLayout = nullptr;
  QHBoxLayout* TitleRow = nullptr;

 private:
  TSingleWindow kind_;
  const char* placeName_;
  TRecordFrameShape shape_;
  QVBoxLayout* outer_ = nullptr;
};

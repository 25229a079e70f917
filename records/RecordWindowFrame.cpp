// The frame of the record windows.
#include "records/RecordWindowFrame.h"

#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpSplitter.h"
#include "app/controls/ListItems.h"
#include "app/controls/SizeGrip.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int PaneMinimum = 100;
constexpr int TextUsedBy = 5900;
constexpr int TextGotoPerson = 4200;
constexpr int TextAddPeople = 30492;
constexpr int TextDeletePeople = 30493;

// The layout goes on reserving a hidden widget's space, so its neighbours do not move.
void KeepPlaceWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

}  // namespace

// Only the pointer `placeName` is kept, so the string must outlive the window, as a literal does.
// The child widgets do not exist yet; the Build methods make them.
TRecordWindowFrame::TRecordWindowFrame(QWidget* parent, const char* objectName, TSingleWindow kind,
                                       const char* placeName)
    : QWidget(parent), kind_(kind), placeName_(placeName) {
  setObjectName(QLatin1String(objectName));
  if (MainForm() && parent == MainForm()) {
    PrepareToolWindow(this);
  } else {
    setWindowFlags(windowFlags() | Qt::Tool);
  }
  // Closing frees the object, so nothing may use the window or its child pointers afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
}

TRecordWindowFrame::~TRecordWindowFrame() = default;

// Has to run before AddListRow and BuildUsersPanel, which build on the splitter, the layouts and
// the shape set here.
void TRecordWindowFrame::BuildUpperPanel(const TRecordFrameShape& shape, const char* headingName) {
  shape_ = shape;
  setMinimumSize(shape.minimumSize);
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(shape.outerMargins);
  if (shape.outerSpacing >= 0) outer_->setSpacing(shape.outerSpacing);
  Splitter1 = new TKorpSplitterPanes(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);
  outer_->addWidget(Splitter1, 1);

  // Made with the splitter as parent, it becomes the first pane; Panel2 follows in
  // BuildUsersPanel, so the order of the two calls decides which is on top.
  Panel1 = new QWidget(Splitter1);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setMinimumHeight(PaneMinimum);
  UpperLayout = new QVBoxLayout(Panel1);
  UpperLayout->setContentsMargins(shape.upperMargins);
  TitleRow = new QHBoxLayout;
  Heading = new QLabel(Panel1);
  Heading->setObjectName(QLatin1String(headingName));
  TitleRow->addWidget(Heading, 1);
  UpperLayout->addLayout(TitleRow);
}

QPushButton* TRecordWindowFrame::MakeButton(QWidget* parent, const char* name, const QIcon& icon) {
  auto* button = new QPushButton(parent ? parent : this);
  button->setObjectName(QLatin1String(name));
  button->setIcon(icon);
  button->setFixedSize(24, 24);
  return button;
}

QVBoxLayout* TRecordWindowFrame::ButtonColumn(std::initializer_list<QPushButton*> buttons) {
  auto* column = new QVBoxLayout;
  for (QPushButton* button : buttons) {
    if (button) {
      column->addWidget(button);
    } else {
      column->addStretch(1);
    }
  }
  return column;
}

QHBoxLayout* TRecordWindowFrame::AddListRow(QWidget* list, std::initializer_list<QPushButton*> buttons,
                                            bool keepPlaceWhenHidden) {
  auto* row = new QHBoxLayout;
  if (keepPlaceWhenHidden) KeepPlaceWhenHidden(list);
  // The list takes the spare width, while the buttons' column keeps its own.
  row->addWidget(list, 1);
  row->addLayout(ButtonColumn(buttons));
  UpperLayout->addLayout(row, 1);
  return row;
}

// The order comes as addresses of the button members, since the buttons are made in here: a caller
// passing the pointers themselves would pass nulls. The addresses are read after the three have
// been made.
void TRecordWindowFrame::BuildUsersPanel(std::initializer_list<QPushButton**> buttonOrder) {
  auto* panel2 = new QWidget(Splitter1);
  Splitter1->KeepPanesOpen(1, PaneMinimum);
  panel2->setObjectName(QStringLiteral("Panel2"));
  panel2->setMinimumHeight(PaneMinimum);
  auto* lower = new QVBoxLayout(panel2);
  lower->setContentsMargins(shape_.lowerMargins);
  LabelAssocIndis = new QLabel(panel2);
  LabelAssocIndis->setObjectName(QStringLiteral("LabelAssocIndis"));
  lower->addWidget(LabelAssocIndis);
  auto* peopleRow = new QHBoxLayout;
  People = new TKorpListBox(panel2);
  People->setObjectName(QStringLiteral("People"));
  People->setUniformItemSizes(true);
  KeepPlaceWhenHidden(People);
  peopleRow->addWidget(People, 1);

  // Without a main window there are no image lists, and the buttons get empty icons.
  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;
  ButtonGotoPerson = MakeButton(panel2, "ButtonGotoPerson", images ? images->DummyGotoPerson : QIcon());
  ButtonAddPeople = MakeButton(panel2, "ButtonAddPeople", images ? images->AddDummy : QIcon());
  ButtonDeletePeople = MakeButton(panel2, "ButtonDeletePeople", images ? images->DeleteDummy : QIcon());
  auto* column = new QVBoxLayout;
  for (QPushButton** button : buttonOrder) {
    if (button) {
      column->addWidget(*button);
    } else {
      column->addStretch(1);
    }
  }
  peopleRow->addLayout(column);
  lower->addLayout(peopleRow, 1);

  // SizeGrip1 stays null for a shape without a grip.
  if (shape_.sizeGrip) {
    SizeGrip1 = new TSizeGrip(this);
    outer_->addWidget(SizeGrip1, 0, Qt::AlignRight | Qt::AlignBottom);
  }
}

TRecord* TRecordWindowFrame::RowRecord(const QListWidgetItem* item) {
  // FillUsers stores the pointer as a TRecord* turned into void*, so it must come out through the
  // same type.
  return item ? static_cast<TRecord*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

TRecord* TRecordWindowFrame::CurrentUser() const { return RowRecord(People->currentItem()); }

void TRecordWindowFrame::FillUsers(const std::vector<TRecordUser>& rows, const TRecord* remembered) {
  People->clear();
  // A record of a large file has hundreds of thousands of users: the rows go in at once, each
  // row's record is set before the list may show them, and every row is one line of the same
  // height.
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(rows.size()));
  for (const TRecordUser& row : rows) texts.append(AnsiToQString(row.text));
  People->setUpdatesEnabled(false);
  People->addItems(texts);
  int select = -1;
  {
    // The records are no part of what the list shows: nothing needs telling while they go in.
    const QSignalBlocker quiet(People->model());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Item i belongs to row i because the list was cleared first and addItems keeps the order.
      People->item(static_cast<int>(i))->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(rows[i].record)));
      if (remembered && rows[i].record == remembered && select < 0) select = static_cast<int>(i);
    }
  }
  People->setUpdatesEnabled(true);
  People->show();
  // Without rows there is no current one, and CurrentUser gives null.
  if (People->count() > 0) People->setCurrentRow(select >= 0 ? select : 0);
}

void TRecordWindowFrame::RemoveUser(const TRecord* record) {
  // Runs from the end, since taking a row moves the later ones up and a forward walk would skip
  // one. takeItem hands the item to the caller, who has to delete it; the record itself stays.
  for (int i = People->count() - 1; i >= 0; --i)
    if (RowRecord(People->item(i)) == record) delete People->takeItem(i);
}

// Needs both halves built, as it uses their labels and buttons without a test.
void TRecordWindowFrame::ApplyFrameTexts(int headingText) {
  setWindowTitle(TranslatedText(headingText));
  Heading->setText(TranslatedText(headingText));
  LabelAssocIndis->setText(TranslatedText(TextUsedBy));
  ButtonGotoPerson->setToolTip(TranslatedText(TextGotoPerson));
  ButtonAddPeople->setToolTip(TranslatedText(TextAddPeople));
  ButtonDeletePeople->setToolTip(TranslatedText(TextDeletePeople));
}

void TRecordWindowFrame::ApplyFrameLooks(std::uint32_t windowsColour) {
  ApplyFrameColor(this, windowsColour);
  // The window's font passes down to its children; the two headings are then given their own.
  setFont(InterfaceFont());
  Heading->setFont(InterfaceHeadingFont());
  LabelAssocIndis->setFont(InterfaceHeadingFont());
}

void TRecordWindowFrame::RestorePlace(QSize size, bool splitHalves) {
  // Set first, so that a stored size can replace it.
  resize(size);
  RestoreWindowDimension(placeName_, this);
  if (!splitHalves) return;
  // Uses the height after the restore: 501 gives 250 above and 251 below. Under 200, both panes
  // still ask for 100.
  const int upper = std::max(PaneMinimum, height() / 2);
  Splitter1->setSizes({upper, std::max(PaneMinimum, height() - upper)});
}

void TRecordWindowFrame::StorePlaceAndLeave() {
  StoreWindowDimension(placeName_, this);
  // The slot is emptied only while it holds this window, so another one registered for the same
  // kind keeps its entry.
  if (Windows().Get(kind_) == this) Windows().Set(kind_, nullptr);
}

void TRecordWindowFrame::Register() { Windows().Set(kind_, this); }

// The event-type dialog, the event selection and the link chooser.
#include "records/EditEvent_Choosers.h"

#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/controls/KorpCheckListBox.h"
#include "app/controls/KorpSmartEdit.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "records/EditEvent_Rules.h"
#include "records/Locations.h"
#include "records/Media.h"
#include "records/Sources.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int EditEventChoosersTextOK = 3000;
constexpr int EditEventChoosersTextCancel = 3001;
constexpr int TextCreate = 3010;
constexpr int TextSelect = 3011;
constexpr int TextChooserCaption = 5403;
constexpr int TextSelectEvent = 5404;
constexpr int TextCreateEvent = 5405;
constexpr int TextNoEvents = 5408;
// Base number of the event names: the event code is added to it, so code 5 reads text 9105.
constexpr int TextEventNames = 9100;
constexpr int TypeTextLength = 240;
constexpr char ChooserPlace[] = "EventSelect";

// Without a setup form the answer is false, so the LDS codes stay out of the lists.
bool LdsSupport() { return SetupForm() && SetupForm()->Settings.LDSSupport; }

// Signals are blocked because clearing, adding and selecting would each run the owner's change
// handler on a half-filled list. The owner therefore has to refresh whatever depends on the
// selection itself afterwards. Each item carries its code as data, so the order by text does not
// matter to ChosenCode. A selectCode of 0, or one that is not in the list, leaves nothing
// selected.
void FillCodeBox(QComboBox* box, const std::vector<TEventCodeEntry>& entries, int selectCode) {
  const QSignalBlocker blocker(box);
  box->clear();
  for (const TEventCodeEntry& entry : entries) box->addItem(AnsiToQString(entry.text), entry.code);
  box->setCurrentIndex(EventCodeIndex(entries, selectCode));
}

// With nothing selected the result is 0, which EventCodeIndex turns back into "no selection" and
// CreateChosenEvent refuses.
int ChosenCode(const QComboBox* box) { return box->currentIndex() >= 0 ? box->currentData().toInt() : 0; }

QPushButton* EditEventChoosersButton(QWidget* parent, const char* name, int tag) {
  auto* button = new QPushButton(parent);
  button->setObjectName(QLatin1String(name));
  SetTextTag(button, tag);
  button->setText(TranslatedText(tag));
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The event-type dialog

TEditEventTypeForm::TEditEventTypeForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("EditEventTypeForm"));
  setModal(true);
  setMinimumWidth(380);
  auto* grid = new QGridLayout;
  LabelOld = new QLabel(this);
  LabelOld->setObjectName(QStringLiteral("LabelOld"));
  LabelOldTag = new QLabel(this);
  LabelOldTag->setObjectName(QStringLiteral("LabelOldTag"));
  EventCode = new QComboBox(this);
  EventCode->setObjectName(QStringLiteral("EventCode"));
  EventCode->setMaxVisibleItems(11);
  EventType = new TKorpSmartEdit(this);
  EventType->setObjectName(QStringLiteral("EventType"));
  EventType->setMaxLength(TypeTextLength);
  LabelNewTag = new QLabel(this);
  LabelNewTag->setObjectName(QStringLiteral("LabelNewTag"));
  auto* arrow = new QLabel(QStringLiteral("\u2193"), this);
  arrow->setAlignment(Qt::AlignCenter);
  grid->addWidget(LabelOld, 0, 0);
  grid->addWidget(LabelOldTag, 0, 1);
  grid->addWidget(arrow, 1, 0);
  grid->addWidget(EventCode, 2, 0);
  grid->addWidget(LabelNewTag, 2, 1);
  grid->addWidget(EventType, 3, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button1 = EditEventChoosersButton(this, "Button1", EditEventChoosersTextOK);
  Button1->setDefault(true);
  CancelButton = EditEventChoosersButton(this, "CancelButton", EditEventChoosersTextCancel);
  buttons->addWidget(Button1);
  buttons->addWidget(CancelButton);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addStretch(1);
  outer->addLayout(buttons);
  connect(EventCode, &QComboBox::currentIndexChanged, this, [this] { EventCodeChange(); });
  EventType->OnChange = [this](TKorpSmartEdit*) { EventCodeChange(); };
  connect(EventType, &QLineEdit::editingFinished, this, [this] { EventCodeChange(); });
  // The fields are read from the widgets once more before closing, so eventCode and typeText match
  // what is on screen. EditEventTypeDialog accepts only result 1; the 2 of the Cancel button and
  // the 0 of the close box both count as cancelled.
  connect(Button1, &QPushButton::clicked, this, [this] {
    EventCodeChange();
    done(1);
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
}

// The caller sets eventCode and typeText after construction, so the widgets can only be filled
// here, when the dialog is shown.
void TEditEventTypeForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Filling again then would take the code chosen meanwhile for the old one.
  if (event->spontaneous()) return;
  TranslateForm(this);
  setFont(InterfaceFont());
  // While this flag is set EventCodeChange returns at once, so a change reported during filling
  // cannot overwrite eventCode and typeText with half-filled widgets.
  filling_ = true;
  oldCode_ = eventCode;
  // The old code is passed along so that an event that already is an LDS ordinance keeps its entry
  // even with LDS support off.
  entries_ = EventTypeCodes(oldCode_, LdsSupport());
  FillCodeBox(EventCode, entries_, oldCode_);
  EventType->setText(typeText);
  const QString oldName = TranslatedText(TextEventNames + oldCode_);
  setWindowTitle(oldName);
  LabelOld->setText(oldName);
  LabelOldTag->setText(AnsiToQString(EventTypeTagLabel(oldCode_, QStringToAnsi(typeText))));
  filling_ = false;
  // Nothing was updated during filling, so this call sets the visibility of the text field and the
  // new tag for the starting code.
  EventCodeChange();
}

// Copies the widgets into the public fields and refreshes the new tag. The text field shows only
// for EventOther, but its text is copied for every code: switching to another code and back keeps
// what was typed, and the caller may receive a type text along with a different code.
void TEditEventTypeForm::EventCodeChange() {
  if (filling_) return;
  eventCode = ChosenCode(EventCode);
  EventType->setVisible(eventCode == EventOther);
  typeText = EventType->text();
  LabelNewTag->setText(AnsiToQString(EventTypeTagLabel(eventCode, QStringToAnsi(typeText))));
}

// The dialog works on its own copies, so the caller's code and text stay untouched unless OK was
// pressed.
bool EditEventTypeDialog(int& eventCode, QString& typeText, QWidget* parent) {
  TEditEventTypeForm dialog(parent ? parent : MainForm());
  dialog.eventCode = eventCode;
  dialog.typeText = typeText;
  if (dialog.exec() != 1) return false;
  eventCode = dialog.eventCode;
  typeText = dialog.typeText;
  return true;
}

// ---------------------------------------------------------------------------------------
// The event selection

TSelectEventForm::TSelectEventForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("SelectEventForm"));
  SetTextTag(this, TextSelectEvent);
  setModal(true);
  setMinimumWidth(320);
  EventCode = new QComboBox(this);
  EventCode->setObjectName(QStringLiteral("EventCode"));
  EventCode->setMaxVisibleItems(11);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OKbutton = EditEventChoosersButton(this, "OKbutton", EditEventChoosersTextOK);
  OKbutton->setDefault(true);
  CancelButton = EditEventChoosersButton(this, "CancelButton", EditEventChoosersTextCancel);
  buttons->addWidget(OKbutton);
  buttons->addWidget(CancelButton);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(EventCode);
  outer->addStretch(1);
  outer->addLayout(buttons);
  connect(EventCode, &QComboBox::currentIndexChanged, this, [this] { EventCodeChange(); });
  connect(OKbutton, &QPushButton::clicked, this, [this] { done(1); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
  TranslateForm(this);
  FillCodes();
}

// Both the texts and their sorted order depend on the language, so the list is built anew rather
// than relabelled. The choice survives because it is held as a code in eventCode, not as a
// position; filling_ keeps EventCodeChange from altering it meanwhile.
void TSelectEventForm::FillCodes() {
  filling_ = true;
  entries_ = SelectEventCodes();
  FillCodeBox(EventCode, entries_, eventCode);
  filling_ = false;
}

void TSelectEventForm::EventCodeChange() {
  if (!filling_) eventCode = ChosenCode(EventCode);
}

void TSelectEventForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) FillCodes();
}

void TSelectEventForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  TranslateForm(this);
  setFont(InterfaceFont());
  FillCodes();
}

// A new dialog starts with code 0 and so with nothing selected. Pressing OK in that state returns
// 0, the same as cancelling.
int SelectEventDialog(QWidget* parent) {
  TSelectEventForm dialog(parent ? parent : MainForm());
  if (dialog.exec() != 1) return 0;
  return dialog.eventCode;
}

// ---------------------------------------------------------------------------------------
// The link chooser

TEventNewOrSelectForm::TEventNewOrSelectForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("EventNewOrSelectForm"));
  SetTextTag(this, TextChooserCaption);
  setModal(true);
  setMinimumSize(440, 380);
  resize(480, 440);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  SetTextTag(Label2, TextSelectEvent);
  CheckListBox1 = new TKorpCheckListBox(this);
  CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
  SelectButton = EditEventChoosersButton(this, "SelectButton", TextSelect);
  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  SetTextTag(Label4, TextCreateEvent);
  ComboBox3 = new QComboBox(this);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  EventCode = new QComboBox(this);
  EventCode->setObjectName(QStringLiteral("EventCode"));
  EventCode->setMaxVisibleItems(11);
  CreateButton = EditEventChoosersButton(this, "CreateButton", TextCreate);
  CancelButton = EditEventChoosersButton(this, "CancelButton", EditEventChoosersTextCancel);
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));

  // The buttons stand in a column at the right, the lists and boxes left of it.
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(20);
  grid->addWidget(Label2, 0, 0, 1, 2);
  grid->addWidget(CheckListBox1, 1, 0);
  grid->addWidget(SelectButton, 1, 1, Qt::AlignTop);
  grid->addWidget(Label4, 2, 0, 1, 2);
  grid->addWidget(ComboBox3, 3, 0);
  grid->addWidget(EventCode, 4, 0);
  grid->addWidget(CreateButton, 4, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label3);
  bottom->addStretch(1);
  grid->addLayout(bottom, 5, 0);
  grid->addWidget(CancelButton, 5, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);

  connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { ComboBox3Change(); });
  // This covers a choice made by the user. FillCodeBox blocks the signal, so ComboBox3Change has
  // to set the button itself.
  connect(EventCode, &QComboBox::currentIndexChanged, this,
          [this] { CreateButton->setEnabled(EventCode->currentIndex() >= 0); });
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this] { UpdateSelectButton(); });
  connect(CheckListBox1, &TKorpCheckListBox::clickCheck, this, [this] { UpdateSelectButton(); });
  connect(SelectButton, &QPushButton::clicked, this, [this] { SelectButtonClick(); });
  connect(CreateButton, &QPushButton::clicked, this, [this] { CreateButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    Result.clear();
    done(2);
  });
  TranslateForm(this);
  CheckListBox1->SetNoItemsText(TranslatedText(TextNoEvents));
}

// Fills the dialog for one person and has to run before exec. The leading :: reaches the free
// function of the same name, which this method would otherwise hide. Box entry i stands for
// contents_.targets[i] and list row i for contents_.rows[i], headers included; the click handlers
// rely on this, so neither widget may be sorted or skip an entry.
void TEventNewOrSelectForm::FillForIndividual(TIndividual* individual, bool offerRecords, int count, int index,
                                              const TChooserFilter& filter, bool withPartnerships) {
  contents_ = ::FillForIndividual(individual, offerRecords, count, index, filter, withPartnerships);
  Label3->setText(AnsiToQString(contents_.progress));
  Label3->setVisible(contents_.progressVisible);
  {
    const QSignalBlocker blocker(ComboBox3);
    ComboBox3->clear();
    for (const TChooserTarget& target : contents_.targets) ComboBox3->addItem(AnsiToQString(target.text));
  }
  // This blocker lasts to the end of the method, so the ticks are evaluated by the explicit
  // UpdateSelectButton call at the end.
  const QSignalBlocker blocker(CheckListBox1);
  CheckListBox1->clear();
  for (const TChooserRow& row : contents_.rows) {
    if (row.header)
      CheckListBox1->AddHeader(AnsiToQString(row.text));
    else
      CheckListBox1->AddItem(AnsiToQString(row.text));
  }
  // Adding the first item to an empty QComboBox already makes it current, so this line may change
  // nothing and send no signal. The direct call of ComboBox3Change fills the code list in either
  // case.
  ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? 0 : -1);
  ComboBox3Change();
  UpdateSelectButton();
}

// Entry 0 is the person and every later one a partnership, because the contents list the person
// first. Choosing entry 1 thus offers the partnership codes. Each change of target puts the
// selection back to the default code. With no target (-1) the person's codes are listed, but none
// is selected and the Create button is disabled.
void TEventNewOrSelectForm::ComboBox3Change() {
  const int target = ComboBox3->currentIndex();
  const bool partnership = target > 0;
  codes_ = NewEventCodes(partnership, LdsSupport());
  FillCodeBox(EventCode, codes_, target >= 0 ? NewEventDefaultCode : 0);
  CreateButton->setEnabled(target >= 0 && EventCode->currentIndex() >= 0);
}

void TEventNewOrSelectForm::UpdateSelectButton() {
  bool ticked = false;
  for (int row = 0; row < CheckListBox1->count() && !ticked; ++row) ticked = CheckListBox1->Checked(row);
  SelectButton->setEnabled(ticked);
}

// Collects the records in list order. The row number is checked against contents_.rows before it
// is used as an index.
void TEventNewOrSelectForm::SelectButtonClick() {
  Result.clear();
  for (int row = 0; row < CheckListBox1->count(); ++row) {
    if (CheckListBox1->Checked(row) && static_cast<std::size_t>(row) < contents_.rows.size())
      Result.push_back(contents_.rows[static_cast<std::size_t>(row)].record);
  }
  done(1);
}

// The event is added to the person or family right here, before the dialog closes, so the caller
// receives one that is already in the tree. If no event results, the dialog still ends with 1 but
// with an empty Result, which ChooseLinkRecords returns just like a cancelled run. A target out of
// range leaves the dialog open.
void TEventNewOrSelectForm::CreateButtonClick() {
  Result.clear();
  const int target = ComboBox3->currentIndex();
  if (target < 0 || static_cast<std::size_t>(target) >= contents_.targets.size()) return;
  if (TEvent* event = CreateChosenEvent(contents_.targets[static_cast<std::size_t>(target)].record, ChosenCode(EventCode)))
    Result.push_back(event);
  done(1);
}

void TEventNewOrSelectForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  RestoreWindowDimension(ChooserPlace, this);
  setFont(InterfaceFont());
  for (QLabel* label : {Label2, Label4, Label3}) label->setFont(InterfaceHeadingFont());
}

// The buttons, Escape and the close box all end here, so this is the one place that stores the
// window's dimensions, under the key showEvent restores them from. Clearing Result for anything
// but 1 ensures that a cancelled run leaves no records behind.
void TEventNewOrSelectForm::done(int result) {
  StoreWindowDimension(ChooserPlace, this);
  // The close box gives no result.
  if (result != 1) Result.clear();
  QDialog::done(result);
}

// Returned by reference to a single static object, so assigning to the result replaces the chooser
// for all later calls.
TLinkChooser& LinkChooser() {
  static TLinkChooser chooser;
  return chooser;
}

// A request without a person ends before the replacement chooser is asked, so that function can
// count on a non-null individual. It gets the request unchanged; the main window stands in for a
// missing parent only in the dialog.
std::vector<TRecord*> ChooseLinkRecords(const TLinkChooserRequest& request) {
  if (!request.individual) return {};
  if (const TLinkChooser& chooser = LinkChooser()) return chooser(request);
  TEventNewOrSelectForm dialog(request.parent ? request.parent : MainForm());
  dialog.FillForIndividual(request.individual, request.offerRecords, request.count, request.index, request.filter,
                           request.withPartnerships);
  if (dialog.exec() != 1) return {};
  return dialog.Result;
}

// These are plain assignments: a second call installs the same functions again, replacing whatever
// was set in between.
void ConnectEventChoosers() {
  EventEntryPoints().SuggestEventTypeTexts = [](int code, const TRecordWithGUID* owner, const AnsiString& typed) {
    return SuggestEventTypeTexts(code, owner, typed);
  };
  EditorEntryPoints().EditEventType = [](int& eventCode, QString& typeText) {
    return EditEventTypeDialog(eventCode, typeText);
  };
  ChartEntryPoints().SelectEventType = [] { return SelectEventDialog(); };
  // Offers only records that can hold media and do not have this medium yet, so a medium is not
  // linked twice to the same record. Position 1 of 3 becomes index 0, which the progress label
  // shows as "1/3" again. The chosen records come back as plain TRecord pointers and are cast to
  // the type the media window expects.
  MediaWindowHooks().ChooseRecords = [](TIndividual* individual, int position, int count, TMultimedia* medium) {
    const TChooserFilter filter = [medium](const TRecord* record) {
      const auto* holder = dynamic_cast<const TRecordWithMMandNotes*>(record);
      return holder && !holder->HasMedium(medium);
    };
    std::vector<TRecordWithMMandNotes*> records;
    // The media window counts its positions from 1.
    for (TRecord* record : ChooseLinkRecords({individual, true, count, position - 1, filter, true, nullptr}))
      if (auto* holder = dynamic_cast<TRecordWithMMandNotes*>(record)) records.push_back(holder);
    return records;
  };
  // The sources window and the source editor link citations to the chosen records.
  SourceWindowHooks().ChooseRecords = [](TIndividual* individual, int index, int count,
                                         const std::function<bool(const TRecord*)>& filter) {
    // The index is passed on unchanged, so this entry expects it counted from 0, unlike the media
    // window's position.
    return ChooseLinkRecords({individual, true, count, index, filter, true, nullptr});
  };
  // The places window sets the place of the chosen events.
  PlacesWindowHooks().ChooseRecords = [](TIndividual* individual, bool offerRecords, int count, int index,
                                         const TChooserFilter& filter, bool withPartnerships) {
    return ChooseLinkRecords({individual, offerRecords, count, index, filter, withPartnerships, nullptr});
  };
}

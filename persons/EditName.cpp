// The name editor: its controls, the commit of an open editor, storing, and the citations of
// the name.
#include "persons/EditName.h"

#include "app/Fonts.h"
#include "app/Images.h"
#include "app/DragPayload.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/FittedText.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/ListItems.h"
#include "app/controls/RichEditLine.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/UnderlineMarkedText.h"
#include "model/qt/WindowPlaces.h"
#include "persons/Indi.h"
#include "persons/Indi_Links.h"
#include "app/EntryPoints.h"
#include "persons/Indi_Lists.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

QString Q(AnsiView text) { return AnsiToQString(text); }

constexpr char WindowPlaceName[] = "EditName";

QToolButton* NewButton(QWidget* parent, const char* name, int tag) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setFixedSize(22, 22);
  button->setIconSize(QSize(16, 16));
  if (tag) SetTextTag(button, tag);
  return button;
}

QLabel* NewLabel(QWidget* parent, const char* name, int tag) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  if (tag) SetTextTag(label, tag);
  return label;
}

}  // namespace

// Places the controls and wires them up, but holds no record yet: Setup brings that in before the
// window is shown. The change handlers are skipped while `busy_` is set, so that filling the
// fields does not count as an edit.
TEditNameForm::TEditNameForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EditNameForm"));
  // Qt frees the window after close(), which is why OpenNameEditor keeps no owner for it.
  setAttribute(Qt::WA_DeleteOnClose);
  LabelPerson = NewLabel(this, "LabelPerson", 5520);
  LabelPerson->setGeometry(8, 6, 300, 24);
  OKbutton = new QPushButton(this);
  OKbutton->setObjectName(QStringLiteral("OKbutton"));
  SetTextTag(OKbutton, 3000);
  OKbutton->setText(QStringLiteral("&OK"));
  OKbutton->setDefault(true);
  OKbutton->setGeometry(316, 6, 80, 26);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(6, 38, 392, 128);
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  SetTextTag(TabSheet1, 5040);
  SheetSources = new QWidget;
  SheetSources->setObjectName(QStringLiteral("SheetSources"));
  SetTextTag(SheetSources, 5150);
  PageControl1->addTab(TabSheet1, QStringLiteral("Data"));
  PageControl1->addTab(SheetSources, QStringLiteral("Sources"));

  ComboBox1 = new QComboBox(TabSheet1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // The four rows stand for the name kinds, row number equal to kind; PostLanguageChange puts the
  // texts in.
  for (int i = 0; i < 4; ++i) ComboBox1->addItem(QString());
  ComboBox1->setGeometry(90, 6, 160, 22);
  LabelLastName = NewLabel(TabSheet1, "LabelLastName", 5013);
  Lastname = new QLineEdit(TabSheet1);
  Lastname->setObjectName(QStringLiteral("Lastname"));
  Lastname->setMaxLength(120);
  SetTextTag(Lastname, 6013);
  LabelFirstnames = NewLabel(TabSheet1, "LabelFirstnames", 5012);
  Firstname = new TRichEditLine(TabSheet1);
  Firstname->setObjectName(QStringLiteral("Firstname"));
  // Underline is left out of the list because it carries meaning here: it marks words of the first
  // names, which GetUnderlineMarkedText reads back on storing.
  Firstname->ForcedAttributes = caBold | caColor | caFace | caItalic | caSize | caStrikeOut;
  Firstname->MaxLength = 120;
  ButtonUnderlineName = NewButton(TabSheet1, "ButtonUnderlineName", 0);
  ButtonUnderlineName->setText(QStringLiteral("U"));
  {
    QFont underlined = ButtonUnderlineName->font();
    underlined.setUnderline(true);
    ButtonUnderlineName->setFont(underlined);
  }
  LabelLastName->setBuddy(Lastname);
  LabelFirstnames->setBuddy(Firstname);

  NameSources = new TKorpListBox(SheetSources);
  RefillOnWidthChange(NameSources, [this] { UpdateSources(); });
  setAcceptDrops(true);
  NameSources->setObjectName(QStringLiteral("NameSources"));
  NameSources->setGeometry(4, 4, 348, 90);
  NameAddSource = NewButton(SheetSources, "NameAddSource", 0);
  NameEditSource = NewButton(SheetSources, "NameEditSource", 0);
  NameDeleteSource = NewButton(SheetSources, "NameDeleteSource", 0);
  NameAddSource->move(356, 4);
  NameEditSource->move(356, 38);
  NameDeleteSource->move(356, 72);
  setFixedSize(404, 172);

  connect(OKbutton, &QPushButton::clicked, this, [this] { OKbuttonClick(); });
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
    if (!busy_) ComboBox1Change();
  });
  connect(Lastname, &QLineEdit::textChanged, this, [this] {
    if (!busy_) AnyChange();
  });
  Firstname->OnChange = [this] {
    if (!busy_) AnyChange();
  };
  connect(ButtonUnderlineName, &QToolButton::clicked, this, [this] { ButtonUnderlineNameClick(); });
  connect(NameAddSource, &QToolButton::clicked, this, [this] { NameAddSourceClick(); });
  connect(NameEditSource, &QToolButton::clicked, this, [this] { NameEditSourceClick(); });
  connect(NameDeleteSource, &QToolButton::clicked, this, [this] { NameDeleteSourceClick(); });
  connect(NameSources, &QListWidget::currentRowChanged, this, [this] { NameSourcesClick(); });
  connect(NameSources, &QListWidget::itemDoubleClicked, this, [this] { NameEditSourceClick(); });
  NameSources->OnHotkeyAdd = [this] { NameAddSourceClick(); };
  NameSources->OnHotkeyDelete = [this] { NameDeleteSourceClick(); };
  NameSources->OnHotkeyEdit = [this] { NameEditSourceClick(); };
}

TEditNameForm::~TEditNameForm() = default;

// Gives the index the citation calls take: -1 for the main name, 0 and up for a further name, -2
// when there is no such name (any more). Callers accept -1 and refuse -2, hence their tests
// against -1.
int TEditNameForm::NameIndex() const {
  if (mainName_) return -1;
  if (!individual_ || !name_) return -2;
  const int index = individual_->IndexOfMoreName(name_);
  return index >= 0 ? index : -2;
}

void TEditNameForm::Setup(TIndividual* individual, TName* name, bool mainName) {
  // Holds back the handlers while the fields are half filled; the one call of ComboBox1Change at
  // the end then brings OK, the first names field and NameType in line.
  busy_ = true;
  individual_ = individual;
  name_ = name;
  mainName_ = mainName;
  if (mainName) {
    Lastname->setText(Q(individual->LastName()));
    ShowUnderlineMarkedText(individual->FirstNames(), Firstname);
  } else {
    Lastname->setText(Q(name->lastName));
    ShowUnderlineMarkedText(name->firstNames, Firstname);
    NameType = name->kind;
  }
  ComboBox1->setVisible(!mainName);
  ComboBox1->setCurrentIndex(mainName ? 0 : NameType);
  setWindowTitle(Q(individual->GetListName()));
  busy_ = false;
  ComboBox1Change();
}

void TEditNameForm::showEvent(QShowEvent* event) {
  FormShow();
  QWidget::showEvent(event);
}

// Captions and font have to be set before the labels are measured below, and the title after
// TranslateForm, because it is the person's name and no translated text.
void TEditNameForm::FormShow() {
  RestoreWindowDimension(WindowPlaceName, this);
  TranslateForm(this);
  setWindowTitle(individual_ ? Q(individual_->GetListName()) : QString());
  setFont(InterfaceFont());
  LabelPerson->setFont(InterfaceHeadingFont());
  if (TMainForm* main = MainForm()) {
    const TImageLists& images = main->Images();
    NameAddSource->setIcon(images.AddDummy);
    NameEditSource->setIcon(images.EditDummy);
    NameDeleteSource->setIcon(images.DeleteDummy);
  }
  // The fields lie 2 pixels apart below the kind box, their labels 2 pixels lower than their
  // tops, the underline button level with the first names. A caption wider than the usual
  // room moves the fields right, their right end staying put.
  int left = 90;
  for (const QLabel* label : {LabelLastName, LabelFirstnames}) {
    QString caption = label->text();
    caption.remove(QLatin1Char('&'));
    left = std::max(left, label->fontMetrics().horizontalAdvance(caption) + 9);
  }
  // A widest caption of 100 pixels gives left = 109 and width = 231, so the right end stays at
  // 340; captions up to 81 pixels keep left at 90.
  const int width = 250 - (left - 90);
  // QRect's bottom() is the last row inside, so + 3 leaves 2 pixels free: the box at 6 with height
  // 22 ends at 27 and the last name starts at 30. For the main name the box is hidden and the
  // field moves up to 6.
  const int top = ComboBox1->isVisible() ? ComboBox1->geometry().bottom() + 3 : 6;
  Lastname->setGeometry(left, top, width, 22);
  Firstname->setGeometry(left, Lastname->geometry().bottom() + 3, width, 24);
  LabelLastName->setGeometry(6, Lastname->y() + 2, left - 8, 20);
  LabelFirstnames->setGeometry(6, Firstname->y() + 2, left - 8, 20);
  ButtonUnderlineName->move(left + width + 4, Firstname->y());
  PostLanguageChange();
  UpdateSources();
}

void TEditNameForm::PostLanguageChange() {
  // The underline button shows a letter, not a caption: its hint only.
  ButtonUnderlineName->setToolTip(TranslatedHint(4202, true));
  ButtonUnderlineName->setStatusTip(TranslatedHint(4202, false));
  // The picture-only buttons of the sources page.
  const std::pair<QToolButton*, int> sourceHints[] = {{NameAddSource, 30405}, {NameEditSource, 30406}, {NameDeleteSource, 30407}};
  for (const auto& [button, hint] : sourceHints) {
    button->setToolTip(TranslatedHint(hint, true));
    button->setStatusTip(TranslatedHint(hint, false));
  }
  const TIndiSettings settings = CurrentIndiSettings();
  QPalette colours = palette();
  colours.setColor(QPalette::Window, settings.systemFrameColour ? QPalette().color(QPalette::Button) : QColor(175, 182, 209));
  const QColor text = settings.systemFontColours ? QPalette().color(QPalette::WindowText) : QColor(0, 64, 64);
  colours.setColor(QPalette::WindowText, text);
  setPalette(colours);
  setAutoFillBackground(true);
  QPalette heading = LabelPerson->palette();
  heading.setColor(QPalette::WindowText,
                   settings.systemFontColours ? QPalette().color(QPalette::WindowText) : QColor(0, 128, 128));
  LabelPerson->setPalette(heading);
  NameSources->SetNoItemsText(TranslatedText(5159));
  // The old value is put back rather than false, so that a caller that is itself busy stays
  // guarded.
  const bool wasBusy = busy_;
  busy_ = true;
  const int selected = ComboBox1->currentIndex();
  for (int i = 0; i < 4; ++i) ComboBox1->setItemText(i, TranslatedText(9210 + i));
  ComboBox1->setCurrentIndex(selected);
  busy_ = wasBusy;
  // Needed after setPalette, since the greyed first names field takes its colour from the window's
  // palette.
  ComboBox1Change();
}

// A married name has no first names of its own: the field is disabled and takes the window's
// colour. Its text stays until OK, so switching back to another kind loses nothing.
void TEditNameForm::ComboBox1Change() {
  const bool married = !mainName_ && ComboBox1->currentIndex() == NameMarried;
  Firstname->setEnabled(!married);
  QPalette colours = Firstname->palette();
  colours.setColor(QPalette::Base, married ? palette().color(QPalette::Window) : QPalette().color(QPalette::Base));
  Firstname->setPalette(colours);
  AnyChange();
}

// OK needs text in at least one of the two fields. For further names the shown kind is copied to
// NameType, which storing uses; an index of -1, no row, leaves it alone.
void TEditNameForm::AnyChange() {
  OKbutton->setEnabled(!(Lastname->text() + Firstname->toPlainText()).isEmpty());
  if (!mainName_ && ComboBox1->currentIndex() >= 0) NameType = ComboBox1->currentIndex();
}

void TEditNameForm::ButtonUnderlineNameClick() {
  ToggleUnderlineWords(Firstname);
  Firstname->setFocus();
}

// Stores the name and closes. OpenNameEditor and AddMoreName call it too, so that an open editor
// is committed before another one takes its place.
void TEditNameForm::OKbuttonClick() {
  // Leftover text from another kind is dropped here, before the field is read below.
  if (!mainName_ && NameType == NameMarried) Firstname->clear();
  TIndiForm* personWindow = PersonWindow();
  // The person window is told to store first and to show the person again only after the name is
  // in, so that it displays the new name.
  if (personWindow) personWindow->StoreIndividual();
  if (individual_) {
    const AnsiString firstNames = GetUnderlineMarkedText(Firstname);
    const AnsiString lastName = QStringToAnsi(Lastname->text());
    if (mainName_) {
      individual_->SetLastName(lastName);
      individual_->SetFirstNames(firstNames);
    } else {
      // A name deleted meanwhile in the person window is not stored.
      StoreMoreName(individual_, name_, NameType, firstNames, lastName);
    }
  }
  if (personWindow) personWindow->ShowIndividual(personWindow->Shown(), nullptr);
  individual_ = nullptr;
  name_ = nullptr;
  close();
}

// Only the window's place is stored here, not the name: closing without OK drops what was typed.
void TEditNameForm::closeEvent(QCloseEvent* event) {
  StoreWindowDimension(WindowPlaceName, this);
  // From here on the window touches no record: it is freed later.
  individual_ = nullptr;
  name_ = nullptr;
  SourceItems.clear();
  NameSources->clear();
  // The window is freed later than this, so it has to leave the registry now, or NameEditor()
  // would still find it. The comparison keeps an entry that belongs to another editor.
  if (Windows().Get(TSingleWindow::FurtherNameEditor) == this) Windows().Set(TSingleWindow::FurtherNameEditor, nullptr);
  QWidget::closeEvent(event);
}

// Closes without storing, as there is no person left to store into; the pointer is only compared,
// never followed.
void TEditNameForm::IndividualDeleted(TIndividual* individual) {
  if (individual && individual == individual_) {
    individual_ = nullptr;
    name_ = nullptr;
    close();
  }
}

// `record` is only compared, never followed. The whole list goes when one entry is hit and stays
// empty until the next UpdateSources.
void TEditNameForm::RecordDeleted(TRecord* record) {
  for (const auto& item : SourceItems)
    if (static_cast<TRecord*>(item.ref.citation) == record) {
      // The entries hold addresses inside SourceItems, so they go first; the return is needed
      // because the loop runs over the container just cleared.
      NameSources->clear();
      SourceItems.clear();
      NameSourcesClick();
      return;
    }
}

void TEditNameForm::UpdateSources() {
  NameSources->clear();
  SourceItems.clear();
  const int index = NameIndex();
  if (individual_ && index >= -1 && individual_->GetNameCitationCount(index) > 0) {
    const QFontMetrics metrics(NameSources->font());
    const TTextWidth measure = [metrics](AnsiView text) { return metrics.horizontalAdvance(AnsiToQString(text)); };
    SourceItems = individual_->FillNameCitationList(index, "", NameSources->viewport()->width(), measure);
    for (const auto& item : SourceItems) {
      auto* entry = AddListItem(NameSources, Q(item.text));
      // Each entry carries the address of its item's `ref` for SelectedCitation. SourceItems has
      // to stay unchanged while the entries exist; it is complete before this loop starts.
      entry->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&item.ref)));
    }
  }
  if (TMainForm* main = MainForm()) {
    const QIcon mark = main->Images().MenuIcon(NameSources->count() > 0 ? 51 : 43);
    PageControl1->setTabIcon(PageControl1->indexOf(SheetSources), mark);
  }
  if (!mainName_) {
    const bool wasBusy = busy_;
    busy_ = true;
    ComboBox1->setCurrentIndex(NameType);
    busy_ = wasBusy;
  }
  NameSourcesClick();
}

// Follows the address stored by UpdateSources, so the result is good only until the next fill.
// Null when no row is current.
TSourceCit* TEditNameForm::SelectedCitation() const {
  const QListWidgetItem* item = NameSources->currentItem();
  if (!item) return nullptr;
  const auto* ref = reinterpret_cast<const TRecordSourceCitRef*>(item->data(Qt::UserRole).value<quintptr>());
  return ref ? ref->citation : nullptr;
}

void TEditNameForm::NameSourcesClick() {
  const bool selected = NameSources->currentRow() >= 0;
  NameEditSource->setEnabled(selected);
  NameDeleteSource->setEnabled(selected);
}

void TEditNameForm::NameAddSourceClick() {
  const auto& select = EditorEntryPoints().SelectOrCreateSource;
  if (!select || !individual_) return;
  TSource* source = select(this);
  if (!source) return;
  NameSourcesDragDrop(source);
  // `individual_` is tested again because the person may be deleted during the selection, and
  // IndividualDeleted sets it to null. The new citation is taken to be the last: with 3 of them,
  // index 2.
  if (TSourceCit* citation = individual_ && NameSources->count() > 0
                                 ? individual_->GetNameCitation(NameIndex(), individual_->GetNameCitationCount(NameIndex()) - 1)
                                 : nullptr)
    OpenSourceEditorOn(source, citation);
}

namespace {

// The source a drag carries from the sources window, when it is still in the tree.
TSource* DraggedSource(const QMimeData* data) {
  const TDragPayload* payload = TDragPayload::From(data);
  if (!payload || payload->tag != DragSource || !FamTree) return nullptr;
  auto* source = dynamic_cast<TSource*>(payload->record);
  return source && FamTree->sources.Contains(source) ? source : nullptr;
}

}  // namespace

void TEditNameForm::dragEnterEvent(QDragEnterEvent* event) {
  if (individual_ && DraggedSource(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TEditNameForm::dragMoveEvent(QDragMoveEvent* event) {
  if (individual_ && DraggedSource(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

// Tests again, as the person or the source may have gone since the drag entered. Unlike the add
// button, a drop opens no source editor but tells the main window about the source.
void TEditNameForm::dropEvent(QDropEvent* event) {
  TSource* source = DraggedSource(event->mimeData());
  if (!individual_ || !source) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  NameSourcesDragDrop(source);
  if (TMainForm* main = MainForm()) main->SourcesChanged(source);
}

// Shared by the drop and the add button. The person takes over the citation; `source` is only
// pointed to.
void TEditNameForm::NameSourcesDragDrop(TSource* source) {
  const int index = NameIndex();
  if (!source || !individual_ || index < -1) return;
  // A drop can land while the data page is in front, so the list is brought up to show the result.
  PageControl1->setCurrentWidget(SheetSources);
  auto citation = std::make_unique<TSourceCit>();
  citation->source = source;
  individual_->AddNameCitation(index, std::move(citation));
  MarkTreeModified();
  UpdateSources();
}

void TEditNameForm::NameEditSourceClick() {
  if (TSourceCit* citation = SelectedCitation()) OpenSourceEditorOn(citation->source, citation);
}

// RemoveNameCitation hands the citation back instead of freeing it, so its address stays valid
// while the main window hears of the deletion and the list is refilled. Only then is it freed.
void TEditNameForm::NameDeleteSourceClick() {
  TSourceCit* citation = SelectedCitation();
  const int index = NameIndex();
  if (!citation || !individual_ || index < -1) return;
  std::unique_ptr<TSourceCit> owned = individual_->RemoveNameCitation(index, citation);
  if (!owned) return;
  MarkTreeModified();
  TSource* source = owned->source;
  if (TMainForm* main = MainForm()) main->RecordDeleted(owned.get());
  UpdateSources();
  if (TMainForm* main = MainForm()) main->SourcesChanged(source);
  owned.reset();
}

// ---------------------------------------------------------------------------------------
// Opening

TEditNameForm* NameEditor() {
  return qobject_cast<TEditNameForm*>(Windows().Get(TSingleWindow::FurtherNameEditor));
}

// An open editor is committed first, even when `individual` is null. Its close takes it out of the
// registry before the new window goes in.
TEditNameForm* OpenNameEditor(TIndividual* individual, TName* name, bool mainName) {
  if (TEditNameForm* open = NameEditor()) open->OKbuttonClick();
  if (!individual) return nullptr;
  auto* form = new TEditNameForm;
  PrepareToolWindow(form);
  form->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
  Windows().Set(TSingleWindow::FurtherNameEditor, form);
  // Before show(), since FormShow reads the person and the name.
  form->Setup(individual, name, mainName);
  form->show();
  form->raise();
  return form;
}

TEditNameForm* EditMainName(TIndividual* individual) { return OpenNameEditor(individual, nullptr, true); }

TEditNameForm* EditMoreName(TIndividual* individual, TName* name) {
  // Refuses a name that no longer belongs to the person; the pointer is only looked up.
  if (!individual || !name || individual->IndexOfMoreName(name) < 0) return nullptr;
  return OpenNameEditor(individual, name, false);
}

// The open editor is committed before the name is added, so the second commit inside
// OpenNameEditor finds nothing to do. The name belongs to the person as soon as it is added, and
// closing the window without OK leaves it there.
TEditNameForm* AddMoreName(TIndividual* individual) {
  if (TEditNameForm* open = NameEditor()) open->OKbuttonClick();
  if (!individual) return nullptr;
  TName* name = individual->AddMoreName(NameVariation, "//");
  MarkTreeModified();
  TEditNameForm* form = OpenNameEditor(individual, name, false);
  if (form) {
    // A new name starts with the first kind shown; OK without touching the box stores it.
    form->ComboBox1->setCurrentIndex(0);
  }
  return form;
}

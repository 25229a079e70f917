// The merge window.
#include "persons/merge.h"

#include "app/controls/ListItems.h"
#include "model/GEDCOMclasses.h"
#include "model/MergePlan.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "persons/Indi.h"
#include "persons/MergePictures.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The constructor restores the window's place under this key and closeEvent stores it there; with
// two different keys a stored place would not be found again.
constexpr char MergeWindowPlaceName[] = "Merge";
const QColor MergeOwnFaceColour(189, 205, 200);
const QColor OwnTextColour(0, 0x50, 0x50);

// Reads the settings of the setup window, or the defaults while there is none, so the colours can
// be chosen without it.
bool MergeUsesSystemColours() {
  const TShellSettings defaults = TShellSettings::Defaults();
  const TShellSettings& settings = SetupForm() ? SetupForm()->Settings : defaults;
  return settings.UseWinColorFrames(CurrentScreenFacts());
}

// A missing person gives "-", the same text the panels start with.
QString PersonText(const TIndividual* person) {
  return person ? AnsiToQString(person->GetListNameWithDates()) : QStringLiteral("-");
}

QToolButton* MergeMakeButton(QWidget* parent, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setFixedSize(26, 26);
  button->setIconSize(QSize(16, 16));
  return button;
}

// The entry may be unset, so nullptr means either that no one supplied it or that it reported no
// person. AskPerson then opens the selection without a preselected person.
TIndividual* PersonWindowPerson() {
  const auto& shown = PersonEntryPoints().ShownIndividual;
  return shown ? shown() : nullptr;
}

// Runs before a person is chosen and before a merge is carried out, so that what the person window
// holds is stored first. Without that window it does nothing.
void StorePersonWindow() {
  if (TIndiForm* window = PersonWindow()) window->StoreIndividual();
}

}  // namespace

// The registry is the one place that knows the window. The cast gives nullptr for an empty slot as
// well as for a widget of another class.
TMergeForm* MergeForm() { return qobject_cast<TMergeForm*>(Windows().Get(TSingleWindow::MergeWindow)); }

// The constructor enters the new window in the registry itself, so a second call finds it and
// makes no other.
TMergeForm* ObtainMergeForm() {
  if (TMergeForm* form = MergeForm()) return form;
  auto* form = new TMergeForm(MainForm());
  form->hide();
  return form;
}

// Makes all widgets first, since TranslateForm, PostLanguageChange and UpdatePlan write into them
// without checking for nullptr. The closing UpdatePlan brings the window into its state without
// persons: names "-", an empty list and the merge button disabled.
TMergeForm::TMergeForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MergeForm"));
  if (MainForm() && parent == MainForm()) {
    PrepareToolWindow(this);
  } else {
    setWindowFlags(windowFlags() | Qt::Tool);
  }
  // Closing frees the window, so a pointer from MergeForm() or ObtainMergeForm() must not be kept
  // across a close.
  setAttribute(Qt::WA_DeleteOnClose);
  SetTextTag(this, 5080);
  resize(560, 420);
  setMinimumSize(420, 300);

  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  // Builds one person's side and hands its label and buttons back through the reference
  // parameters, which are the form's members. Both sides come from here, so a change applies to
  // the person to keep and the person to merge alike.
  auto makePanel = [this](int text, QLabel*& name, QToolButton*& select, QToolButton*& go, const char* selectName,
                          const char* goName, const char* panelName) {
    auto* panel = new QGroupBox(this);
    panel->setObjectName(QString::fromLatin1(panelName));
    SetTextTag(panel, text);
    auto* layout = new QHBoxLayout(panel);
    name = new QLabel(QStringLiteral("-"), panel);
    name->setWordWrap(true);
    name->setMinimumHeight(36);
    layout->addWidget(name, 1);
    select = MergeMakeButton(panel, selectName);
    go = MergeMakeButton(panel, goName);
    layout->addWidget(select);
    layout->addWidget(go);
    return panel;
  };
  PanelKeep = makePanel(5081, LabelKeepName, SelectKeepIndi, ButtonGotoKeep, "SelectKeepIndi", "ButtonGotoKeep", "PanelKeep");
  PanelMerge =
      makePanel(5082, LabelMergeName, SelectMergeIndi, ButtonGotoMerge, "SelectMergeIndi", "ButtonGotoMerge", "PanelMerge");
  MergeArrow = new QLabel(this);
  MergeArrow->setObjectName(QStringLiteral("MergeArrow"));
  MergeArrow->setPixmap(MergeArrowPicture());
  MergeArrow->setFixedSize(36, 36);
  MergeArrow->setAlignment(Qt::AlignCenter);
  top->addWidget(PanelKeep, 1);
  top->addWidget(MergeArrow, 0, Qt::AlignVCenter);
  top->addWidget(PanelMerge, 1);
  outer->addLayout(top);

  LabelChanges = new QLabel(this);
  LabelChanges->setObjectName(QStringLiteral("LabelChanges"));
  SetTextTag(LabelChanges, 5083);
  outer->addWidget(LabelChanges);
  TaskList = new QListWidget(this);
  TaskList->setObjectName(QStringLiteral("TaskList"));
  outer->addWidget(TaskList, 1);
  LabelRefusal = new QLabel(this);
  LabelRefusal->setObjectName(QStringLiteral("LabelRefusal"));
  LabelRefusal->setWordWrap(true);
  LabelRefusal->hide();
  outer->addWidget(LabelRefusal);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  ButtonMerge = new QPushButton(this);
  ButtonMerge->setObjectName(QStringLiteral("ButtonMerge"));
  SetTextTag(ButtonMerge, 3480);
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  SetTextTag(Button1, 3001);
  bottom->addWidget(ButtonMerge);
  bottom->addWidget(Button1);
  outer->addLayout(bottom);

  connect(SelectKeepIndi, &QToolButton::clicked, this, [this] { SelectKeepIndiClick(); });
  connect(SelectMergeIndi, &QToolButton::clicked, this, [this] { SelectMergeIndiClick(); });
  connect(ButtonGotoKeep, &QToolButton::clicked, this, [this] { ButtonGotoKeepClick(); });
  connect(ButtonGotoMerge, &QToolButton::clicked, this, [this] { ButtonGotoMergeClick(); });
  connect(ButtonMerge, &QPushButton::clicked, this, [this] { ButtonMergeClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { close(); });

  Windows().Set(TSingleWindow::MergeWindow, this);
  TranslateForm(this);
  RestoreWindowDimension(MergeWindowPlaceName, this);
  UpdatePlan();
}

TMergeForm::~TMergeForm() {
  // Qt deletes a closed window only later, and by then a new merge window may be registered. The
  // comparison keeps this destructor from removing that one.
  if (Windows().Get(TSingleWindow::MergeWindow) == this) Windows().Set(TSingleWindow::MergeWindow, nullptr);
}

// The refusal text depends on the two persons and so has no fixed text number on its label;
// ShowRefusal fetches it again in the new language.
void TMergeForm::PostLanguageChange() {
  setWindowTitle(TranslatedText(5080));
  PanelKeep->setTitle(TranslatedText(5081));
  PanelMerge->setTitle(TranslatedText(5082));
  LabelChanges->setText(TranslatedText(5083));
  ButtonMerge->setText(TranslatedText(3480));
  Button1->setText(TranslatedText(3001));
  SelectKeepIndi->setToolTip(TranslatedHint(3481, false));
  SelectMergeIndi->setToolTip(TranslatedHint(3482, false));
  ButtonGotoKeep->setToolTip(TranslatedHint(3200, false));
  ButtonGotoMerge->setToolTip(TranslatedHint(3200, false));
  ApplyColours();
  ShowRefusal();
}

// Only the two ancestry cases get a text; for other results the label is hidden. UpdatePlan comes
// here with one or both persons nullptr too, and 0 stands for "no text".
void TMergeForm::ShowRefusal() {
  int text = 0;
  switch (MergeRefusal(keep_, merge_)) {
    case TMergeRefusal::KeepIsAncestor: text = 30100; break;
    case TMergeRefusal::KeepIsDescendant: text = 30101; break;
    default: break;
  }
  LabelRefusal->setText(text ? TranslatedText(text) : QString());
  LabelRefusal->setVisible(text != 0);
}

void TMergeForm::ApplyColours() {
  // Starts from the application's palette and not from the window's own, so that a change back to
  // system colours leaves nothing of the own colours behind.
  QPalette own = QApplication::palette(this);
  if (!MergeUsesSystemColours()) {
    own.setColor(QPalette::Window, MergeOwnFaceColour);
    own.setColor(QPalette::Button, MergeOwnFaceColour);
    // The disabled group is left out, so disabled texts keep the application's colour and still
    // look disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) own.setColor(group, QPalette::WindowText, OwnTextColour);
  }
  setPalette(own);
  setAutoFillBackground(true);
  // The pictures belong to the main window; without one the four buttons stay without icons.
  if (TMainForm* main = MainForm()) {
    const TImageLists& images = main->Images();
    SelectKeepIndi->setIcon(images.MenuIcon(38));
    SelectMergeIndi->setIcon(images.MenuIcon(39));
    ButtonGotoKeep->setIcon(images.DummyGotoPerson);
    ButtonGotoMerge->setIcon(images.DummyGotoPerson);
  }
}

void TMergeForm::SetKeepPerson(TIndividual* person) {
  keep_ = person;
  UpdatePlan();
}

void TMergeForm::SetMergePerson(TIndividual* person) {
  merge_ = person;
  UpdatePlan();
}

// Sets both persons before the one rebuild, so that no plan is made for a new person paired with
// an old one.
void TMergeForm::SetPersons(TIndividual* keep, TIndividual* merge) {
  keep_ = keep;
  merge_ = merge;
  UpdatePlan();
}

// Every change of the persons or the tree ends here. The rows are added in the order of
// plan_.items, so row i belongs to action i, and ButtonMergeClick relies on that. A rebuild
// replaces the rows and with them the marks the user has set.
void TMergeForm::UpdatePlan() {
  TaskList->clear();
  plan_.Clear();
  // Without a tree the persons are gone as well, so both pointers are dropped before their names
  // are read below.
  if (!FamTree) keep_ = merge_ = nullptr;
  LabelKeepName->setText(PersonText(keep_));
  LabelMergeName->setText(PersonText(merge_));
  ButtonGotoKeep->setEnabled(keep_ != nullptr);
  ButtonGotoMerge->setEnabled(merge_ != nullptr);
  SelectKeepIndi->setEnabled(FamTree != nullptr);
  SelectMergeIndi->setEnabled(FamTree != nullptr);
  bool built = false;
  // With a side empty, or the same person on both sides, no plan is built: the list stays empty
  // and the merge button is disabled.
  if (keep_ && merge_ && keep_ != merge_) built = BuildMergePlan(plan_, keep_, merge_);
  for (const TMergeItem& item : plan_.items) {
    auto* row = AddListItem(TaskList, AnsiToQString(item.caption));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    // A later click changes only the row's check mark and not plan_; ButtonMergeClick collects the
    // marks from the rows.
    row->setCheckState(item.action->Checked ? Qt::Checked : Qt::Unchecked);
  }
  ButtonMerge->setEnabled(built);
  ShowRefusal();
}

// Offers the person shown in the person window as preselection. The callers take nullptr as
// "nobody chosen" and leave their side as it is.
TIndividual* TMergeForm::AskPerson(int captionText) {
  (void)captionText;
  StorePersonWindow();
  TPersonSelectRequest request;
  request.mode = 2;
  request.caption = TranslatedText(5010);
  if (TIndividual* shown = PersonWindowPerson()) request.preselected = {shown};
  request.parent = this;
  return SelectOrCreateIndividual(request);
}

void TMergeForm::SelectKeepIndiClick() {
  if (!FamTree) return;
  if (TIndividual* person = AskPerson(3481)) SetKeepPerson(person);
}

void TMergeForm::SelectMergeIndiClick() {
  if (!FamTree) return;
  if (TIndividual* person = AskPerson(3482)) SetMergePerson(person);
}

void TMergeForm::ButtonGotoKeepClick() {
  // The button is disabled without a person, but the method is public and can be called directly,
  // hence the check here. The entry may be unset too.
  if (keep_ && PersonEntryPoints().OpenPersonWindow) PersonEntryPoints().OpenPersonWindow(keep_);
}

void TMergeForm::ButtonGotoMergeClick() {
  if (merge_ && PersonEntryPoints().OpenPersonWindow) PersonEntryPoints().OpenPersonWindow(merge_);
}

bool TMergeForm::ButtonMergeClick() {
  if (!FamTree || plan_.Empty()) return false;
  // The marks and captions as the list shows them now.
  std::vector<AnsiString> captions;
  std::vector<bool> marks;
  // Read before the question is asked: when it closes, this window can become active again, and
  // changeEvent then rebuilds the list with the plan's own marks.
  for (int row = 0; row < TaskList->count(); ++row) {
    captions.push_back(QStringToAnsi(TaskList->item(row)->text()));
    marks.push_back(TaskList->item(row)->checkState() == Qt::Checked);
  }
  if (!ConfirmAction(8508)) return false;
  // Other windows may have changed the tree since the list was made: the plan carried out is
  // made now, and only when it is the one the user saw.
  TIndividual* keep = keep_;
  // Taken after the question, because IndividualDeleted may have emptied a side while it was open.
  TIndividual* merge = merge_;
  TMergePlan plan;
  // Equal captions in equal number and order mean that marks[i] still belongs to action i. If the
  // list showed three actions and the tree now yields four, the vectors differ, the new plan is
  // shown and nothing is merged.
  if (!FamTree || !keep || !merge || !BuildMergePlan(plan, keep, merge) || plan.Captions() != captions) {
    UpdatePlan();
    return false;
  }
  // The fresh plan carries its own marks, so the user's are copied over by position.
  for (std::size_t i = 0; i < marks.size(); ++i) plan.Action(static_cast<int>(i)).Checked = marks[i];
  StorePersonWindow();
  ExecuteMergeWithWindows(*FamTree, plan, keep, merge);
  // This person has been freed by the merge, so the pointer must be gone before UpdatePlan asks
  // for its name. The kept person stays, ready for a further merge.
  merge_ = nullptr;
  UpdatePlan();
  return true;
}

// Both sides are checked one after the other, since the same person may stand on both. UpdatePlan
// then also drops the plan made with the freed person.
void TMergeForm::IndividualDeleted(TIndividual* individual) {
  if (individual != keep_ && individual != merge_) return;
  if (keep_ == individual) keep_ = nullptr;
  if (merge_ == individual) merge_ = nullptr;
  UpdatePlan();
}

void TMergeForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The tree may have changed while the user worked in another window, so the plan is made anew on
  // each activation. Losing the activation sends the same event, which isActiveWindow() sorts out.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdatePlan();
}

void TMergeForm::closeEvent(QCloseEvent* event) {
  StoreWindowDimension(MergeWindowPlaceName, this);
  plan_.Clear();
  TaskList->clear();
  // The registry lets go of the window now and not only in the destructor; until the delayed
  // deletion MergeForm() would otherwise return a closed window.
  if (Windows().Get(TSingleWindow::MergeWindow) == this) Windows().Set(TSingleWindow::MergeWindow, nullptr);
  QWidget::closeEvent(event);
}

// Each callback looks up the main window when it is called, so the callbacks also work, without
// effect, when there is none.
TMergeCallbacks WindowMergeCallbacks() {
  TMergeCallbacks callbacks;
  callbacks.individualDeleted = [](TIndividual* person) {
    if (TMainForm* main = MainForm()) main->IndividualDeleted(person);
  };
  // The windows let go of M's families and of the freed notes before they are freed.
  callbacks.familyDeleted = [](TFamily* family) {
    if (TMainForm* main = MainForm()) main->RecordDeleted(family);
  };
  callbacks.noteDeleted = [](TNote* note) {
    if (TMainForm* main = MainForm()) main->RecordDeleted(note);
  };
  // A freed medium is announced through MediaChanged, unlike families and notes, which go through
  // RecordDeleted.
  callbacks.mediumDeleted = [](TMultimedia* medium) {
    if (TMainForm* main = MainForm()) main->MediaChanged(medium);
  };
  return callbacks;
}

// Lists each source once, in the order first met: a person citing A with an event citing B and A
// gives A, B. Citations without a source are skipped, and nullptr gives an empty list.
std::vector<TSource*> SourcesCitedAround(TIndividual* person) {
  std::vector<TSource*> sources;
  if (!person) return sources;
  auto add = [&sources](const TSourceCits& citations) {
    for (const TSourceCit* citation : citations)
      if (citation->source && std::find(sources.begin(), sources.end(), citation->source) == sources.end())
        sources.push_back(citation->source);
  };
  add(person->Citations());
  for (const TEvent* event : person->events) add(event->Citations());
  person->ForEachNameCitationList([&add](const TSourceCits& citations) { add(citations); });
  for (const TFamily* family : person->Families()) {
    if (!family) continue;
    add(family->Citations());
    for (const TEvent* event : family->events) add(event->Citations());
  }
  return sources;
}

void ExecuteMergeWithWindows(TFamTree& tree, TMergePlan& plan, TIndividual* keep, TIndividual* merge, bool refresh) {
  // The sources that the merged person cited lose those citations or gain copies on the kept
  // person: the windows that list citations hear of each.
  const std::vector<TSource*> sources = refresh ? SourcesCitedAround(merge) : std::vector<TSource*>{};
  // Frees the person to merge, so `merge` must not be used below; that is why its sources were
  // collected beforehand. The callbacks run even when `refresh` is false.
  ExecuteMergePlan(tree, plan, keep, merge, WindowMergeCallbacks());
  if (refresh) {
    if (TMainForm* main = MainForm()) {
      main->RefreshAllWindows();
      // The pointers date from before the merge, so a source the tree no longer holds is passed
      // over.
      for (TSource* source : sources)
        if (tree.sources.Contains(source)) main->SourcesChanged(source);
    }
  }
}

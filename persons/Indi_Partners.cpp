// The person window's partners and children: the partnership status, adding a partner (with
// the offer of the children of single-parent families), removing and going to partners, their
// order, adding, removing and going to children, their order, and marking for the merge window.
#include "persons/Indi.h"

#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/controls/KorpListBox.h"
#include "gedcom/PersonCandidates.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "persons/CoSelect_Chooser.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

namespace {

QString IndiPartnersQ(AnsiView text) { return AnsiToQString(text); }

// The tag serves as text number and stays on the action. The object name is the key by which
// Item() finds the action again when a menu is about to open.
QAction* IndiPartnersAddTaggedItem(QMenu* menu, const char* name, int tag) {
  QAction* action = menu->addAction(TranslatedText(tag));
  action->setObjectName(QString::fromLatin1(name));
  SetTextTag(action, tag);
  return action;
}

// Returns null when no action has the name. The popup handlers use the result without a test, so
// the names they ask for must match those given in ConnectPartnerHandlers exactly.
QAction* Item(QMenu* menu, const char* name) {
  for (QAction* action : menu->actions())
    if (action->objectName() == QLatin1String(name)) return action;
  return nullptr;
}

// Null stands for no family as well as for a family with one partner. A person who is not the
// husband is taken to be the wife, so the function expects a member of the family.
TIndividual* OtherPartnerOf(const TFamily* family, const TIndividual* person) {
  if (!family) return nullptr;
  return family->husband == person ? family->wife : family->husband;
}

void ShowRefused() { ShowMessageBox(TranslatedText(5095), QStringLiteral("Zelm!"), TMessageButtons::Ok); }

// Without a setup form the answer is no, so a removal never goes ahead unasked.
bool IndiPartnersConfirmed(bool (TSetupForm::*query)()) {
  TSetupForm* setup = SetupForm();
  return setup ? (setup->*query)() : false;
}

}  // namespace

// Connects the buttons, hotkeys, double clicks and menu items to the same handlers, so that each
// action has one implementation. It must run once, because a repeated call would double the
// connections.
void TIndiForm::ConnectPartnerHandlers() {
  connect(MarriageStatus, &QToolButton::clicked, this, [this] { MarriageStatusClick(); });
  connect(ButtonAddMarriage, &QToolButton::clicked, this, [this] { ButtonAddMarriageClick(); });
  connect(ButtonDeleteMarriage, &QToolButton::clicked, this, [this] { ButtonDeleteMarriageClick(); });
  connect(ButtonGotoMarried, &QToolButton::clicked, this, [this] { ButtonGotoMarriedClick(); });
  connect(Marriages, &QListWidget::itemDoubleClicked, this, [this] { ButtonGotoMarriedClick(); });
  Marriages->OnHotkeyAdd = [this] { ButtonAddMarriageClick(); };
  Marriages->OnHotkeyDelete = [this] { ButtonDeleteMarriageClick(); };
  Marriages->OnHotkeyEdit = [this] { ButtonGotoMarriedClick(); };
  connect(ButtonAddChild, &QToolButton::clicked, this, [this] { ButtonAddChildClick(); });
  connect(ButtonDeleteChild, &QToolButton::clicked, this, [this] { ButtonDeleteChildClick(); });
  connect(ButtonGotoChild, &QToolButton::clicked, this, [this] { ButtonGotoChildClick(); });
  connect(Children, &QListWidget::itemDoubleClicked, this, [this] { ButtonGotoChildClick(); });
  Children->OnHotkeyAdd = [this] { ButtonAddChildClick(); };
  Children->OnHotkeyDelete = [this] { ButtonDeleteChildClick(); };
  Children->OnHotkeyEdit = [this] { ButtonGotoChildClick(); };

  MarriageStatusMenu = new QMenu(this);
  MarriageStatusMenu->setObjectName(QStringLiteral("MarriageStatusMenu"));
  // The tag is 8120 plus the status that MarriageStatusMenuClick stores. A null name marks the
  // separator.
  struct StatusItem {
    const char* name;
    int tag;
  };
  // The order is that of the menu, not of the numbers: 8123 stands before 8122, and 8120 comes
  // fourth.
  for (const StatusItem& item : {StatusItem{"verheiratet1", 8121}, StatusItem{"geschieden1", 8123},
                                 StatusItem{"unverheiratet1", 8122}, StatusItem{"unbekannt3", 8120},
                                 StatusItem{nullptr, 0}, StatusItem{"unsichereVerbindung3", 8124}}) {
    // The test must come before the item is added, since the separator's row has neither a name
    // nor a usable text number.
    if (!item.name) {
      MarriageStatusMenu->addSeparator();
      continue;
    }
    const int tag = item.tag;
    connect(IndiPartnersAddTaggedItem(MarriageStatusMenu, item.name, tag), &QAction::triggered, this,
            [this, tag] { MarriageStatusMenuClick(tag); });
  }

  MenuEditMarriages = new QMenu(this);
  MenuEditMarriages->setObjectName(QStringLiteral("MenuEditMarriages"));
  connect(IndiPartnersAddTaggedItem(MenuEditMarriages, "MenuGotoMarried", 4241), &QAction::triggered, this, [this] { ButtonGotoMarriedClick(); });
  connect(IndiPartnersAddTaggedItem(MenuEditMarriages, "MenuAddMarriage", 4240), &QAction::triggered, this, [this] { ButtonAddMarriageClick(); });
  connect(IndiPartnersAddTaggedItem(MenuEditMarriages, "MenuDeleteMarriage", 4242), &QAction::triggered, this,
          [this] { ButtonDeleteMarriageClick(); });
  MenuEditMarriages->addSeparator();
  connect(IndiPartnersAddTaggedItem(MenuEditMarriages, "MarriageMoveUp", 1926), &QAction::triggered, this, [this] { MarriageMoveUpClick(); });
  connect(IndiPartnersAddTaggedItem(MenuEditMarriages, "MarriageMoveDown", 1927), &QAction::triggered, this,
          [this] { MarriageMoveDownClick(); });
  MenuEditMarriages->addSeparator();
  connect(IndiPartnersAddTaggedItem(MenuEditMarriages, "mark11", 4245), &QAction::triggered, this, [this] { mark11Click(); });
  connect(IndiPartnersAddTaggedItem(MenuEditMarriages, "mark21", 4246), &QAction::triggered, this, [this] { mark21Click(); });
  // The states are worked out at each opening, so changes to the list or the selection need not
  // update the menu.
  connect(MenuEditMarriages, &QMenu::aboutToShow, this, [this] { MenuEditMarriagesPopup(); });
  Marriages->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Marriages, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { MenuEditMarriages->popup(Marriages->viewport()->mapToGlobal(point)); });

  MenuEditChildren = new QMenu(this);
  MenuEditChildren->setObjectName(QStringLiteral("MenuEditChildren"));
  connect(IndiPartnersAddTaggedItem(MenuEditChildren, "MenuGotoChild", 4251), &QAction::triggered, this, [this] { ButtonGotoChildClick(); });
  connect(IndiPartnersAddTaggedItem(MenuEditChildren, "MenuAddChild", 4250), &QAction::triggered, this, [this] { ButtonAddChildClick(); });
  connect(IndiPartnersAddTaggedItem(MenuEditChildren, "MenuDeleteChild", 4252), &QAction::triggered, this,
          [this] { ButtonDeleteChildClick(); });
  MenuEditChildren->addSeparator();
  connect(IndiPartnersAddTaggedItem(MenuEditChildren, "MoveChildUp", 1926), &QAction::triggered, this, [this] { MoveChildUpClick(); });
  connect(IndiPartnersAddTaggedItem(MenuEditChildren, "MoveChildDown", 1927), &QAction::triggered, this, [this] { MoveChildDownClick(); });
  MenuEditChildren->addSeparator();
  connect(IndiPartnersAddTaggedItem(MenuEditChildren, "mark12", 4255), &QAction::triggered, this, [this] { mark12Click(); });
  connect(IndiPartnersAddTaggedItem(MenuEditChildren, "mark22", 4256), &QAction::triggered, this, [this] { mark22Click(); });
  connect(MenuEditChildren, &QMenu::aboutToShow, this, [this] { MenuEditChildrenPopup(); });
  Children->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Children, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { MenuEditChildren->popup(Children->viewport()->mapToGlobal(point)); });
}

// ---------------------------------------------------------------------------------------
// Status

void TIndiForm::MarriageStatusClick() {
  MarriageStatusMenu->popup(MarriageStatus->mapToGlobal(QPoint(0, MarriageStatus->height())));
}

// Stores the status in the selected partnership and repaints the status button itself instead of
// refilling the list. The same number gives status and caption: 8123 stores 3 and shows text 8123.
void TIndiForm::MarriageStatusMenuClick(int tag) {
  TFamily* family = GetSelectedFamily();
  if (!family) return;
  family->status = static_cast<std::uint8_t>(tag - 8120);
  MarkTreeModified();
  MarriageStatus->setText(TranslatedText(tag));
  QPalette palette = MarriageStatus->palette();
  // An uncertain connection is written in red. Any other status takes the label's text colour,
  // which also removes the red when the status changes back.
  const QColor colour = family->status == StatusUncertain ? QColor(255, 0, 0)
                                                          : LabelMarriageStatus->palette().color(QPalette::WindowText);
  // The disabled group is left out, so a disabled button keeps its usual grey look.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) palette.setColor(group, QPalette::ButtonText, colour);
  MarriageStatus->setPalette(palette);
}

// ---------------------------------------------------------------------------------------
// Partners

TFamily* TIndiForm::CreateFamilyOf(TIndividual* a, TIndividual* b) {
  // The leading colons call the function outside the class that changes the model; this method
  // adds only the refresh of the window.
  TFamily* family = ::CreateFamily(a, b);
  // The partner list is refilled only when the person shown belongs to the new family. For two
  // other people the window has nothing new to show.
  if (shown_ && (a == shown_ || b == shown_)) FillMarriages(family);
  return family;
}

// Stores the fields, asks for a partner and creates the family. If either of the two has children
// that could belong to the couple, as judged by ChildrenOfferCandidates, these are offered before
// the list is refilled.
void TIndiForm::ButtonAddMarriageClick() {
  if (!shown_) return;
  StoreIndividual();
  TIndividual* individual = shown_;
  // Anyone whose letter is not M is asked for a husband, so this includes persons of unknown sex.
  // The caption, filter and sex preset must all follow this one flag.
  const bool isMan = individual->SexLetter() == "M";
  TPersonSelectRequest request;
  request.mode = 0;
  request.captionColour = QColor(157, 0, 0);
  request.caption = (isMan ? QStringLiteral("(Ehe-) Frau von ") : QStringLiteral("(Ehe-) Mann von ")) +
                    IndiPartnersQ(individual->GetFullName());
  request.filter = isMan ? IsFemale : IsMale;
  request.sexPreset = isMan ? 1 : 0;
  request.parent = this;
  const std::vector<TIndividual*> chosen = AskPersons(request, false);
  if (chosen.empty() || !chosen.front()) return;
  TIndividual* partner = chosen.front();
  // A person cannot be their own partner. The refusal comes before CreateFamilyOf, so no family
  // has to be undone.
  if (partner == individual) {
    ShowRefused();
    return;
  }
  TFamily* family = CreateFamilyOf(individual, partner);
  if (!ChildrenOfferCandidates(individual, partner).empty()) OfferChildrenForPartnership(family);
  FillMarriages(family);
  MarkTreeModified();
}

// Lets the user tick children who should move into the new partnership, and hands the ticked ones
// to MoveChildrenToPartnership.
void TIndiForm::OfferChildrenForPartnership(TFamily* family) {
  TIndividual* individual = shown_;
  if (!individual || !family) return;
  TIndividual* partner = OtherPartnerOf(family, individual);
  // Keeps the list in a local variable, since the dialog answers with positions and these have
  // meaning only for this very order.
  const std::vector<TIndividual*> candidates = ChildrenOfferCandidates(individual, partner);
  TCoSelectRequest request;
  request.caption = windowTitle();
  request.questionText = 5094;
  request.checkList = true;
  for (const TIndividual* child : candidates) request.entries.push_back(IndiPartnersQ(child->GetListNameWithDates()));
  request.parent = this;
  const std::vector<int> picked = CoSelectChoose(request);
  // Closing the dialog and ticking nobody are treated alike: the children stay in their present
  // families.
  if (picked.empty()) return;
  std::vector<TIndividual*> checked;
  // Positions outside the list are dropped. With three candidates, the answer 0, 2 takes the first
  // and the third, and a 3 would be ignored.
  for (int index : picked)
    if (index >= 0 && index < static_cast<int>(candidates.size())) checked.push_back(candidates[static_cast<std::size_t>(index)]);
  // Families left over by the move may be freed, and the callback lets the window forget
  // RowsFamily before it is used again.
  MoveChildrenToPartnership(family, individual, partner, checked, [this](TRecord* record) { AnnounceRecordFreeing(record); });
  ShowIndividual(individual, family);
}

// Removes the selected partnership from the person after a question. Without a person or a
// selection nothing is stored or asked.
void TIndiForm::ButtonDeleteMarriageClick() {
  TFamily* family = GetSelectedFamily();
  if (!shown_ || !family) return;
  // The rows typed so far go into the person and the partnership they show before it goes.
  StoreIndividual();
  if (!IndiPartnersConfirmed(&TSetupForm::QueryRemovePartner)) return;
  // Cleared before the removal, because the family may be freed there and must not be written to
  // through the old rows.
  RowsFamily = nullptr;
  RemovePartnership(shown_, family, [this](TRecord* record) { AnnounceRecordFreeing(record); });
  // The old family may no longer exist, so null is passed instead of its pointer.
  FillMarriages(nullptr);
}

// Needs both partners, because in a family with one partner there is nobody to go to. The family
// is passed on with the partner, so the window opens there with the same partnership.
void TIndiForm::ButtonGotoMarriedClick() {
  TFamily* family = GetSelectedFamily();
  if (!shown_ || !family || !family->husband || !family->wife) return;
  if (family->husband == shown_) {
    ShowIndividual(family->wife, family);
  } else if (family->wife == shown_) {
    ShowIndividual(family->husband, family);
  }
}

// The family is fetched before the move, since the row number stands for another partnership
// afterwards. FillMarriages then receives the same family at its new place.
void TIndiForm::MarriageMoveUpClick() {
  TFamily* family = GetSelectedFamily();
  const int position = Marriages->currentRow();
  if (!shown_ || !family || !CanMoveUp(position, Marriages->count())) return;
  StoreIndividual();
  MarriageMoveUp(shown_, position);
  FillMarriages(family);
}

void TIndiForm::MarriageMoveDownClick() {
  TFamily* family = GetSelectedFamily();
  const int position = Marriages->currentRow();
  // At the last row, or without a selection, the method ends before storing anything.
  if (!shown_ || !family || !CanMoveDown(position, Marriages->count())) return;
  StoreIndividual();
  MarriageMoveDown(shown_, position);
  FillMarriages(family);
}

// Going, removing and marking need a selected partnership, and the moves need room in their
// direction as well. With a single partner both moves are disabled, while adding stays available.
void TIndiForm::MenuEditMarriagesPopup() {
  const int position = Marriages->currentRow();
  const int count = Marriages->count();
  const bool selected = GetSelectedFamily() != nullptr;
  for (const char* name : {"MenuGotoMarried", "MenuDeleteMarriage", "mark11", "mark21"}) Item(MenuEditMarriages, name)->setEnabled(selected);
  Item(MenuEditMarriages, "MarriageMoveUp")->setEnabled(selected && CanMoveUp(position, count));
  Item(MenuEditMarriages, "MarriageMoveDown")->setEnabled(selected && CanMoveDown(position, count));
}

void TIndiForm::MarriagesDragDrop(int from, int to) {
  if (!shown_) return;
  StoreIndividual();
  // The dragged row is checked because it is used as an index on the next line.
  if (from < 0 || from >= Marriages->count()) return;
  // Has to be read before the drag changes the order, because the same index would then give a
  // different family.
  TFamily* family = shown_->GetFamily(from);
  // A drop that changes nothing leaves the list as it is.
  if (MarriagesDragTo(shown_, from, DropPosition(to, Marriages->count()))) FillMarriages(family);
}

// ---------------------------------------------------------------------------------------
// Children

void TIndiForm::ButtonAddChildClick() {
  // The handler stores the fields, lets several children be chosen, adds them and shows the person
  // again. It also works without a selected partnership: the family is then null, and AddChildren
  // reports the family it used.
  if (!shown_) return;
  StoreIndividual();
  TIndividual* individual = shown_;
  TFamily* family = GetSelectedFamily();
  // Null when there is no family or no second partner; the caption then shows text 8100 in place
  // of the name.
  TIndividual* partner = OtherPartnerOf(family, individual);
  TPersonSelectRequest request;
  request.mode = 0;
  request.captionColour = QColor(0, 128, 0);
  // A name without first or last name has no blank of its own at either end.
  request.caption = TranslatedText(8203) + QLatin1Char(' ') + IndiPartnersQ(individual->GetFullName()).trimmed() +
                    QStringLiteral(" & ") + (partner ? IndiPartnersQ(partner->GetFullName()).trimmed() : TranslatedText(8100));
  // New children are looked for under the husband's surname, even when the person shown is the
  // wife.
  if (family && family->husband) request.surnamePreset = family->husband->LastName();
  request.parent = this;
  // True allows more than one person, unlike the choice of a partner or parent.
  const std::vector<TIndividual*> chosen = AskPersons(request, true);
  if (chosen.empty()) return;
  const TAddChildrenResult result = AddChildren(individual, family, chosen);
  // The message appears once for each refused person. The others chosen along with them are still
  // added.
  for (std::size_t i = 0; i < result.refused.size(); ++i) ShowRefused();
  MarkTreeModified();
  // Uses the family from the result, because the one read above may have been null.
  ShowIndividual(individual, result.family);
}

void TIndiForm::ButtonDeleteChildClick() {
  TFamily* family = GetSelectedFamily();
  // Each row carries its person as a pointer turned into a number under Qt::UserRole. The pointer
  // is valid only as long as the person exists, so the list must be refilled after a person is
  // freed.
  auto* child = Children->currentItem()
                    ? reinterpret_cast<TIndividual*>(Children->currentItem()->data(Qt::UserRole).value<quintptr>())
                    : nullptr;
  // The child is read from the row before StoreIndividual runs, so what follows acts on the child
  // that was selected at the click.
  if (!shown_ || !family || !child) return;
  StoreIndividual();
  if (!IndiPartnersConfirmed(&TSetupForm::QueryRemoveChild)) return;
  // A true result is handled as the end of the family: RowsFamily is dropped and the partner list
  // is filled again without a family to return to. Otherwise only the list of children needs
  // refilling.
  if (RemoveChild(family, child, [this](TRecord* record) { AnnounceRecordFreeing(record); })) {
    RowsFamily = nullptr;
    FillMarriages(nullptr);
  }
  FillChildren(nullptr);
}

// Needs no family, because the row itself holds the child. A row without a person is ignored.
void TIndiForm::ButtonGotoChildClick() {
  QListWidgetItem* item = Children->currentItem();
  if (!item) return;
  if (auto* child = reinterpret_cast<TIndividual*>(item->data(Qt::UserRole).value<quintptr>())) ShowIndividual(child);
}

// The child is remembered by pointer, since its row changes with the move, and FillChildren gets
// it back to find its new place. The limits come from the family's own children, whose positions
// the rows are expected to match.
void TIndiForm::MoveChildUpClick() {
  TFamily* family = GetSelectedFamily();
  const int position = Children->currentRow();
  if (!family || !CanMoveUp(position, family->children.GetCount())) return;
  TIndividual* child = family->children.GetChild(position);
  StoreIndividual();
  MoveChildUp(family, position);
  FillChildren(child);
}

void TIndiForm::MoveChildDownClick() {
  TFamily* family = GetSelectedFamily();
  const int position = Children->currentRow();
  // A null family ends the test first, so its children are not read when no partnership is
  // selected.
  if (!family || !CanMoveDown(position, family->children.GetCount())) return;
  TIndividual* child = family->children.GetChild(position);
  StoreIndividual();
  MoveChildDown(family, position);
  FillChildren(child);
}

// Without a family the count is 0, and removing, marking and moving are all disabled. For the
// first of two children only the move down remains possible.
void TIndiForm::MenuEditChildrenPopup() {
  TFamily* family = GetSelectedFamily();
  const int position = Children->currentRow();
  const int count = family ? family->children.GetCount() : 0;
  const bool selected = family && position >= 0 && position < count;
  for (const char* name : {"MenuDeleteChild", "mark12", "mark22"}) Item(MenuEditChildren, name)->setEnabled(selected);
  Item(MenuEditChildren, "MoveChildUp")->setEnabled(selected && CanMoveUp(position, count));
  Item(MenuEditChildren, "MoveChildDown")->setEnabled(selected && CanMoveDown(position, count));
}

void TIndiForm::ChildrenDragDrop(int from, int to) {
  TFamily* family = GetSelectedFamily();
  if (!family) return;
  StoreIndividual();
  // The check follows the storing, so it applies to the children as they are at the moment of the
  // move.
  if (from < 0 || from >= family->children.GetCount()) return;
  // Taken before the drag, because the position belongs to another child once the order has
  // changed.
  TIndividual* child = family->children.GetChild(from);
  if (ChildrenDragTo(family, from, DropPosition(to, family->children.GetCount()))) FillChildren(child);
}

// ---------------------------------------------------------------------------------------
// Marking for the merge window

namespace {

// Hands a person to the left or right side of the merge window through the entry points, so this
// file needs no knowledge of that window. A null person, as from an empty selection, is ignored.
void MarkForMerge(TIndividual* person, bool left) {
  if (!person) return;
  const TEditorEntryPoints& entries = EditorEntryPoints();
  const auto& set = left ? entries.SetMergeLeftPerson : entries.SetMergeRightPerson;
  // An entry point that was not set up makes marking do nothing, since calling an empty function
  // would fail.
  if (!set) return;
  set(person);
  // The refresh comes after the person is set, so that the window shows the new choice. It is
  // optional, and marking works without it.
  if (entries.RefreshMergeWindow) entries.RefreshMergeWindow();
}

}  // namespace

// Marks the other partner of the selected partnership for the left side, not the person shown. The
// fields are stored first, so that the merge works with what was typed. With no partnership or no
// second partner nothing is marked.
void TIndiForm::mark11Click() {
  StoreIndividual();
  MarkForMerge(OtherPartnerOf(GetSelectedFamily(), shown_), true);
}

// The same partner as in mark11Click, but for the right side.
void TIndiForm::mark21Click() {
  StoreIndividual();
  MarkForMerge(OtherPartnerOf(GetSelectedFamily(), shown_), false);
}

// Marks the selected child for the left side. Without a selected row null is passed on, which
// MarkForMerge ignores.
void TIndiForm::mark12Click() {
  StoreIndividual();
  QListWidgetItem* item = Children->currentItem();
  MarkForMerge(item ? reinterpret_cast<TIndividual*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr, true);
}

// Differs from mark12Click only in the side, so a change in how the child is read from its row
// belongs in both.
void TIndiForm::mark22Click() {
  StoreIndividual();
  QListWidgetItem* item = Children->currentItem();
  MarkForMerge(item ? reinterpret_cast<TIndividual*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr, false);
}

// The person window's parents and sex: choosing, removing and going to the father and mother,
// the offer of the chosen parent's partner as the other parent, the further parent families
// with their menu and moves, and the relation and sex menus.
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
#include <QMenu>
#include <QToolButton>

namespace {

QString IndiParentsQ(AnsiView text) { return AnsiToQString(text); }

// The tag is the number of the item's text. It is used for the caption and also stays on the
// action through SetTextTag. The object name is what MenuOtherParentsPopup later uses to tell the
// items apart, so a name changed here must be changed there too.
QAction* AddTaggedItem(QMenu* menu, const char* name, int tag) {
  QAction* action = menu->addAction(TranslatedText(tag));
  action->setObjectName(QString::fromLatin1(name));
  SetTextTag(action, tag);
  return action;
}

// The menu's top left corner lands on the button's lower left corner. popup() returns at once, so
// the choice arrives later through the triggered signals and not as a result here.
void PopUpBelow(QMenu* menu, QWidget* button) { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); }

// Takes the question as a member pointer, so that one helper serves the removal of a father, a
// mother or a whole parent family. Without a setup form the answer is no, and nothing is removed.
bool Confirmed(bool (TSetupForm::*query)()) {
  TSetupForm* setup = SetupForm();
  return setup ? (setup->*query)() : false;
}

}  // namespace

// AskForPersons, when set, takes the place of both selection dialogs. An empty result means that
// nobody was chosen. The built-in single choice never yields a null entry, but a replacement
// might, which is why the callers test the first entry as well as the size.
std::vector<TIndividual*> TIndiForm::AskPersons(const TPersonSelectRequest& request, bool several) {
  if (AskForPersons) return AskForPersons(request, several);
  if (several) return SelectOrCreateSeveralIndividuals(request);
  if (TIndividual* chosen = SelectOrCreateIndividual(request)) return {chosen};
  return {};
}

// Has to run while the record still exists. With a main form the news goes there; without one this
// window is told directly, so that RowsFamily is dropped in that case too.
void TIndiForm::AnnounceRecordFreeing(TRecord* record) {
  if (TMainForm* main = MainForm()) {
    main->RecordDeleted(record);
  } else {
    RecordDeleted(record);
  }
}

// Only the address is compared and nothing is read from the record. Forgetting RowsFamily keeps
// later code from reaching a freed family through it.
void TIndiForm::RecordDeleted(TRecord* record) {
  if (record && record == RowsFamily) RowsFamily = nullptr;
}

// Meant to run once per window: a second call would create the menus again and connect each button
// twice, so that one click would act two times.
void TIndiForm::ConnectParentHandlers() {
  connect(ButtonSelectFather, &QToolButton::clicked, this, [this] { ButtonSelectFatherClick(); });
  connect(ButtonSelectMother, &QToolButton::clicked, this, [this] { ButtonSelectMotherClick(); });
  connect(ButtonGotoFather, &QToolButton::clicked, this, [this] { GotoFatherClick(); });
  connect(ButtonGotoMother, &QToolButton::clicked, this, [this] { GotoMotherClick(); });
  // A double click on the father's or the mother's name shows that person, as the go-to buttons do.
  Father->installEventFilter(this);
  Mother->installEventFilter(this);
  connect(ButtonDeleteFather, &QToolButton::clicked, this, [this] { ButtonDeleteFatherClick(); });
  connect(ButtonDeleteMother, &QToolButton::clicked, this, [this] { ButtonDeleteMotherClick(); });
  connect(FatherRelation, &QToolButton::clicked, this, [this] { FatherRelationClick(); });
  connect(MotherRelation, &QToolButton::clicked, this, [this] { MotherRelationClick(); });
  connect(Gender, &QToolButton::clicked, this, [this] { GenderClick(); });
  connect(AddParents, &QToolButton::clicked, this, [this] { AddParentsClick(); });
  connect(DeleteParents, &QToolButton::clicked, this, [this] { DeleteParentsClick(); });
  // Row changes made while Busy is set are passed over, so that filling the list does not set off
  // the display of a family for each intermediate row.
  connect(OtherParents, &QListWidget::currentRowChanged, this, [this] {
    if (!Busy) OtherParentsClick();
  });
  OtherParents->OnHotkeyAdd = [this] { AddParentsClick(); };
  OtherParents->OnHotkeyDelete = [this] { DeleteParentsClick(); };

  FatherRelationMenu = new QMenu(this);
  FatherRelationMenu->setObjectName(QStringLiteral("FatherRelationMenu"));
  MotherRelationMenu = new QMenu(this);
  MotherRelationMenu->setObjectName(QStringLiteral("MotherRelationMenu"));
  // One row describes the matching entries of both menus. The code is the relation number that is
  // stored with the child, and -1 marks a separator.
  struct Item {
    const char* father;
    const char* mother;
    int code;
  };
  // The rows stand in menu order, not in the order of their codes: 4 comes before 3, and 0 follows
  // them. Sorting them by code would rearrange the menus.
  for (const Item& item : {Item{"lei1", "MenuItem1", 1}, Item{"adoptiert1", "MenuItem2", 2}, Item{"Stief1", "MenuItem3", 4},
                           Item{"Pflegevater1", "Pflegemutter1", 3}, Item{"unbekannt1", "unbekannt2", 0},
                           Item{nullptr, nullptr, -1}, Item{"unsichereVerbindung1", "unsichereVerbindung2", 5}}) {
    // Without this branch the row with -1 would become an ordinary item with the text number 8129.
    if (item.code < 0) {
      FatherRelationMenu->addSeparator();
      MotherRelationMenu->addSeparator();
      continue;
    }
    // Text numbers and relation codes run in parallel. Code 3 gives 8133 for the father and 8143
    // for the mother, and the click handlers subtract the same base to get 3 back. A new relation
    // therefore needs its texts at both places.
    const int fatherTag = 8130 + item.code;
    const int motherTag = 8140 + item.code;
    // The tag is captured by value, because the local variable is gone by the time the item is
    // clicked.
    connect(AddTaggedItem(FatherRelationMenu, item.father, fatherTag), &QAction::triggered, this,
            [this, fatherTag] { FatherRelationMenuClick(fatherTag); });
    connect(AddTaggedItem(MotherRelationMenu, item.mother, motherTag), &QAction::triggered, this,
            [this, motherTag] { MotherRelationMenuClick(motherTag); });
  }

  SexMenu = new QMenu(this);
  SexMenu->setObjectName(QStringLiteral("SexMenu"));
  connect(AddTaggedItem(SexMenu, "Male", 3207), &QAction::triggered, this, [this] { MaleClick(); });
  connect(AddTaggedItem(SexMenu, "Female", 3208), &QAction::triggered, this, [this] { FemaleClick(); });
  connect(AddTaggedItem(SexMenu, "Unknown", 3209), &QAction::triggered, this, [this] { UnknownClick(); });

  MenuOtherParents = new QMenu(this);
  MenuOtherParents->setObjectName(QStringLiteral("MenuOtherParents"));
  connect(AddTaggedItem(MenuOtherParents, "MenuItem5", 4230), &QAction::triggered, this, [this] { AddParentsClick(); });
  connect(AddTaggedItem(MenuOtherParents, "MenuItem6", 4232), &QAction::triggered, this, [this] { DeleteParentsClick(); });
  MenuOtherParents->addSeparator();
  connect(AddTaggedItem(MenuOtherParents, "ParentsMoveUp", 1926), &QAction::triggered, this, [this] { ParentsMoveUpClick(); });
  connect(AddTaggedItem(MenuOtherParents, "ParentsMoveDown", 1927), &QAction::triggered, this,
          [this] { ParentsMoveDownClick(); });
  // The items are enabled or disabled just before each showing, so no other code has to keep them
  // up to date when the row or the number of families changes.
  connect(MenuOtherParents, &QMenu::aboutToShow, this, [this] { MenuOtherParentsPopup(); });
  OtherParents->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scrolling list the requested point is relative to the viewport, so the viewport has to
  // do the conversion to screen coordinates.
  connect(OtherParents, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { MenuOtherParents->popup(OtherParents->viewport()->mapToGlobal(point)); });
}

// Gives the index into parentFamilies that the father and mother fields stand for. It is -1 only
// without a person or without parent families. A missing or outdated row falls back to the first
// family: with three families, row 2 gives 2 and row -1 gives 0. Code that must act on a row
// really selected reads currentRow() itself.
int TIndiForm::SelectedParentPosition() const {
  if (!shown_ || shown_->parentFamilies.Count() == 0) return -1;
  const int row = OtherParents->currentRow();
  return row >= 0 && row < shown_->parentFamilies.Count() ? row : 0;
}

// Stores the edited fields, asks for a person and puts that person in as father, either in the
// family displayed or in a new one. The mother is kept. When the other parent is missing
// afterwards, OfferOtherParent may suggest one.
void TIndiForm::ButtonSelectFatherClick() {
  if (!shown_) return;
  StoreIndividual();
  TIndividual* individual = shown_;
  SelectParentOf = individual;
  const int position = SelectedParentPosition();
  // A null family means that the person has no parents yet, which leads to the second branch
  // below.
  TFamily* family = position >= 0 ? individual->parentFamilies.GetItem(position) : nullptr;
  TPersonSelectRequest request;
  request.mode = 0;
  request.captionColour = QColor(100, 0, 255);
  request.caption = IndiParentsQ(LangText(30438)) + QLatin1Char(' ') + IndiParentsQ(individual->GetFullName());
  request.filter = IsPlausibleFather;
  request.sexPreset = 0;
  if (family && family->husband) request.preselected = {family->husband};
  // The father is looked for under the child's surname. The mother's request carries no such
  // preset.
  request.surnamePreset = individual->LastName();
  request.parent = this;
  const std::vector<TIndividual*> chosen = AskPersons(request, false);
  // Leaving without a choice changes no parents, but the fields stored at the start stay stored.
  if (chosen.empty() || !chosen.front()) return;
  // Nobody can be their own father, so this choice ends with a message before the model is
  // touched.
  if (chosen.front() == individual) {
    ShowMessageBox(TranslatedText(5095), QStringLiteral("Zelm!"), TMessageButtons::Ok);
    return;
  }
  if (family) {
    const int entry = family->children.IndexOf(individual);
    // SetParentsOf writes both relations, so the mother's present one is read first and handed
    // back. It is 0 when the family does not list the person among its children.
    const int motherRelation = entry >= 0 ? family->children.GetMotherRelation(entry) : 0;
    SetParentsOf({position, chosen.front(), family->wife, RelationNatural, motherRelation});
    if (!individual->parentFamilies.GetItem(0)->wife) OfferOtherParent(0);
  } else {
    // Without a family there is no mother to keep, so she is passed as null with an unknown
    // relation, and the partners of the new father are offered at once.
    SetParentsOf({0, chosen.front(), nullptr, RelationNatural, RelationUnknown});
    OfferOtherParent(0);
  }
}

// The counterpart of ButtonSelectFatherClick: the father and his relation are kept, the filter and
// the sex preset are those for a mother, and no surname is suggested.
void TIndiForm::ButtonSelectMotherClick() {
  if (!shown_) return;
  StoreIndividual();
  TIndividual* individual = shown_;
  SelectParentOf = individual;
  const int position = SelectedParentPosition();
  TFamily* family = position >= 0 ? individual->parentFamilies.GetItem(position) : nullptr;
  TPersonSelectRequest request;
  request.mode = 0;
  request.captionColour = QColor(100, 0, 255);
  request.caption = IndiParentsQ(LangText(30439)) + QLatin1Char(' ') + IndiParentsQ(individual->GetFullName());
  request.filter = IsPlausibleMother;
  request.sexPreset = 1;
  if (family && family->wife) request.preselected = {family->wife};
  request.parent = this;
  const std::vector<TIndividual*> chosen = AskPersons(request, false);
  if (chosen.empty() || !chosen.front()) return;
  if (chosen.front() == individual) {
    ShowMessageBox(TranslatedText(5095), QStringLiteral("Zelm!"), TMessageButtons::Ok);
    return;
  }
  if (family) {
    const int entry = family->children.IndexOf(individual);
    // Read before the change for the same reason as the mother's relation above, so that choosing
    // a mother leaves an adoptive father, for example, adoptive.
    const int fatherRelation = entry >= 0 ? family->children.GetFatherRelation(entry) : 0;
    SetParentsOf({position, family->husband, chosen.front(), fatherRelation, RelationNatural});
    if (!individual->parentFamilies.GetItem(0)->husband) OfferOtherParent(0);
  } else {
    SetParentsOf({0, nullptr, chosen.front(), RelationUnknown, RelationNatural});
    OfferOtherParent(0);
  }
}

// The way by which every choice of parents in this window reaches the model. The callback reports
// records about to be freed, so that RowsFamily does not outlive its family, and the person is
// then shown again from the model.
void TIndiForm::SetParentsOf(const TParentsChoice& choice) {
  TIndividual* individual = shown_;
  if (!individual) return;
  SetParents(individual, choice, [this](TRecord* record) { AnnounceRecordFreeing(record); });
  ShowIndividual(individual);
}

// Suggests the missing parent from the partners of the one just chosen. No candidate means no
// question, a single one is a yes or no question, and several open a list. Declining leaves the
// family as it is.
void TIndiForm::OfferOtherParent(int position) {
  TIndividual* individual = shown_;
  if (!individual || position < 0 || position >= individual->parentFamilies.Count()) return;
  TFamily* family = individual->parentFamilies.GetItem(position);
  // A family with a father is asked about its mother, otherwise the other way round. The texts and
  // the final order of father and mother follow from this flag.
  const bool askMother = family->husband != nullptr;
  TIndividual* chosenParent = askMother ? family->husband : family->wife;
  if (!chosenParent) return;
  const std::vector<TIndividual*> candidates = OtherParentCandidates(chosenParent);
  TIndividual* candidate = nullptr;
  if (candidates.size() == 1) {
    QString question = TranslatedText(askMother ? 5097 : 5096);
    // The 6 is the length of the placeholder %INDI%. A translation without the placeholder is
    // shown unchanged.
    const qsizetype at = question.indexOf(QStringLiteral("%INDI%"));
    if (at >= 0) question.replace(at, 6, IndiParentsQ(candidates.front()->GetFullName()));
    if (ShowMessageBox(question, QStringLiteral("Zelm!"), TMessageButtons::YesNo, TMessageIcon::Question) ==
        TMessageAnswer::Yes)
      candidate = candidates.front();
  } else if (candidates.size() > 1) {
    TCoSelectRequest request;
    request.caption = windowTitle();
    request.questionText = askMother ? 5099 : 5098;
    // The entries are in the order of the candidates, since the picked number is used below as an
    // index into the same vector.
    for (const TIndividual* person : candidates) request.entries.push_back(IndiParentsQ(person->GetListNameWithDates()));
    request.parent = this;
    const std::vector<int> picked = CoSelectChoose(request);
    // Only the first picked entry counts. An empty answer or an index outside the candidates
    // leaves the candidate null, which ends the method without a change.
    if (!picked.empty() && picked.front() >= 0 && picked.front() < static_cast<int>(candidates.size()))
      candidate = candidates[static_cast<std::size_t>(picked.front())];
  }
  if (!candidate) return;
  TIndividual* father = askMother ? chosenParent : candidate;
  TIndividual* mother = askMother ? candidate : chosenParent;
  SetParentsOf({position, father, mother, RelationNatural, RelationNatural});
}

// A position of 0 or more implies that shown_ is set, so it needs no test of its own. A family
// without a father leaves the window where it is.
void TIndiForm::GotoFatherClick() {
  const int position = SelectedParentPosition();
  if (position < 0) return;
  if (TIndividual* father = shown_->parentFamilies.GetItem(position)->husband) ShowIndividual(father);
}

void TIndiForm::GotoMotherClick() {
  const int position = SelectedParentPosition();
  if (position < 0) return;
  if (TIndividual* mother = shown_->parentFamilies.GetItem(position)->wife) ShowIndividual(mother);
}

namespace {

// Whether removing a parent leaves the family to be freed by the model: no other partner and no
// other child.
bool RemovalFreesFamily(const TFamily* family, const TIndividual* child, bool father) {
  const TIndividual* kept = father ? family->wife : family->husband;
  // The child itself is not counted, provided that the family lists it. With this child alone, 1 -
  // 1 gives 0, and the family is freed if there is no other partner; with one sibling, 2 - 1 gives
  // 1 and it stays.
  const int others = family->children.GetCount() - (family->children.IndexOf(child) >= 0 ? 1 : 0);
  return !kept && others == 0;
}

}  // namespace

// Stores the fields first, then removes the father after a question. The person is shown again
// even when the answer was no or there was no father.
void TIndiForm::ButtonDeleteFatherClick() {
  if (!shown_) return;
  StoreIndividual();
  TIndividual* individual = shown_;
  const int position = SelectedParentPosition();
  // The question comes last in the condition, so it is asked only when there is a father to
  // remove.
  if (position >= 0 && individual->parentFamilies.GetItem(position)->husband &&
      Confirmed(&TSetupForm::QueryRemoveFather)) {
    TFamily* family = individual->parentFamilies.GetItem(position);
    // Must precede RemoveFather: both the check and the announcement need the family while it
    // still exists and still has its members.
    if (RemovalFreesFamily(family, individual, true)) AnnounceRecordFreeing(family);
    individual->RemoveFather(position);
  }
  ShowIndividual(individual);
}

void TIndiForm::ButtonDeleteMotherClick() {
  if (!shown_) return;
  StoreIndividual();
  TIndividual* individual = shown_;
  const int position = SelectedParentPosition();
  if (position >= 0 && individual->parentFamilies.GetItem(position)->wife && Confirmed(&TSetupForm::QueryRemoveMother)) {
    TFamily* family = individual->parentFamilies.GetItem(position);
    // As with the father, the announcement comes before the removal, because the family may be
    // gone afterwards.
    if (RemovalFreesFamily(family, individual, false)) AnnounceRecordFreeing(family);
    individual->RemoveMother(position);
  }
  ShowIndividual(individual);
}

void TIndiForm::FatherRelationClick() { PopUpBelow(FatherRelationMenu, FatherRelation); }
void TIndiForm::MotherRelationClick() { PopUpBelow(MotherRelationMenu, MotherRelation); }
void TIndiForm::GenderClick() { PopUpBelow(SexMenu, Gender); }

// Changes the relation within the displayed family. The tag minus its base is the code, so 8132
// stores 2. Only the relation display is refreshed, not the whole person.
void TIndiForm::FatherRelationMenuClick(int tag) {
  const int position = SelectedParentPosition();
  if (position < 0) return;
  shown_->SetFatherRelation(position, tag - 8130);
  ShowRelation(FatherRelation, Father, 8130, tag - 8130, true);
  MarkTreeModified();
}

void TIndiForm::MotherRelationMenuClick(int tag) {
  const int position = SelectedParentPosition();
  if (position < 0) return;
  shown_->SetMotherRelation(position, tag - 8140);
  ShowRelation(MotherRelation, Mother, 8140, tag - 8140, true);
  MarkTreeModified();
}

// Shows the father and mother of the selected parent family. The removal button depends on a real
// selection, while the names fall back to the first family when no row is selected.
void TIndiForm::OtherParentsClick() {
  const int position = SelectedParentPosition();
  DeleteParents->setEnabled(OtherParents->currentRow() >= 0);
  if (position < 0) return;
  TFamily* family = shown_->parentFamilies.GetItem(position);
  // The relations are stored per child, so the person's place among the children is needed to read
  // them. A person who is not listed gets code 0 for both.
  const int entry = family->children.IndexOf(shown_);
  // Serves both parents, so that they behave alike: a missing one gets the text 8100 in place of a
  // name, and its go-to and removal buttons are disabled.
  auto showParent = [&](TIndividual* parent, QLabel* name, QToolButton* relation, QLabel* label, int textBase, int code,
                        QToolButton* goTo, QToolButton* remove) {
    name->setText(parent ? IndiParentsQ(parent->GetListName()) : TranslatedText(8100));
    ShowRelation(relation, label, textBase, code, parent != nullptr);
    goTo->setEnabled(parent != nullptr);
    remove->setEnabled(parent != nullptr);
  };
  showParent(family->husband, Father, FatherRelation, LabelFather, 8130,
             entry >= 0 ? family->children.GetFatherRelation(entry) : 0, ButtonGotoFather, ButtonDeleteFather);
  showParent(family->wife, Mother, MotherRelation, LabelMother, 8140,
             entry >= 0 ? family->children.GetMotherRelation(entry) : 0, ButtonGotoMother, ButtonDeleteMother);
}

// The call below needs its leading colons: inside the class the plain name means the AddParents
// button, not the function.
void TIndiForm::AddParentsClick() {
  if (!shown_) return;
  StoreIndividual();
  ::AddParents(shown_);
  ShowIndividual(shown_);
}

// Removes a whole parent family from the person. It reads the row directly, because the fallback
// of SelectedParentPosition would remove the first family when nothing is selected.
void TIndiForm::DeleteParentsClick() {
  if (!shown_) return;
  StoreIndividual();
  TIndividual* individual = shown_;
  const int position = OtherParents->currentRow();
  if (position >= 0 && position < individual->parentFamilies.Count() && Confirmed(&TSetupForm::QueryRemoveParents))
    ::DeleteParents(individual, position, [this](TRecord* record) { AnnounceRecordFreeing(record); });
  ShowIndividual(individual);
}

// The move is checked before anything is stored, so the hotkey or menu has no effect at the top
// row or without a selection.
void TIndiForm::ParentsMoveUpClick() {
  if (!shown_) return;
  const int position = OtherParents->currentRow();
  if (!CanMoveUp(position, shown_->parentFamilies.Count())) return;
  StoreIndividual();
  ParentsMoveUp(shown_, position);
  ShowIndividual(shown_);
}

void TIndiForm::ParentsMoveDownClick() {
  if (!shown_) return;
  const int position = OtherParents->currentRow();
  if (!CanMoveDown(position, shown_->parentFamilies.Count())) return;
  StoreIndividual();
  ParentsMoveDown(shown_, position);
  ShowIndividual(shown_);
}

// Without a person the count is 0, which disables the moves and the removal. The item for adding
// parents is left alone, since it needs no selected row.
void TIndiForm::MenuOtherParentsPopup() {
  const int position = OtherParents->currentRow();
  const int count = shown_ ? shown_->parentFamilies.Count() : 0;
  for (QAction* action : MenuOtherParents->actions()) {
    if (action->objectName() == QLatin1String("ParentsMoveUp")) action->setEnabled(CanMoveUp(position, count));
    if (action->objectName() == QLatin1String("ParentsMoveDown")) action->setEnabled(CanMoveDown(position, count));
    if (action->objectName() == QLatin1String("MenuItem6")) action->setEnabled(position >= 0 && position < count);
  }
}

// The drop row goes through DropPosition together with the number of families before it is used as
// a target. The window is refreshed only when the order really changed.
void TIndiForm::OtherParentsDragDrop(int from, int to) {
  if (!shown_) return;
  StoreIndividual();
  if (ParentsDragTo(shown_, from, DropPosition(to, shown_->parentFamilies.Count()))) ShowIndividual(shown_);
}

// The three sex handlers write the letter straight into the person and refresh only the sex
// display, so other fields still being edited are left untouched.
void TIndiForm::MaleClick() {
  if (!shown_) return;
  shown_->SetSexLetter("M");
  ShowSex();
}

void TIndiForm::FemaleClick() {
  if (!shown_) return;
  shown_->SetSexLetter("F");
  ShowSex();
}

void TIndiForm::UnknownClick() {
  if (!shown_) return;
  shown_->SetSexLetter("?");
  ShowSex();
}

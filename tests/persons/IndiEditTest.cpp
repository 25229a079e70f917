// The person window's edits of parents, sex, partners and children, driven offscreen with a
// scripted person selection, scripted questions and a scripted chooser.
#include "tests/persons/PersonsTestSupport.h"

#include "app/DragPayload.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "model/Language.h"
#include "model/WindowDimensions.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "persons/CoSelect_Chooser.h"
#include "persons/Indi.h"
#include "persons/Names.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QCompleter>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <deque>
#include <string>

namespace {

// Converts to UTF-8 std::string, so the expectations can compare with plain literals and print
// readable text on a mismatch.
std::string S(const QString& text) { return text.toStdString(); }

// Answers from a script and records what it was offered.
class TScriptedChooser final : public ICoSelectChooser {
 public:
  // Both pointers are borrowed: the queue of answers and the record belong to the fixture, which
  // has to outlive the chooser or remove it first.
  explicit TScriptedChooser(std::deque<std::vector<int>>* answers, std::vector<TCoSelectRequest>* asked)
      : answers_(answers), asked_(asked) {}
  // The request is recorded before the script is consulted, so an unscripted call still shows up
  // in the record. Each call uses up one answer from the front. An exhausted script returns the
  // same empty vector as a scripted empty answer, which stands for choosing nothing.
  std::vector<int> Choose(const TCoSelectRequest& request) override {
    asked_->push_back(request);
    if (answers_->empty()) return {};
    std::vector<int> answer = answers_->front();
    answers_->pop_front();
    return answer;
  }

 private:
  std::deque<std::vector<int>>* answers_;
  std::vector<TCoSelectRequest>* asked_;
};

// Shows a real TIndiForm over the test tree and replaces the ways it asks the user: messages and
// confirmations, the chooser, and the person selection. A test queues its answers before it
// clicks, because the click runs the whole edit, and afterwards reads what was asked and what the
// tree holds.
class IndiEditTest : public PersonsTest {
 protected:
  IndiEditTest() : questionScope_(questions_) {
    // Qt needs its application object before the first widget exists, so this comes ahead of both
    // forms.
    TestApplication();
    // Several expectations compare with loaded texts, such as "uncertain" or the caption beginning
    // "Father of ", so the language is fixed before the forms are built.
    LoadLanguageFile(LanguageEnglish, {});
    setup_ = std::make_unique<TSetupForm>();
    // Cleared here and again in the destructor, so that window sizes kept by one test do not reach
    // the next.
    WindowDimensions().Clear();
    CoSelectChooser() = std::make_unique<TScriptedChooser>(&chooserAnswers_, &chooserAsked_);
    form_ = new TIndiForm;
    // A fixed density keeps the layout, and with it the drop positions computed from widget sizes,
    // independent of the screen the test runs on.
    form_->PixelsPerInchOverride = 96;
    form_->resize(760, 640);
    // Request and flag are pushed together, so requests_[i] and severals_[i] describe the same
    // selection. With no answer queued the result is empty, which the window sees as a cancelled
    // selection. The lambda holds the fixture pointer and must not be called after the form is
    // deleted.
    form_->AskForPersons = [this](const TPersonSelectRequest& request, bool several) {
      requests_.push_back(request);
      severals_.push_back(several);
      if (personAnswers_.empty()) return std::vector<TIndividual*>{};
      std::vector<TIndividual*> answer = personAnswers_.front();
      personAnswers_.pop_front();
      return answer;
    };
  }
  // The form goes first, while the chooser, the setup form and the scripted questions still exist.
  // The chooser is then reset here, before the members it points to are destroyed after this body.
  ~IndiEditTest() override {
    delete form_;
    CoSelectChooser().reset();
    setup_.reset();
    WindowDimensions().Clear();
  }

  // Finds a menu entry by object name, so the tests do not depend on its caption. It searches the
  // menu's direct entries and does not descend into submenus. Callers use the result at once, so
  // the name must exist.
  QAction* Item(QMenu* menu, const char* name) {
    for (QAction* action : menu->actions())
      if (action->objectName() == QLatin1String(name)) return action;
    // ASSERT_ macros need a function returning void, so the failure is added by hand and null is
    // returned.
    ADD_FAILURE() << name;
    return nullptr;
  }
  // Sends a drag-enter and, when accepted, a drop of the data onto the widget; answers whether
  // the drop was accepted.
  static bool Drop(QWidget* target, const QMimeData* data) {
    // The position is in the target's own coordinates, at its centre.
    const QPointF point(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so acceptance can be read from the event right after it.
    // QApplication offers a drag-enter to the parents when the widget itself does not take it, and
    // sends the following drop to the widget that did, so the enter has to come first.
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }
  // Finds the first of the window's twelve event rows showing this kind, or -1. Tests check the
  // result before they use it as an index, since casting -1 to size_t would reach far outside the
  // rows.
  int Row(int kind) const {
    for (int row = 0; row < 12; ++row)
      if (form_->RowKind(row) == kind) return row;
    return -1;
  }
  // Counts the messages whose whole text equals the translated text of that number. A message with
  // a name or other value inserted into it is not counted.
  int MessagesWith(int textNumber) const {
    int count = 0;
    for (const QString& text : questions_.MessageTexts()) count += text == TranslatedText(textNumber) ? 1 : 0;
    return count;
  }

  // Owned by the fixture through the raw pointer and deleted in the destructor.
  TIndiForm* form_ = nullptr;
  std::unique_ptr<TSetupForm> setup_;
  TScriptedQuestions questions_;
  // Must stay declared after questions_: it is initialised from that object and, as members are
  // destroyed in reverse order, ends before it.
  ScopedQuestions questionScope_;
  // One inner vector answers one selection. It holds several persons where the selection allows
  // that, and an empty one or an empty queue means nobody was picked.
  std::deque<std::vector<TIndividual*>> personAnswers_;
  std::vector<TPersonSelectRequest> requests_;
  std::vector<bool> severals_;
  std::deque<std::vector<int>> chooserAnswers_;
  std::vector<TCoSelectRequest> chooserAsked_;
};

TEST_F(IndiEditTest, ChoosingAFatherOffersHisOnlyPartnerAsMother) {
  TIndividual* child = Person("Eva");
  child->SetLastName("Berg");
  TIndividual* father = Man("Otto");
  TIndividual* wife = Woman("Lina");
  TFamily* couple = Family(father, wife);
  form_->ShowIndividual(child);
  // Called after the setup, so that Modified() later reports only what the click changed.
  Saved();
  personAnswers_.push_back({father});
  questions_.messageAnswers.push_back(TMessageAnswer::Yes);
  form_->ButtonSelectFather->click();

  ASSERT_EQ(requests_.size(), 1U);
  const TPersonSelectRequest& request = requests_[0];
  EXPECT_EQ(S(request.caption), "Father of " + std::string(child->GetFullName().c_str()));
  EXPECT_EQ(request.captionColour, QColor(100, 0, 255));
  ASSERT_TRUE(request.filter);
  EXPECT_EQ(request.sexPreset, 0);
  // The preset comes from the child, whose last name was set to Berg above; the father himself has
  // none.
  EXPECT_EQ(S(AnsiToQString(request.surnamePreset)), "Berg");
  EXPECT_FALSE(severals_[0]);
  // The question names the partner; Yes makes the couple's family the parents, both natural,
  // and the single-father family made on the way is gone.
  ASSERT_EQ(questions_.asked.size(), 1U);
  // indexOf gives -1 when the name is absent. Only the name is looked for, so the rest of the
  // question's wording may change.
  EXPECT_NE(questions_.asked[0].text.indexOf(QStringLiteral("Lina")), -1);
  EXPECT_EQ(Parents(child), std::vector<TFamily*>{couple});
  EXPECT_EQ(child->GetFatherRelation(0), RelationNatural);
  EXPECT_EQ(child->GetMotherRelation(0), RelationNatural);
  EXPECT_EQ(Own(father), std::vector<TFamily*>{couple});
  EXPECT_EQ(tree_.families.Count(), 1);
  EXPECT_TRUE(Modified());
  // The field shows last name, comma, first names. Lina has no last name, so the text begins with
  // the comma.
  EXPECT_EQ(S(form_->Mother->text()), ", Lina");
}

TEST_F(IndiEditTest, AFatherWithTwoPartnersOffersBothInTheChooser) {
  TIndividual* child = Person("Eva");
  TIndividual* father = Man("Otto");
  Family(father, Woman("First"));
  Family(father, Woman("Second"));
  form_->ShowIndividual(child);
  personAnswers_.push_back({father});
  chooserAnswers_.push_back({});  // "No"
  // The father is taken over even though no partner is picked: the child ends up with one set of
  // parents that has Otto and no mother.
  form_->ButtonSelectFather->click();
  ASSERT_EQ(chooserAsked_.size(), 1U);
  EXPECT_EQ(chooserAsked_[0].questionText, 5099);
  // With checkList false the chooser asks for a single pick; the children offered to a new partner
  // further below come as a tick list instead.
  EXPECT_FALSE(chooserAsked_[0].checkList);
  ASSERT_EQ(chooserAsked_[0].entries.size(), 2U);
  EXPECT_TRUE(chooserAsked_[0].entries[0].contains(QStringLiteral("First")));
  EXPECT_TRUE(chooserAsked_[0].entries[1].contains(QStringLiteral("Second")));
  ASSERT_EQ(child->parentFamilies.Count(), 1);
  EXPECT_EQ(child->GetFather(), father);
  EXPECT_EQ(child->GetMother(), nullptr);

  // Choosing the second one makes her the mother.
  TIndividual* other = Person("Ida");
  form_->ShowIndividual(other);
  personAnswers_.push_back({father});
  // Answers are zero-based entry indices, so 1 picks the second partner, in the order in which the
  // families were made.
  chooserAnswers_.push_back({1});
  form_->ButtonSelectFather->click();
  EXPECT_EQ(other->GetFather(), father);
  ASSERT_NE(other->GetMother(), nullptr);
  EXPECT_EQ(S(AnsiToQString(other->GetMother()->FirstNames())), "Second");
}

TEST_F(IndiEditTest, RefusedChoicesChangeNothing) {
  TIndividual* child = Person("Eva");
  TIndividual* father = Man("Otto");
  TFamily* parents = Family(father, Woman("Lina"));
  AddChild(parents, child);
  form_->ShowIndividual(child);
  Saved();
  // The person itself as father: message 5095.
  personAnswers_.push_back({child});
  form_->ButtonSelectFather->click();
  // That click used the only queued person, so the next selection finds the queue empty and
  // returns nobody.
  EXPECT_EQ(MessagesWith(5095), 1);
  // A cancelled selection.
  form_->ButtonSelectMother->click();
  // A refused 8501.
  questions_.confirmAnswers.push_back({false, false});
  form_->ButtonDeleteFather->click();
  // Checked once after all three attempts: the person itself, the cancelled selection and the
  // refused confirmation must together leave parents, mark and display as they were.
  EXPECT_EQ(Parents(child), std::vector<TFamily*>{parents});
  EXPECT_EQ(child->GetFather(), father);
  EXPECT_FALSE(Modified());
  EXPECT_EQ(form_->Shown(), child);
  EXPECT_EQ(S(form_->Father->text()), ", Otto");
  // Confirmed: the child joins a single-mother family.
  questions_.confirmAnswers.push_back({true, false});
  form_->ButtonDeleteFather->click();
  EXPECT_EQ(child->GetFather(), nullptr);
  EXPECT_TRUE(Modified());
}

// Removing a partner or a child stores what was typed into the window first: the person's
// rows and the partnership's rows (into the partnership, which the partner keeps), also when
// the removal is then refused.
TEST_F(IndiEditTest, RemovingAPartnerOrAChildStoresTheTypedRowsFirst) {
  TIndividual* man = Man("Otto");
  TIndividual* wife = Woman("Lina");
  TFamily* couple = Family(man, wife);
  TIndividual* child = Person("Ann");
  AddChild(couple, child);
  TIndividual* other = Woman("Rosa");
  TFamily* second = Family(man, other);
  AddChild(second, Person("Ben"));
  const int birthRow = Row(EventBirth);
  const int marriageRow = Row(EventMarriage);
  ASSERT_GE(birthRow, 0);
  // Rows 0 to 7 belong to the person and rows 8 to 11 to the partnership, so a marriage row below
  // 8 would store into the wrong record.
  ASSERT_GE(marriageRow, 8);

  struct Case {
    const char* what;
    bool confirmed;
  };
  // The refused round has to run first, since the confirmed one takes away the couple's only
  // child. The description doubles as the typed place, so each round expects a different text and
  // cannot pass on what the previous round stored.
  for (const Case& c : {Case{"refused child", false}, Case{"child", true}}) {
    form_->ShowIndividual(man, couple);
    form_->Children->setCurrentRow(0);
    form_->EventRows[static_cast<std::size_t>(birthRow)].place->setText(QString::fromLatin1(c.what));
    questions_.confirmAnswers.push_back({c.confirmed, false});
    form_->ButtonDeleteChild->click();
    EXPECT_EQ(man->events.GetPlace(EventBirth), c.what);
    // Ann is the only child of this couple, so the list is empty exactly when the removal was
    // confirmed.
    EXPECT_EQ(Children(couple).empty(), c.confirmed) << c.what;
  }
  for (const Case& c : {Case{"refused partner", false}, Case{"partner", true}}) {
    form_->ShowIndividual(man, second);
    // The typed marriage place goes to the selected partnership, and Otto has two, so the
    // selection is confirmed before anything is typed.
    ASSERT_EQ(form_->GetSelectedFamily(), second);
    form_->EventRows[static_cast<std::size_t>(birthRow)].place->setText(QString::fromLatin1(c.what));
    form_->EventRows[static_cast<std::size_t>(marriageRow)].place->setText(QString::fromLatin1(c.what));
    questions_.confirmAnswers.push_back({c.confirmed, false});
    form_->ButtonDeleteMarriage->click();
    EXPECT_EQ(man->events.GetPlace(EventBirth), c.what);
    EXPECT_EQ(second->events.GetPlace(EventMarriage), c.what);
    // A confirmed removal takes Otto out of the family but keeps the record, so its marriage place
    // can still be read in the line above.
    EXPECT_EQ(second->husband == nullptr, c.confirmed) << c.what;
  }
  EXPECT_EQ(second->wife, other);
}

TEST_F(IndiEditTest, RelationAndSexMenus) {
  TIndividual* child = Person("Eva");
  AddChild(Family(Man("Otto"), Woman("Lina")), child);
  form_->ShowIndividual(child);
  Saved();
  Item(form_->FatherRelationMenu, "unsichereVerbindung1")->trigger();
  // Index 0 is the child's first set of parents, the one shown in the father and mother fields.
  EXPECT_EQ(child->GetFatherRelation(0), RelationUncertain);
  EXPECT_EQ(form_->FatherRelation->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
  EXPECT_EQ(S(form_->FatherRelation->text()), "uncertain");
  EXPECT_TRUE(Modified());
  Item(form_->MotherRelationMenu, "MenuItem2")->trigger();
  EXPECT_EQ(child->GetMotherRelation(0), 2);

  // Sex: the tag follows; the tree is marked only when the sex changes.
  struct Case {
    const char* item;
    int tag;
    const char* letter;
    bool marks;
  };
  // The order matters: the second "Male" finds the sex already set and must not mark the tree,
  // while "Female" and "Unknown" each change it again.
  for (const Case& c : {Case{"Male", 3207, "M", true}, Case{"Male", 3207, "M", false}, Case{"Female", 3208, "F", true},
                        Case{"Unknown", 3209, "-", true}}) {
    // Resets the mark in each round; otherwise the first change would still show in the round that
    // expects none.
    Saved();
    Item(form_->SexMenu, c.item)->trigger();
    EXPECT_EQ(TextTag(form_->Gender), c.tag) << c.item;
    EXPECT_EQ(std::string(child->SexLetter().c_str()), c.letter) << c.item;
    EXPECT_EQ(Modified(), c.marks) << c.item;
  }
}

TEST_F(IndiEditTest, FurtherParentsMovesNeedASelection) {
  TIndividual* child = Person("Eva");
  TFamily* first = Family(Man("Otto"), nullptr);
  TFamily* second = Family(Man("Paul"), nullptr);
  AddChild(first, child);
  AddChild(second, child);
  form_->ShowIndividual(child);
  form_->OtherParents->setCurrentRow(-1);
  // The popup handler decides which entries are enabled, so it is called again after each change
  // of the selection.
  form_->MenuOtherParentsPopup();
  EXPECT_FALSE(Item(form_->MenuOtherParents, "ParentsMoveUp")->isEnabled());
  EXPECT_FALSE(Item(form_->MenuOtherParents, "ParentsMoveDown")->isEnabled());
  form_->OtherParents->setCurrentRow(0);
  form_->MenuOtherParentsPopup();
  // Row 0 of two entries can only move down.
  EXPECT_FALSE(Item(form_->MenuOtherParents, "ParentsMoveUp")->isEnabled());
  EXPECT_TRUE(Item(form_->MenuOtherParents, "ParentsMoveDown")->isEnabled());
  Saved();
  Item(form_->MenuOtherParents, "ParentsMoveDown")->trigger();
  // The order first, second becomes second, first. The father field follows the first set of
  // parents and therefore changes from Otto to Paul.
  EXPECT_EQ(Parents(child), (std::vector<TFamily*>{second, first}));
  EXPECT_TRUE(Modified());
  EXPECT_EQ(S(form_->Father->text()), ", Paul");
  // Adding a set of parents appends an empty family.
  form_->AddParents->click();
  ASSERT_EQ(child->parentFamilies.Count(), 3);
  EXPECT_EQ(child->parentFamilies.GetItem(2)->husband, nullptr);
}

TEST_F(IndiEditTest, ANewPartnerTakesTheTickedChildrenOfASingleFatherFamily) {
  TIndividual* man = Man("Otto");
  TFamily* single = Family(man, nullptr);
  TIndividual* first = Person("Ann");
  TIndividual* second = Person("Ben");
  AddChild(single, first);
  AddChild(single, second);
  TIndividual* woman = Woman("Lina");
  form_->ShowIndividual(man);
  Saved();
  personAnswers_.push_back({woman});
  // Ticks both entries, Ann at 0 and Ben at 1.
  chooserAnswers_.push_back({0, 1});
  form_->ButtonAddMarriage->click();

  ASSERT_EQ(requests_.size(), 1U);
  EXPECT_EQ(S(requests_[0].caption), "(Ehe-) Frau von " + std::string(man->GetFullName().c_str()));
  EXPECT_EQ(requests_[0].captionColour, QColor(157, 0, 0));
  EXPECT_EQ(requests_[0].sexPreset, 1);
  ASSERT_EQ(chooserAsked_.size(), 1U);
  EXPECT_EQ(chooserAsked_[0].questionText, 5094);
  EXPECT_TRUE(chooserAsked_[0].checkList);
  EXPECT_EQ(chooserAsked_[0].entries.size(), 2U);
  // Still one family: the new couple has been added, and the single-father family, which lost both
  // children to it, is gone.
  ASSERT_EQ(man->GetFamilyCount(), 1);
  TFamily* couple = man->GetFamily(0);
  EXPECT_EQ(couple->wife, woman);
  EXPECT_EQ(Children(couple), (std::vector<TIndividual*>{first, second}));
  EXPECT_EQ(Parents(first), std::vector<TFamily*>{couple});
  EXPECT_FALSE(InTree(single));
  EXPECT_TRUE(Modified());
  EXPECT_EQ(form_->GetSelectedFamily(), couple);

  // The status menu: uncertain shows red.
  Saved();
  Item(form_->MarriageStatusMenu, "unsichereVerbindung3")->trigger();
  EXPECT_EQ(couple->status, StatusUncertain);
  EXPECT_EQ(form_->MarriageStatus->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
  EXPECT_TRUE(Modified());
}

TEST_F(IndiEditTest, AddingChildrenRefusesThePersonItselfOnce) {
  TIndividual* man = Man("Otto");
  TIndividual* woman = Woman("Lina");
  TFamily* couple = Family(man, woman);
  TIndividual* first = Person("Ann");
  TIndividual* second = Person("Ben");
  form_->ShowIndividual(man, couple);
  Saved();
  // The man stands between the two children, so the checks show that refusing him neither stops
  // the loop nor drops the child after him.
  personAnswers_.push_back({first, man, second});
  form_->ButtonAddChild->click();
  ASSERT_EQ(requests_.size(), 1U);
  EXPECT_TRUE(severals_[0]);
  EXPECT_EQ(requests_[0].captionColour, QColor(0, 128, 0));
  EXPECT_EQ(MessagesWith(5095), 1);
  EXPECT_EQ(Children(couple).size(), 2U);
  EXPECT_EQ(Parents(first), std::vector<TFamily*>{couple});
  EXPECT_TRUE(Modified());
  EXPECT_EQ(form_->Children->count(), 2);

  // Removing one child keeps the couple's family; the children's moves need a selection.
  form_->Children->setCurrentRow(-1);
  form_->MenuEditChildrenPopup();
  EXPECT_FALSE(Item(form_->MenuEditChildren, "MoveChildUp")->isEnabled());
  EXPECT_FALSE(Item(form_->MenuEditChildren, "MoveChildDown")->isEnabled());
  form_->Children->setCurrentRow(0);
  questions_.confirmAnswers.push_back({true, false});
  form_->ButtonDeleteChild->click();
  EXPECT_EQ(Children(couple).size(), 1U);
  EXPECT_TRUE(InTree(couple));

  // Removing the partner leaves the family to her.
  questions_.confirmAnswers.push_back({true, false});
  form_->ButtonDeleteMarriage->click();
  // The man loses the partnership, while the record stays in the tree with Lina and the remaining
  // child.
  EXPECT_EQ(man->GetFamilyCount(), 0);
  EXPECT_TRUE(InTree(couple));
  EXPECT_EQ(couple->wife, woman);
  EXPECT_EQ(couple->husband, nullptr);
}

TEST_F(IndiEditTest, DropsOfPlacesNotesValuesAndNames) {
  TIndividual* man = Man("Otto");
  TFamily* couple = Family(man, Woman("Lina"));
  form_->ShowIndividual(man, couple);
  Saved();

  // A place onto the death row's place field stores at once.
  const int death = Row(EventDeath);
  ASSERT_GE(death, 0);
  // The second argument is the list a reorder drag started from. It is null for drags that carry a
  // value or a record.
  TDragPayload place(DragPlace, nullptr);
  place.text = QStringLiteral("Bremen");
  EXPECT_TRUE(Drop(form_->EventRows[static_cast<std::size_t>(death)].place, &place));
  EXPECT_EQ(std::string(man->events.GetPlace(EventDeath).c_str()), "Bremen");
  EXPECT_TRUE(Modified());

  // A note onto the fourth partnership row's place field goes to the partnership.
  auto* note = tree_.notes.Add(std::make_unique<TNote>());
  TDragPayload noteDrag(DragNote, nullptr);
  noteDrag.record = note;
  Saved();
  // Row 11 is the fourth partnership row, 8 + 3.
  EXPECT_TRUE(Drop(form_->EventRows[11].place, &noteDrag));
  EXPECT_TRUE(couple->HasNote(note));
  EXPECT_FALSE(man->HasNote(note));
  EXPECT_TRUE(Modified());

  // An occupation from the value index, twice: one event.
  TDragPayload occupation(DragEventValue, nullptr);
  occupation.valueMode = 3;
  occupation.text = QStringLiteral("Miller");
  EXPECT_TRUE(Drop(form_->Panel2, &occupation));
  // The repeated drop is accepted as well; it just adds no second event, as the count below shows.
  EXPECT_TRUE(Drop(form_->Panel2, &occupation));
  int occupations = 0;
  for (const TEvent* event : man->events) occupations += event->kind == EventOccupation ? 1 : 0;
  EXPECT_EQ(occupations, 1);

  // A last name: set when there is none, else a variation.
  TDragPayload name(DragName, nullptr);
  name.valueMode = 1;
  name.text = QStringLiteral("Berg");
  EXPECT_TRUE(Drop(form_->Panel2, &name));
  EXPECT_EQ(std::string(man->LastName().c_str()), "Berg");
  name.text = QStringLiteral("Kurz");
  EXPECT_TRUE(Drop(form_->Panel2, &name));
  EXPECT_EQ(std::string(man->LastName().c_str()), "Berg");
  EXPECT_EQ(man->GetMoreNameCount(), 1);

  // Another program's data is refused.
  QMimeData plain;
  plain.setText(QStringLiteral("Bremen"));
  // The text is the same as in the place drag above, so the refusal depends on the kind of data
  // object and not on its content.
  EXPECT_FALSE(Drop(form_->Panel2, &plain));

  // Leaving a place field unchanged stores nothing.
  Saved();
  // The field's exit handler is called directly. Saved() just before it clears the marks left by
  // the earlier drops.
  form_->LocationExit();
  EXPECT_FALSE(Modified());
}

TEST_F(IndiEditTest, DropsAreRefusedWithoutAPersonOrPartnership) {
  auto* note = tree_.notes.Add(std::make_unique<TNote>());
  TDragPayload noteDrag(DragNote, nullptr);
  noteDrag.record = note;
  // No person has been shown yet, so even the person panel has nothing to attach the note to.
  EXPECT_FALSE(Drop(form_->Panel2, &noteDrag));
  TIndividual* man = Man("Otto");
  form_->ShowIndividual(man);
  ASSERT_EQ(form_->GetSelectedFamily(), nullptr);
  EXPECT_FALSE(Drop(form_->Panel3, &noteDrag));
  // The same payload is accepted here, which shows that Panel3 refused it for want of a
  // partnership and not because of the data.
  EXPECT_TRUE(Drop(form_->Panel2, &noteDrag));
  EXPECT_TRUE(man->HasNote(note));
}

TEST_F(IndiEditTest, ReorderDropsOnTheChildrenList) {
  TIndividual* man = Man("Otto");
  TFamily* family = Family(man, nullptr);
  TIndividual* first = Person("Ann");
  TIndividual* second = Person("Ben");
  AddChild(family, first);
  AddChild(family, second);
  form_->ShowIndividual(man, family);
  ASSERT_EQ(form_->Children->count(), 2);
  Saved();
  // A drag from another list is no reorder here.
  TDragPayload foreign(DragReorder, form_->Marriages);
  form_->Children->setCurrentRow(0);
  // Item views receive drag and drop events on their viewport, not on the list widget itself.
  EXPECT_FALSE(Drop(form_->Children->viewport(), &foreign));
  EXPECT_FALSE(Modified());
  // The first undated child dropped below the last entry moves to the end.
  TDragPayload own(DragReorder, form_->Children);
  form_->Children->setCurrentRow(0);
  const QRect last = form_->Children->visualItemRect(form_->Children->item(1));
  // Two pixels above the viewport's lower edge, in the free space under the second entry. The item
  // rectangle is in viewport coordinates too, so both values can be combined.
  const QPointF below(last.center().x(), form_->Children->viewport()->height() - 2);
  // Sent by hand because the Drop helper aims at the widget's centre and offers a copy, while a
  // reorder is a move to a chosen point.
  QDragEnterEvent enter(below.toPoint(), Qt::MoveAction, &own, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_->Children->viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(below, Qt::MoveAction, &own, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_->Children->viewport(), &drop);
  EXPECT_EQ(Children(family), (std::vector<TIndividual*>{second, first}));
  EXPECT_TRUE(Modified());
  // The selection follows the moved child from row 0 to row 1.
  EXPECT_EQ(form_->Children->currentRow(), 1);
}

TEST_F(IndiEditTest, ReorderDropsOnTheFurtherNamesAndMediaLists) {
  TIndividual* man = Man("Otto");
  TName* alias = man->AddMoreName(NameAlias, "Al /X/");
  TName* married = man->AddMoreName(NameMarried, "Otto /Y/");
  TMultimedia* photo = tree_.media.Add(std::make_unique<TMultimedia>());
  photo->title = "Photo";
  TMultimedia* letter = tree_.media.Add(std::make_unique<TMultimedia>());
  letter->title = "Letter";
  man->AddMedium(photo);
  man->AddMedium(letter);
  form_->ShowIndividual(man);
  // Drops the current entry (row 0) onto the entry at `row` of the list.
  auto dropOn = [](QListWidget* list, const QMimeData* data, int row) {
    // A reorder moves the list's current entry; the payload itself only names the list.
    list->setCurrentRow(0);
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    return drop.isAccepted();
  };
  // Each pass moves the first of two entries onto the second, so the first pass swaps them and the
  // icon pass swaps them back. That is why the expected order depends on icons.
  for (bool icons : {false, true}) {
    SCOPED_TRACE(icons);
    if (icons) form_->MenuIndiMediaIconsClick();
    ASSERT_EQ(form_->Names->count(), 2);
    ASSERT_EQ(form_->IndiDocuments->count(), 2);
    Saved();
    // A reorder drag of another list is none here.
    TDragPayload foreign(DragReorder, form_->Names);
    EXPECT_FALSE(dropOn(form_->IndiDocuments, &foreign, 1));
    EXPECT_FALSE(Modified());

    TDragPayload names(DragReorder, form_->Names);
    EXPECT_TRUE(dropOn(form_->Names, &names, 1));
    EXPECT_EQ(man->GetMoreName(0), icons ? alias : married);
    EXPECT_EQ(man->GetMoreName(1), icons ? married : alias);
    TDragPayload media(DragReorder, form_->IndiDocuments);
    // Changing the view mode of a QListView can turn drag and drop on or off, so this is checked
    // in both passes.
    EXPECT_TRUE(form_->IndiDocuments->viewport()->acceptDrops());
    EXPECT_TRUE(dropOn(form_->IndiDocuments, &media, 1));
    EXPECT_EQ(man->GetMedium(0), icons ? photo : letter);
    EXPECT_EQ(man->GetMedium(1), icons ? letter : photo);
    EXPECT_TRUE(Modified());
  }
  form_->MenuIndiMediaListClick();
}

TEST_F(IndiEditTest, ValuesDragFromTheValueIndexOntoThePersonWindowsFields) {
  TIndividual* anna = Woman("Anna");
  // Anna only supplies the values for the index; Otto is the person shown and receives them.
  anna->AddAttribute(31, "Baker");
  anna->SetLastName("Meier");
  TIndividual* otto = Man("Otto");
  form_->ShowIndividual(otto);
  struct Case {
    int mode;
    const char* value;
    int tag;
  } cases[] = {{ValueModeOccupations, "Baker", DragEventValue}, {ValueModeSurnames, "Meier", DragName}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TNamesForm names;
    names.ShowList(c.mode);
    ASSERT_TRUE(names.SelectValue(c.value));
    // The caller owns the returned drag, so it is held in a unique_ptr for the rest of the round.
    std::unique_ptr<TDragPayload> drag(names.NewValueDrag());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->tag, c.tag);
    EXPECT_EQ(drag->valueMode, c.mode);
    EXPECT_EQ(drag->text, QString::fromLatin1(c.value));
    Saved();
    // Dropped on a field of the person panel, the drop reaches the panel.
    EXPECT_TRUE(Drop(form_->EventRows[0].date, drag.get()));
    EXPECT_TRUE(Modified());
    names.close();
  }
  // Otto had no last name, so the dropped surname becomes his last name and not a further name.
  EXPECT_EQ(otto->LastName(), "Meier");
  bool baker = false;
  for (TEvent* event : otto->events) baker = baker || (event->kind == 31 && event->description == "Baker");
  EXPECT_TRUE(baker);
  // The islands window's entries are no values to drag.
  TNamesForm islands;
  islands.ShowList(ValueModeIslands);
  // An entry is made current first, so that the null result does not merely come from a missing
  // selection.
  islands.Listbox->setCurrentRow(0);
  EXPECT_EQ(std::unique_ptr<TDragPayload>(islands.NewValueDrag()), nullptr);
  islands.close();
}

TEST_F(IndiEditTest, EditingMenuByFieldKind) {
  TIndividual* man = Man("Otto");
  form_->ShowIndividual(man);
  QLineEdit* date = form_->EventRows[0].date;
  QLineEdit* place = form_->EventRows[0].place;
  auto visible = [this](const char* name) {
    form_->MenuDateEdit->ensurePolished();
    return Item(form_->MenuDateEdit, name)->isVisible();
  };
  // The handler sets up the menu for the field it is given without opening it, so visibility can
  // be read straight afterwards.
  form_->MenuDateEditPopup(date);
  EXPECT_TRUE(visible("MenuDateEditWindow"));
  EXPECT_TRUE(visible("MenuDateEditDetail"));
  EXPECT_FALSE(visible("MenuDateEditLocationDetail"));
  EXPECT_FALSE(visible("MenuDateEditCharacterTable"));
  place->setText(QStringLiteral("Bremen"));
  form_->MenuDateEditPopup(place);
  EXPECT_FALSE(visible("MenuDateEditWindow"));
  EXPECT_TRUE(visible("MenuDateEditDetail"));
  EXPECT_TRUE(visible("MenuDateEditLocationDetail"));
  EXPECT_TRUE(visible("MenuDateEditCharacterTable"));
  form_->MenuDateEditPopup(form_->Lastname);
  EXPECT_FALSE(visible("MenuDateEditDetail"));
  EXPECT_TRUE(visible("MenuDateEditCharacterTable"));
  QApplication::clipboard()->clear();
  form_->MenuDateEditPopup(form_->Lastname);
  // Some platforms have no working clipboard. The insert entry is checked only if clearing left it
  // empty and the text "x" can be read back.
  const bool clipboardWorks = QApplication::clipboard()->text().isEmpty();
  QApplication::clipboard()->setText(QStringLiteral("x"));
  form_->MenuDateEditPopup(form_->Lastname);
  if (clipboardWorks && QApplication::clipboard()->text() == QStringLiteral("x"))
    EXPECT_TRUE(Item(form_->MenuDateEdit, "MenuDateEditInsert")->isEnabled());

  // Location Details with a place editor registered makes the place and opens it.
  std::vector<TLocation*> opened;
  // The hook is shared and captures the local vector by reference, so it is removed again below,
  // before the vector goes out of scope.
  RecordEditorEntryPoints().OpenPlaceEditor = [&opened](TLocation* location) { opened.push_back(location); };
  // Needed again because the last popup was for the last name field, and the entry works on the
  // field the menu was set up for.
  form_->MenuDateEditPopup(place);
  Item(form_->MenuDateEdit, "MenuDateEditLocationDetail")->trigger();
  RecordEditorEntryPoints().OpenPlaceEditor = nullptr;
  ASSERT_EQ(opened.size(), 1U);
  // Opening the details created the one place in the tree, from the text typed into the field.
  EXPECT_EQ(tree_.places.Count(), 1);
}

TEST_F(IndiEditTest, PlaceFieldsOfferTheSuggestionsForWhatIsTyped) {
  form_->ShowIndividual(Man("Otto"));
  std::vector<AnsiString> asked;
  // Shared hook with a reference to a local vector; it is reset right after the edit for that
  // reason.
  EventEntryPoints().SuggestPlaceNames = [&asked](const AnsiString& typed) {
    asked.push_back(typed);
    return std::vector<AnsiString>{"Hamburg", "Hameln"};
  };
  QLineEdit* place = form_->EventRows[2].place;
  place->setText(QStringLiteral("Ham"));
  // setText does not emit textEdited, which Qt reserves for typing by the user, so the signal is
  // emitted by hand.
  Q_EMIT place->textEdited(place->text());
  EventEntryPoints().SuggestPlaceNames = nullptr;
  // Comparing the whole vector also proves that the suggestions were requested exactly once.
  EXPECT_EQ(asked, std::vector<AnsiString>{"Ham"});
  ASSERT_NE(place->completer(), nullptr);
  EXPECT_EQ(place->completer()->model()->rowCount(), 2);
  EXPECT_EQ(place->completer()->model()->index(1, 0).data().toString(), QStringLiteral("Hameln"));
}

}  // namespace

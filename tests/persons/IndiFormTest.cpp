// The person window shown offscreen on a small hand-made family: what it shows, what it
// stores, the task advisor's order, closing and the layout messages.
#include "tests/persons/PersonsTestSupport.h"

#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "model/qt/TranslateForm.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpSplitter.h"
#include "app/controls/RichEditLine.h"
#include "model/Language.h"
#include "model/WindowDimensions.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/FileDialogFilters.h"
#include "app/controls/FittedText.h"
#include "persons/Indi.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <string>

namespace {

std::string IndiFormTestS(const QString& text) { return text.toStdString(); }

class IndiFormTest : public PersonsTest {
 protected:
  IndiFormTest() {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    setup_ = std::make_unique<TSetupForm>();
    WindowDimensions().Clear();
    form_ = new TIndiForm;
    form_->PixelsPerInchOverride = 96;
    form_->resize(760, 640);

    // Three generations: grandparents, the parents, Anna with two parent families, her
    // partnerships (one without partner, one uncertain) and her children.
    grandfather_ = Man("Karl");
    grandfather_->SetLastName("Berg");
    grandmother_ = Woman("Erna");
    TFamily* grand = Family(grandfather_, grandmother_);
    father_ = Man("Otto");
    father_->SetLastName("Berg");
    AddChild(grand, father_);
    mother_ = Woman("Lina");
    TFamily* parents = Family(father_, mother_);
    anna_ = Woman("Anna _Maria_");
    anna_->SetLastName("Berg");
    AddChild(parents, anna_, RelationUncertain, RelationNatural);
    TFamily* foster = Family(Man("Paul"), nullptr);
    AddChild(foster, anna_);
    alone_ = Family(nullptr, anna_);
    husband_ = Man("Hans");
    husband_->SetLastName("Kurz");
    uncertain_ = Family(husband_, anna_);
    uncertain_->status = StatusUncertain;
    child_ = Man("Jakob");
    AddChild(uncertain_, child_, RelationUncertain, RelationNatural);
    orphan_ = Woman("Rosa");
    single_ = Man("Single");
    AddChild(Family(nullptr, orphan_), single_);
    Saved();
  }
  ~IndiFormTest() override {
    delete form_;
    setup_.reset();
    WindowDimensions().Clear();
    TaskAdvisorHooks() = {};
  }

  TIndiForm* form_ = nullptr;
  std::unique_ptr<TSetupForm> setup_;
  TIndividual *grandfather_, *grandmother_, *father_, *mother_, *anna_, *husband_, *child_, *orphan_, *single_;
  TFamily *alone_, *uncertain_;
};

// A parent's name longer than its place ends in an ellipsis (see the fitted label's test); the
// label keeps the whole name.
TEST_F(IndiFormTest, ALongParentNameIsElidedAndKeptWhole) {
  father_->SetFirstNames("Albert Augustus Charles Emmanuel Franz Ernst Ludwig Maximilian");
  form_->ShowIndividual(anna_, uncertain_);
  const QString whole = QStringLiteral("Berg, Albert Augustus Charles Emmanuel Franz Ernst Ludwig Maximilian");
  EXPECT_EQ(WholeLabelText(form_->Father), whole);
  EXPECT_LE(form_->Father->fontMetrics().horizontalAdvance(form_->Father->text()), form_->Father->contentsRect().width());
  EXPECT_TRUE(form_->Father->text().endsWith(QChar(0x2026))) << form_->Father->text().toStdString();
}

// Without a partnership the partnership page is disabled, and its date fields look disabled: not
// the white of a field to type in.
TEST_F(IndiFormTest, APersonWithoutPartnershipShowsDisabledPartnershipDateFields) {
  form_->ShowIndividual(single_, nullptr);
  for (std::size_t row = 8; row < 10; ++row) {
    QLineEdit* date = form_->EventRows[row].date;
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(date->isEnabled()) << row;
    EXPECT_NE(date->palette().color(QPalette::Disabled, QPalette::Base), date->palette().color(QPalette::Active, QPalette::Base))
        << row;
  }
}

TEST_F(IndiFormTest, ShowsNamesParentsAndPartnerships) {
  form_->ShowIndividual(anna_, uncertain_);
  EXPECT_EQ(IndiFormTestS(form_->windowTitle()), "Berg, Anna Maria");
  EXPECT_EQ(IndiFormTestS(form_->Lastname->text()), "Berg");
  EXPECT_EQ(IndiFormTestS(form_->FirstName->toPlainText()), "Anna Maria");
  EXPECT_FALSE(form_->FirstNamesChanged);
  EXPECT_EQ(IndiFormTestS(form_->Father->text()), "Berg, Otto");
  EXPECT_FALSE(form_->Father->toolTip().isEmpty());
  // Relation code 5 to the father: its text in red.
  EXPECT_EQ(IndiFormTestS(form_->FatherRelation->text()), "uncertain");
  EXPECT_EQ(form_->FatherRelation->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
  EXPECT_EQ(IndiFormTestS(form_->MotherRelation->text()), "natural");
  EXPECT_NE(form_->MotherRelation->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
  // Two parent families: the list with both couples, the first selected.
  EXPECT_FALSE(form_->OtherParents->isHidden());
  EXPECT_TRUE(form_->MoreParents->isHidden());
  ASSERT_EQ(form_->OtherParents->count(), 2);
  EXPECT_EQ(form_->OtherParents->currentRow(), 0);
  // The partnership without a partner.
  ASSERT_EQ(form_->Marriages->count(), 2);
  int alone = -1;
  for (int i = 0; i < 2; ++i)
    if (IndiFormTestS(form_->Marriages->item(i)->text()) == "unknown partner") alone = i;
  ASSERT_GE(alone, 0);
  EXPECT_EQ(form_->GetSelectedFamily(), uncertain_);
  EXPECT_TRUE(form_->ButtonGotoMarried->isEnabled());
  EXPECT_EQ(IndiFormTestS(form_->NumChildren->text()), "1 Child");
  form_->Marriages->setCurrentRow(alone);
  EXPECT_EQ(form_->GetSelectedFamily(), alone_);
  EXPECT_FALSE(form_->ButtonGotoMarried->isEnabled());
  EXPECT_TRUE(form_->NumChildren->text().isEmpty());
  EXPECT_EQ(form_->Children->count(), 0);
  EXPECT_FALSE(Modified());
}

TEST_F(IndiFormTest, ParentsShownByTheirNumberOfFamilies) {
  // No parents: "unknown" twice, "natural" twice, buttons off; the link shown but disabled.
  form_->ShowIndividual(grandfather_);
  EXPECT_EQ(IndiFormTestS(form_->Father->text()), "unknown");
  EXPECT_EQ(IndiFormTestS(form_->Mother->text()), "unknown");
  EXPECT_EQ(IndiFormTestS(form_->FatherRelation->text()), "natural");
  EXPECT_EQ(IndiFormTestS(form_->MotherRelation->text()), "natural");
  for (QToolButton* button : {form_->ButtonGotoFather, form_->ButtonDeleteFather, form_->FatherRelation,
                              form_->ButtonGotoMother, form_->ButtonDeleteMother, form_->MotherRelation})
    EXPECT_FALSE(button->isEnabled()) << IndiFormTestS(button->objectName());
  EXPECT_FALSE(form_->MoreParents->isHidden());
  EXPECT_FALSE(form_->MoreParents->isEnabled());
  EXPECT_TRUE(form_->OtherParents->isHidden());
  // One parent family: the link enabled.
  form_->ShowIndividual(father_);
  EXPECT_FALSE(form_->MoreParents->isHidden());
  EXPECT_TRUE(form_->MoreParents->isEnabled());
  // A single-parent family: the missing father is "unknown" with "natural".
  form_->ShowIndividual(single_);
  EXPECT_EQ(IndiFormTestS(form_->Father->text()), "unknown");
  EXPECT_FALSE(form_->FatherRelation->isEnabled());
  EXPECT_EQ(IndiFormTestS(form_->Mother->text()), ", Rosa");
  // The children count: none is empty, two or more read "N Children".
  EXPECT_TRUE(form_->NumChildren->text().isEmpty());
  AddChild(uncertain_, Woman("Greta"));
  form_->ShowIndividual(husband_);
  EXPECT_EQ(IndiFormTestS(form_->NumChildren->text()), "2 Children");
}

// A double click on a parent's name shows that parent (of the parent family selected in the
// list); the typed last name of the person left is stored first; no parent, nothing happens.
TEST_F(IndiFormTest, DoubleClickOnAParentsNameShowsThatParent) {
  form_->show();
  form_->ShowIndividual(anna_);
  form_->Lastname->setText(QStringLiteral("Bergmann"));
  QTest::mouseDClick(form_->Mother, Qt::LeftButton);
  EXPECT_EQ(form_->Shown(), mother_);
  EXPECT_EQ(anna_->LastName(), "Bergmann");
  form_->ShowIndividual(anna_);
  QTest::mouseDClick(form_->Father, Qt::LeftButton);
  EXPECT_EQ(form_->Shown(), father_);
  // The second parent family has a father and no mother.
  form_->ShowIndividual(anna_);
  form_->OtherParents->setCurrentRow(1);
  QTest::mouseDClick(form_->Mother, Qt::LeftButton);
  EXPECT_EQ(form_->Shown(), anna_);
  QTest::mouseDClick(form_->Father, Qt::LeftButton);
  EXPECT_EQ(form_->Shown()->FirstNames(), "Paul");
  form_->ShowIndividual(grandfather_);
  QTest::mouseDClick(form_->Father, Qt::LeftButton);
  EXPECT_EQ(form_->Shown(), grandfather_);
}

// The lists of the pages: the person's own entries, then those of its events with a prefix,
// then the citations of its names; each entry keeps its record pair; a page with entries
// carries the mark.
TEST_F(IndiFormTest, PagesListThePersonsAndItsEventsEntries) {
  TNote* own = NewNote();
  own->text = {"Own note"};
  anna_->AddNote(own);
  TEvent* birth = anna_->events.AddNew(EventBirth);
  ParseGedcomDate(birth->date, "1900");
  TNote* ofBirth = NewNote();
  ofBirth->text = {"Birth note"};
  birth->AddNote(ofBirth);
  TSource* source = NewSource();
  auto citation = std::make_unique<TSourceCit>();
  citation->source = source;
  citation->page = "p. 7";
  TSourceCit* eventCitation = birth->AddCitation(std::move(citation));
  TName* further = anna_->AddMoreName(NameVariation, "Anne /Bergh/");
  auto nameCitation = std::make_unique<TSourceCit>();
  nameCitation->source = source;
  TSourceCit* forName = anna_->AddNameCitation(0, std::move(nameCitation));
  TMultimedia* medium = NewMultimedia();
  medium->title = "Portrait";
  medium->fileName = "anna.jpg";
  birth->AddMedium(medium);
  Saved();

  form_->show();
  form_->ShowIndividual(anna_);
  ASSERT_EQ(form_->IndiNoteItems.size(), 2u);
  EXPECT_EQ(form_->IndiNoteItems[0].ref.note, own);
  EXPECT_EQ(form_->IndiNoteItems[1].ref.note, ofBirth);
  EXPECT_EQ(form_->IndiNoteItems[1].ref.record, birth);
  EXPECT_EQ(form_->IndiNotes->item(1)->text().left(3), QStringLiteral("of "));
  EXPECT_TRUE(HasPageMark(form_->IndiPageControl, form_->IndiPageControl->indexOf(form_->SheetNotes)));
  ASSERT_EQ(form_->IndiSourceItems.size(), 2u);
  EXPECT_EQ(form_->IndiSourceItems[0].ref.citation, eventCitation);
  EXPECT_EQ(form_->IndiSourceItems[1].ref.citation, forName);
  ASSERT_EQ(form_->IndiMediaItems.size(), 1u);
  EXPECT_EQ(form_->IndiMediaItems[0].ref.medium, medium);
  EXPECT_EQ(form_->IndiDocuments->count(), 1);
  ASSERT_EQ(form_->Names->count(), 1);
  EXPECT_EQ(form_->Names->currentRow(), 0);
  EXPECT_FALSE(form_->Names->isHidden() || form_->NamesPanel->isHidden());
  EXPECT_TRUE(form_->MoreNames->isHidden());
  (void)further;
  // No partnership notes yet: no mark.
  EXPECT_FALSE(HasPageMark(form_->MarriagePageControl, form_->MarriagePageControl->indexOf(form_->SheetMNotes)));
  EXPECT_FALSE(Modified());
}

// A note of ten megabytes on one line: the window shows at once, its entry cut to the list.
TEST_F(IndiFormTest, ATenMegabyteNoteShowsAtOnce) {
  TNote* note = NewNote();
  note->text = {AnsiString(10 << 20, 'x')};
  anna_->AddNote(note);
  QElapsedTimer timer;
  timer.start();
  form_->show();
  form_->ShowIndividual(anna_);
  form_->grab();
  // Generous: a hang took more than a minute.
  EXPECT_LT(timer.elapsed(), 20000);
  ASSERT_EQ(form_->IndiNoteItems.size(), 1u);
  EXPECT_LT(form_->IndiNoteItems[0].text.size(), 1000u);
  EXPECT_EQ(form_->IndiNoteItems[0].text.substr(form_->IndiNoteItems[0].text.size() - 4), " ...");
}

TEST_F(IndiFormTest, ShowingNoneHidesTheWindow) {
  form_->show();
  form_->ShowIndividual(anna_);
  ASSERT_TRUE(form_->isVisible());
  form_->ShowIndividual(nullptr);
  EXPECT_FALSE(form_->isVisible());
  // The title of no person in the current language.
  EXPECT_EQ(form_->windowTitle(), TranslatedText(30437));
  EXPECT_FALSE(form_->windowTitle().startsWith(QLatin1Char('<')));
  EXPECT_TRUE(form_->Lastname->text().isEmpty());
  EXPECT_EQ(form_->Marriages->count(), 0);
  EXPECT_EQ(form_->Shown(), nullptr);
}

// The partner list and the children list draw uncertain entries in red.
TEST_F(IndiFormTest, UncertainEntriesAreDrawnRed) {
  form_->show();
  form_->ShowIndividual(anna_, alone_);
  QTest::qWait(20);
  auto hasRed = [](QWidget* list, int row) {
    auto* box = static_cast<TKorpListBox*>(list);
    const QRect rect = box->visualItemRect(box->item(row));
    const QImage image = box->viewport()->grab(rect).toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) return true;
      }
    return false;
  };
  int uncertainRow = -1, aloneRow = -1;
  for (int i = 0; i < form_->Marriages->count(); ++i) {
    if (IndiFormTestS(form_->Marriages->item(i)->text()) == "unknown partner") aloneRow = i;
    else uncertainRow = i;
  }
  ASSERT_GE(uncertainRow, 0);
  ASSERT_GE(aloneRow, 0);
  EXPECT_TRUE(hasRed(form_->Marriages, uncertainRow));
  EXPECT_FALSE(hasRed(form_->Marriages, aloneRow));
  form_->Marriages->setCurrentRow(uncertainRow);
  form_->Children->setCurrentRow(-1);
  ASSERT_EQ(form_->Children->count(), 1);
  EXPECT_TRUE(hasRed(form_->Children, 0));
}

TEST_F(IndiFormTest, StoresTypedNamesAndRows) {
  Dated(anna_->events, EventBirth, "1 JAN 1900");
  TEvent* place = anna_->events.AddNew(EventChristening);
  ParseGedcomDate(place->date, "5 JAN 1900");
  place->place = "Bonn";
  Saved();
  form_->ShowIndividual(anna_);
  // Nothing changed: nothing is modified.
  form_->StoreIndividual();
  EXPECT_FALSE(Modified());

  form_->Lastname->setText(QStringLiteral("  von/Berg  "));
  form_->EventRows[0].date->clear();  // the birth has nothing else: it goes
  form_->EventRows[1].date->clear();  // the christening keeps its place
  form_->EventRows[3].place->setText(QStringLiteral("Köln"));  // a burial with a place only
  form_->StoreIndividual();
  EXPECT_EQ(anna_->LastName(), "von Berg");
  EXPECT_EQ(IndiFormTestS(form_->Lastname->text()), "von Berg");
  EXPECT_EQ(anna_->events.FindByType(EventBirth), nullptr);
  ASSERT_NE(anna_->events.FindByType(EventChristening), nullptr);
  EXPECT_EQ(anna_->events.GetPlace(EventChristening), "Bonn");
  EXPECT_TRUE(anna_->events.GetDateText(EventChristening).empty());
  ASSERT_NE(anna_->events.FindByType(EventBurial), nullptr);
  EXPECT_EQ(anna_->events.GetPlace(EventBurial), QStringToAnsi(QStringLiteral("Köln")));
  EXPECT_TRUE(anna_->events.GetDateText(EventBurial).empty());
  EXPECT_TRUE(Modified());
}

TEST_F(IndiFormTest, FirstNamesStoredOnlyAfterTheUsersEdit) {
  form_->show();
  form_->ShowIndividual(anna_);
  form_->StoreIndividual();
  EXPECT_FALSE(Modified());
  EXPECT_EQ(anna_->FirstNames(), "Anna _Maria_");
  form_->FirstName->setFocus();
  QTextCursor cursor = form_->FirstName->textCursor();
  cursor.setPosition(0);
  form_->FirstName->setTextCursor(cursor);
  QTest::keyClicks(form_->FirstName, "Luise ");
  EXPECT_TRUE(form_->FirstNamesChanged);
  form_->StoreIndividual();
  EXPECT_EQ(anna_->FirstNames(), "Luise Anna _Maria_");
  EXPECT_FALSE(form_->FirstNamesChanged);
}

TEST_F(IndiFormTest, TwoRowsOfOneKindWriteOneEventTheLaterWinning) {
  form_->SetRowKinds({EventBirth, EventChristening, EventDeath, EventBurial, EventBirth, 0, 0, 0},
                     {EventMarriage, EventDivorce, 0, 0});
  form_->PostLanguageChange();
  form_->ShowIndividual(anna_);
  form_->EventRows[0].place->setText(QStringLiteral("Erstens"));
  form_->EventRows[4].place->setText(QStringLiteral("Zweitens"));
  form_->StoreIndividual();
  int births = 0;
  for (int i = 0; i < anna_->events.Count(); ++i) births += anna_->events.GetItem(i)->kind == EventBirth;
  EXPECT_EQ(births, 1);
  EXPECT_EQ(anna_->events.GetPlace(EventBirth), "Zweitens");
}

TEST_F(IndiFormTest, PartnershipRowsGoToThePartnershipTheyShow) {
  form_->ShowIndividual(anna_, uncertain_);
  form_->EventRows[8].place->setText(QStringLiteral("Trier"));
  // Choosing the other partnership stores the rows into the one they showed.
  for (int i = 0; i < form_->Marriages->count(); ++i)
    if (IndiFormTestS(form_->Marriages->item(i)->text()) == "unknown partner") form_->Marriages->setCurrentRow(i);
  EXPECT_EQ(uncertain_->events.GetPlace(EventMarriage), "Trier");
  EXPECT_EQ(alone_->events.FindByType(EventMarriage), nullptr);
  EXPECT_TRUE(form_->EventRows[8].place->text().isEmpty());
}

TEST_F(IndiFormTest, DatesThatCannotBeRightAreRed) {
  Dated(anna_->events, EventBirth, "1 JAN 1950");
  Dated(anna_->events, EventDeath, "1 JAN 1900");
  Saved();
  form_->ShowIndividual(anna_);
  const QColor red(255, 0, 0);
  EXPECT_EQ(form_->EventRows[0].date->palette().color(QPalette::Base), red);
  EXPECT_EQ(form_->EventRows[2].date->palette().color(QPalette::Base), red);
  EXPECT_NE(form_->EventRows[1].date->palette().color(QPalette::Base), red);
  EXPECT_FALSE(Modified());
}

TEST_F(IndiFormTest, TaskAdvisorLooksAtTheNeighbourhoodInOrder) {
  std::vector<const void*> seen;
  TaskAdvisorHooks().CheckRecord = [&](TRecordWithGUID* record, bool onlyNew) -> TTask* {
    EXPECT_TRUE(onlyNew);
    seen.push_back(record);
    return nullptr;
  };
  form_->ShowIndividual(husband_);
  seen.clear();
  form_->StoreIndividual();
  const std::vector<const void*> expected{husband_, uncertain_, child_};
  EXPECT_EQ(seen, expected);

  form_->ShowIndividual(anna_, uncertain_);
  seen.clear();
  form_->StoreIndividual();
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], anna_);
  EXPECT_EQ(seen[1], anna_->parentFamilies.GetItem(0));
  EXPECT_EQ(seen[2], anna_->parentFamilies.GetItem(1));
  EXPECT_EQ(seen[3], anna_->GetFamily(0));
  EXPECT_EQ(seen[4], anna_->GetFamily(1));
  EXPECT_EQ(seen[5], child_);

  // The first task found pops up when no pop-up is open.
  TTask* task = reinterpret_cast<TTask*>(&seen);
  int shown = 0;
  TaskAdvisorHooks().CheckRecord = [&](TRecordWithGUID* record, bool) -> TTask* { return record == child_ ? task : nullptr; };
  TaskAdvisorHooks().IsTaskAdvisorOpen = [] { return false; };
  TaskAdvisorHooks().ShowTaskAdvisorFor = [&](TTask* found, QWidget* window) {
    EXPECT_EQ(found, task);
    EXPECT_EQ(window, form_);
    ++shown;
  };
  form_->StoreIndividual();
  EXPECT_EQ(shown, 1);

  // Not with the setting off, and not while closing.
  seen.clear();
  TaskAdvisorHooks().CheckRecord = [&](TRecordWithGUID* record, bool) -> TTask* {
    seen.push_back(record);
    return nullptr;
  };
  setup_->Settings.TaskAdvisor = false;
  form_->StoreIndividual();
  EXPECT_TRUE(seen.empty());
  setup_->Settings.TaskAdvisor = true;
  form_->show();
  QTest::qWait(10);
  seen.clear();
  form_->close();
  form_ = nullptr;  // it frees itself
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(seen.empty());
}

TEST_F(IndiFormTest, ClosingStoresAndKeepsThePanelHeights) {
  form_->show();
  form_->ShowIndividual(anna_);
  form_->Lastname->setText(QStringLiteral("Neu"));
  QPointer<TIndiForm> window = form_;
  EXPECT_EQ(Windows().Get(TSingleWindow::PersonWindow), form_);
  const QList<int> sizes = form_->Splitter->sizes();
  form_->close();
  form_ = nullptr;
  EXPECT_EQ(anna_->LastName(), "Neu");
  EXPECT_EQ(Windows().Get(TSingleWindow::PersonWindow), nullptr);
  const TWindowDimension* place = WindowDimensions().Find("Indi");
  ASSERT_NE(place, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(place->paneSizes[static_cast<std::size_t>(i)], sizes[i]) << i;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());

  // The next window takes the heights again.
  WindowDimensions().Obtain("Indi").paneSizes = {90, 200, 150};
  form_ = new TIndiForm;
  form_->PixelsPerInchOverride = 96;
  form_->show();
  QTest::qWait(20);
  const QList<int> restored = form_->Splitter->sizes();
  EXPECT_EQ(restored[0], 90);
  EXPECT_EQ(restored[1], 200);
}

TEST_F(IndiFormTest, LanguageMessagesStoreAndLayOutAgain) {
  form_->ShowIndividual(anna_);
  form_->Lastname->setText(QStringLiteral("Anders"));
  form_->PreLanguageChange();
  EXPECT_EQ(anna_->LastName(), "Anders");

  form_->PostLanguageChange();
  EXPECT_EQ(form_->MinimumHeights, (TPanelMinimumHeights{65, 132, 108, 60}));
  form_->SetRowKinds({EventBirth, EventChristening, EventDeath, EventBurial, 0, 50, 0, EventOccupation},
                     {EventMarriage, EventDivorce, 0, 0});
  form_->PostLanguageChange();
  EXPECT_EQ(form_->HighestPersonRow, 8);
  // A label too wide for the column ("Sealing to Parents (LDS):") takes the small font and wraps;
  // a short one keeps the interface font.
  EXPECT_EQ(form_->EventRows[5].label->font().pointSize(), 7);
  EXPECT_TRUE(form_->EventRows[5].label->wordWrap());
  EXPECT_NE(form_->EventRows[0].label->font().pointSize(), 7);
  EXPECT_FALSE(form_->EventRows[0].label->wordWrap());
  EXPECT_EQ(form_->MinimumHeights[PanelPerson], 228);
  // OCCU shows its label, description and detail button only.
  const EventRow& occupation = form_->EventRows[7];
  EXPECT_FALSE(occupation.label->isHidden());
  EXPECT_FALSE(occupation.description->isHidden());
  EXPECT_TRUE(occupation.date->isHidden());
  EXPECT_TRUE(occupation.place->isHidden());
}

TEST_F(IndiFormTest, ShrinkingTakesFromThePartnershipPanelFirst) {
  form_->show();
  form_->ShowIndividual(anna_);
  form_->resize(760, 800);
  QTest::qWait(20);
  const QList<int> tall = form_->Splitter->sizes();
  form_->resize(760, 65 + 132 + 108 + 60 + 9 + 40);
  QTest::qWait(20);
  const QList<int> small = form_->Splitter->sizes();
  EXPECT_GE(small[3], 60);
  EXPECT_GE(small[2], 108);
  EXPECT_LE(small[2], tall[2]);
  EXPECT_GE(small[1], 132);
  EXPECT_GE(small[0], 65);
}

// A mouse event on a splitter handle at a point of the panes (where the pointer is on the
// screen; the handle may have moved under it).
void SendToHandle(TKorpSplitter* handle, QEvent::Type type, int panesY, Qt::MouseButtons buttons) {
  const QPointF local = handle->mapFrom(handle->splitter(), QPointF(1, panesY));
  QMouseEvent event(type, local, handle->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &event);
}

int HandleTop(TKorpSplitter* handle) { return handle->geometry().top(); }

TEST_F(IndiFormTest, SplitterDragsLayOutThePanelsLiveAboveTheirMinimums) {
  form_->show();
  form_->ShowIndividual(anna_);
  form_->resize(760, 700);
  QTest::qWait(20);
  TKorpSplitter* first = form_->Splitter->Splitter(1);
  TKorpSplitter* third = form_->Splitter->Splitter(3);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(first->ResizeStyle(), krsUpdateManual);

  // The first handle dragged down by 40 in two steps: the parents panel follows the pointer
  // at each step, and the handle with it.
  QList<int> sizes = form_->Splitter->sizes();
  const int parents = sizes[0];
  const int top = HandleTop(first);
  SendToHandle(first, QEvent::MouseButtonPress, top + 1, Qt::LeftButton);
  SendToHandle(first, QEvent::MouseMove, top + 21, Qt::LeftButton);
  EXPECT_EQ(form_->Splitter->sizes()[0], parents + 20);
  SendToHandle(first, QEvent::MouseMove, top + 41, Qt::LeftButton);
  EXPECT_EQ(form_->Splitter->sizes()[0], parents + 40);
  EXPECT_EQ(HandleTop(first), top + 40);
  // Far up: the panel stops at its minimum.
  SendToHandle(first, QEvent::MouseMove, 0, Qt::LeftButton);
  SendToHandle(first, QEvent::MouseButtonRelease, 0, Qt::NoButton);
  sizes = form_->Splitter->sizes();
  EXPECT_EQ(sizes[0], 65);
  EXPECT_EQ(form_->SplitterTargets.panels[0], 65);
  EXPECT_GE(sizes[1], 132);

  // The third handle dragged far down: the children keep their minimum.
  const int third0 = HandleTop(third);
  SendToHandle(third, QEvent::MouseButtonPress, third0 + 1, Qt::LeftButton);
  SendToHandle(third, QEvent::MouseMove, third0 + 2000, Qt::LeftButton);
  SendToHandle(third, QEvent::MouseButtonRelease, third0 + 2000, Qt::NoButton);
  sizes = form_->Splitter->sizes();
  EXPECT_GE(sizes[3], 60);
  EXPECT_EQ(sizes[0] + sizes[1] + sizes[2] + sizes[3] + 9, form_->height());

  // After the window grew, a press and release without a move changes nothing.
  form_->resize(760, 800);
  QTest::qWait(20);
  const QList<int> grown = form_->Splitter->sizes();
  const int second = HandleTop(form_->Splitter->Splitter(2));
  SendToHandle(form_->Splitter->Splitter(2), QEvent::MouseButtonPress, second + 1, Qt::LeftButton);
  SendToHandle(form_->Splitter->Splitter(2), QEvent::MouseButtonRelease, second + 1, Qt::NoButton);
  EXPECT_EQ(form_->Splitter->sizes(), grown);

  // The dragged heights survive closing and opening the window again.
  form_->close();
  form_ = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  form_ = new TIndiForm;
  form_->PixelsPerInchOverride = 96;
  form_->show();
  QTest::qWait(20);
  const QList<int> reopened = form_->Splitter->sizes();
  EXPECT_EQ(reopened[0], grown[0]);
  EXPECT_EQ(reopened[1], grown[1]);
  EXPECT_EQ(reopened[2], grown[2]);
}

}  // namespace

// The media window offscreen on a tree built here: what it lists, the users of a medium, and
// what a delete selects.
#include "RecordsTestSupport.h"
#include "records/Media.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/SetupForm.h"
#include "persons/Indi.h"
#include "app/controls/KorpListBox.h"
#include "model/qt/AnsiQString.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Builds media in the tree of RecordsTest and drives the media window through its own click
// methods, comparing the list, the users and the tree after each step.
class MediaFormTest : public RecordsTest {
 protected:
  MediaFormTest() { TestApplication(); }
  // Media made without an identifier all share "@O1@", so the tests tell them apart by pointer or
  // title.
  TMultimedia* Medium(AnsiView title, AnsiView identifier = "@O1@") {
    TMultimedia* medium = NewMultimedia(identifier);
    medium->title = AnsiString(title);
    medium->format = "JPEG";
    medium->fileName = AnsiString(title) + ".jpg";
    return medium;
  }
  static QStringList Titles(const QListWidget* list) {
    QStringList titles;
    for (int i = 0; i < list->count(); ++i) titles << list->item(i)->text();
    return titles;
  }
};

TEST_F(MediaFormTest, ListsAllButTemporaryMediaByTitleWithTheirUsers) {
  // Made before Alpha on purpose: beta is first in the tree but second in the sorted list, so the
  // selection check below can tell the two orders apart.
  TMultimedia* beta = Medium("beta");
  Medium("Alpha");
  Medium("hidden", TemporaryMediumIdentifier);
  TMultimedia* gamma = Medium("Gamma");
  TIndividual* anna = Person("Anna");
  anna->AddMedium(beta);
  TFamily* family = Family(Person("Hans", "Roe"), Person("Eva", "Roe"));
  family->AddMedium(gamma);

  // Comes after the records are built, so that Modified() at the end speaks of the window alone.
  Saved();
  TMediaForm form;
  form.show();
  EXPECT_EQ(Titles(form.MediaList), (QStringList{"Alpha", "beta", "Gamma"}));
  // The first medium in tree order is the one selected.
  ASSERT_EQ(form.SelectedMedium(), beta);
  EXPECT_EQ(Titles(form.People), QStringList{AnsiToQString(anna->GetListName())});
  // Row 2 is Gamma, whose one link is to a family. The family counts as two lines among the users.
  form.MediaList->setCurrentRow(2);
  EXPECT_EQ(form.People->count(), 2);
  EXPECT_EQ(ItemMedium(form.MediaList->item(2)), gamma);
  // Showing and filling mark nothing.
  EXPECT_FALSE(Modified());
  form.close();
}

TEST_F(MediaFormTest, DeletingTheFirstLeavesNothingSelectedAndAnotherSelectsItsNeighbour) {
  Medium("A");
  Medium("B");
  Medium("C");
  Medium("D");
  TMediaForm form;
  form.show();
  // Row 1 is B. After the delete C moves up into that row and becomes the selected medium.
  form.MediaList->setCurrentRow(1);
  form.ButtonDeleteMediaClick();
  EXPECT_EQ(Titles(form.MediaList), (QStringList{"A", "C", "D"}));
  ASSERT_NE(form.SelectedMedium(), nullptr);
  EXPECT_EQ(form.SelectedMedium()->title, "C");
  // Row 2 is now D, the last one. No medium follows it, so the selection goes back to C.
  form.MediaList->setCurrentRow(2);
  form.ButtonDeleteMediaClick();
  EXPECT_EQ(form.SelectedMedium()->title, "C");
  // Row 0 is A. Here the selection is empty afterwards although C is still listed, and the delete
  // button goes off with it.
  form.MediaList->setCurrentRow(0);
  form.ButtonDeleteMediaClick();
  EXPECT_EQ(Titles(form.MediaList), QStringList{"C"});
  EXPECT_EQ(form.SelectedMedium(), nullptr);
  EXPECT_EQ(tree_.media.Count(), 1);
  EXPECT_FALSE(form.ButtonDeleteMedia->isEnabled());
  form.close();
}

TEST_F(MediaFormTest, AddUserLinksTheChosenPersonsAndRemovingAUserUnlinksIt) {
  TMultimedia* medium = Medium("Photo");
  TIndividual* anna = Person("Anna");
  TIndividual* bert = Person("Bert");
  // The entry points outlive the test, and the replacement refers to local variables. The old
  // function must be put back before the test ends.
  auto previous = PersonEntryPoints().SelectOrCreateIndividuals;
  PersonEntryPoints().SelectOrCreateIndividuals = [&](const TPersonSelectRequest&) {
    return std::vector<TIndividual*>{anna, bert};
  };
  Saved();
  TMediaForm form;
  form.show();
  EXPECT_EQ(form.People->count(), 0);
  form.ButtonAddPeopleClick();
  EXPECT_TRUE(Modified());
  EXPECT_EQ(form.People->count(), 2);
  EXPECT_EQ(anna->GetMedium(0), medium);
  form.People->setCurrentRow(0);
  // Taken before the delete, since the row is gone afterwards. The test need not know which of the
  // two persons stands first.
  TRecord* user = form.SelectedUser();
  form.ButtonDeletePeopleClick();
  EXPECT_EQ(form.People->count(), 1);
  // The cast holds because the users of this medium are the two persons and no family.
  EXPECT_EQ(static_cast<TIndividual*>(user)->GetMedium(0), nullptr);
  PersonEntryPoints().SelectOrCreateIndividuals = previous;
  form.close();
}

TEST_F(MediaFormTest, ADragFromTheListCarriesTheMediumToThePersonWindow) {
  TMultimedia* medium = Medium("portrait");
  TIndividual* anna = Person("Anna");
  TFamily* family = Family(anna, Person("Hans"));
  TMediaForm form;
  form.show();
  ASSERT_EQ(form.SelectedMedium(), medium);
  // The caller owns the payload that MakeMediumDrag returns.
  std::unique_ptr<TDragPayload> payload(form.MakeMediumDrag());
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->tag, 3);
  EXPECT_EQ(payload->medium, medium);
  EXPECT_EQ(payload->source.data(), form.MediaList);
  EXPECT_EQ(TDragPayload::From(payload.get()), payload.get());

  TSetupForm setup;
  auto* person = new TIndiForm;
  person->show();
  person->ShowIndividual(anna, family);
  // Opening and filling the person window is settled here, so a later Modified() can only come
  // from the drops.
  Saved();
  person->IndiDragDrop(*payload);
  EXPECT_TRUE(anna->HasMedium(medium));
  EXPECT_TRUE(Modified());
  // The person window's media lists keep the item contract of every media list.
  ASSERT_EQ(person->IndiDocuments->count(), 1);
  EXPECT_EQ(ItemMedium(person->IndiDocuments->item(0)), medium);
  EXPECT_EQ(ItemMediumRecord(person->IndiDocuments->item(0)), anna);
  person->MarriageDragDrop(*payload);
  EXPECT_TRUE(family->HasMedium(medium));
  ASSERT_EQ(person->MarriageDocuments->count(), 1);
  EXPECT_EQ(ItemMedium(person->MarriageDocuments->item(0)), medium);
  // A medium the tree no longer holds links nothing.
  TDragPayload gone(3, nullptr);
  // The payload's own address serves as a pointer to no medium. The drop may only compare it with
  // the media of the tree, because reading it as a medium would be undefined.
  gone.medium = reinterpret_cast<TMultimedia*>(&gone);
  person->IndiDragDrop(gone);
  // Still the one link of the first drop.
  EXPECT_EQ(anna->MediaCount(), 1);
  // The window has no parent to delete it, and it has to go before the setup form declared above
  // it.
  delete person;
  form.close();
}

}  // namespace

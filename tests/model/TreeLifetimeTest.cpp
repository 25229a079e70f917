// A cross-linked tree freed record by record in several orders, then whole. Under the
// sanitizers any touch of freed memory or any leak fails; the checks here find links left
// pointing at records that are gone.
#include "RecordsTestSupport.h"

#include "model/ResearchTasks.h"

#include <map>
#include <set>

namespace {

struct TSample {
  std::vector<TIndividual*> persons;
  std::vector<TFamily*> families;
  TNote* sharedNote = nullptr;
  TMultimedia* sharedMedium = nullptr;
  TSource* source = nullptr;
  TLocation* place = nullptr;
  std::vector<TTask*> tasks;  // about p0, about family 2, about nobody; each with the note
};

class TreeLifetimeTest : public RecordsTest {
 protected:
  TSample Build() {
    TSample s;
    s.sharedNote = NewNote();
    s.sharedNote->text = {"shared"};
    s.sharedMedium = NewMultimedia();
    s.sharedMedium->format = "JPEG";
    s.source = NewSource();
    s.place = NewLocation("Hamburg");
    for (int i = 0; i < 6; ++i) s.persons.push_back(Person("P" + std::to_string(i), "X", i % 2 ? SexFemale : SexMale));
    auto* p = s.persons.data();
    s.families.push_back(Couple(p[0], p[1]));
    s.families.push_back(Couple(p[0], p[3]));  // the father in two families
    s.families.push_back(Couple(p[2], nullptr));
    AddChild(s.families[0], p[2]);
    AddChild(s.families[0], p[3]);
    AddChild(s.families[1], p[4]);
    AddChild(s.families[2], p[5]);
    AddChild(s.families[1], p[5]);  // a child of two families
    for (int i = 0; i < 6; ++i) {
      TEvent* birth = AddEvent(p[i]->events, EventBirth, std::to_string(1900 + i));
      birth->AddNote(s.sharedNote);
      birth->AddMedium(s.sharedMedium);
      auto citation = std::make_unique<TSourceCit>();
      citation->source = s.source;
      citation->AddMedium(s.sharedMedium);
      birth->AddCitation(std::move(citation));
      p[i]->AddNote(s.sharedNote);
      p[i]->AddMedium(s.sharedMedium);
      auto nameCitation = std::make_unique<TSourceCit>();
      nameCitation->source = s.source;
      nameCitation->AddNote(s.sharedNote);
      nameCitation->AddMedium(s.sharedMedium);
      p[i]->AddNameCitation(-1, std::move(nameCitation));
      p[i]->AddMoreName(NameAlias, "Al /X/");
      auto moreCitation = std::make_unique<TSourceCit>();
      moreCitation->AddMedium(s.sharedMedium);
      p[i]->AddNameCitation(0, std::move(moreCitation));
    }
    // Witnesses across persons and families, and one of a person's own event.
    Witness(p[0]->events.GetItem(0), p[0], p[1]);
    Witness(p[2]->events.GetItem(0), p[2], p[0], WitnessGodparent);
    Witness(p[3]->events.GetItem(0), p[3], p[3]);
    TEvent* marriage = AddEvent(s.families[0]->events, EventMarriage, "1925");
    Witness(marriage, s.families[0], p[4], WitnessOfMarriage);
    Witness(marriage, s.families[0], p[0], WitnessOfMarriage);
    p[1]->AddDistinctFrom(p[4]);
    p[4]->AddDistinctFrom(p[1]);
    // Tasks about persons and a family; a place citation with the medium.
    FamTree->AddTask(NewTask())->subject = p[0];
    FamTree->AddTask(NewTask())->subject = s.families[2];
    FamTree->AddTask(NewTask());
    for (TTask* task : FamTree->tasks) task->AddNote(s.sharedNote);
    s.tasks.assign(FamTree->tasks.begin(), FamTree->tasks.end());
    auto placeCitation = std::make_unique<TSourceCit>();
    placeCitation->AddMedium(s.sharedMedium);
    s.place->AddCitation(std::move(placeCitation));
    s.place->AddNote(s.sharedNote);
    return s;
  }

  // Every link of the tree leads to a record of the tree, and every mirror is matched.
  static void CheckLinks(TFamTree& tree_) {
    std::set<const void*> persons(tree_.individuals.begin(), tree_.individuals.end());
    std::set<const void*> families(tree_.families.begin(), tree_.families.end());
    std::set<const void*> events;
    for (TIndividual* p : tree_.individuals)
      for (TEvent* e : p->events) events.insert(e);
    for (TFamily* f : tree_.families)
      for (TEvent* e : f->events) events.insert(e);
    auto checkEvents = [&](const TEvents& list, const TRecordWithGUID* owner) {
      for (const TEvent* e : list) {
        if (e->kind == EventWitnessLink) {
          ASSERT_TRUE(events.count(e->LinkedEvent()));
          ASSERT_NE(e->GetWitnessRecord(), nullptr);
        }
        if (!e->Witnesses()) continue;
        for (const TWitnessRecord* r : *e->Witnesses()) {
          ASSERT_TRUE(persons.count(r->witness));
          ASSERT_EQ(r->owner, owner);
          ASSERT_TRUE(r->witness->events.Contains(r->linkEvent));
          ASSERT_EQ(r->linkEvent->LinkedEvent(), e);
        }
      }
    };
    for (TIndividual* p : tree_.individuals) {
      for (TFamily* f : p->Families()) ASSERT_TRUE(families.count(f));
      for (TFamily* f : p->parentFamilies) {
        ASSERT_TRUE(families.count(f));
        ASSERT_GE(f->children.IndexOf(p), 0);
      }
      for (TIndividual* d : p->DistinctFrom()) ASSERT_TRUE(persons.count(d));
      checkEvents(p->events, p);
    }
    for (TFamily* f : tree_.families) {
      for (TIndividual* partner : {f->husband, f->wife})
        if (partner) {
          ASSERT_TRUE(persons.count(partner));
          ASSERT_TRUE(partner->Families().Contains(f));
        }
      for (int i = 0; i < f->children.GetCount(); ++i) ASSERT_TRUE(persons.count(f->children.GetChild(i)));
      checkEvents(f->events, f);
    }
    for (TTask* t : tree_.tasks)
      if (t->subject) {
        ASSERT_TRUE(persons.count(t->subject) || families.count(t->subject));
      }
    // Use counts equal the links that exist.
    std::map<const void*, int> noteLinks, mediumLinks;
    tree_.ForEachRecordWithNotes([&](TRecordWithNotes* record) {
      for (TNote* n : record->Notes()) ++noteLinks[n];
      if (auto* withMedia = dynamic_cast<TRecordWithMMandNotes*>(record))
        for (TMultimedia* m : withMedia->Media()) ++mediumLinks[m];
    });
    for (TNote* n : tree_.notes) ASSERT_EQ(n->UseCount(), noteLinks[n]);
    for (TMultimedia* m : tree_.media) ASSERT_EQ(m->UseCount(), mediumLinks[m]);
  }
};

}  // namespace

TEST_F(TreeLifetimeTest, FreeingRecordsOneByOneInManyOrders) {
  // Persons by number; 10 + n is family n; 20 the note, 21 the medium, 22 the place; 30 + n
  // task n.
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4, 5},      {5, 4, 3, 2, 1, 0},         {3, 0, 5, 1, 4, 2},
      {10, 11, 12, 0, 3},      {21, 20, 2, 10, 4, 22, 1},  {11, 0, 21, 5, 12, 3, 20},
      {30, 31, 32, 20, 0},     {20, 32, 12, 30},           {32, 0, 31, 20},
  };
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    auto tree = std::make_unique<TFamTree>();
    TCurrentTreeScope scope(tree.get());
    TSample s = Build();
    CheckLinks(*tree);
    for (int step : order) {
      if (step < 10)
        tree->DeleteIndividual(s.persons[static_cast<std::size_t>(step)]);
      else if (step < 20)
        tree->DeleteFamily(s.families[static_cast<std::size_t>(step - 10)]);
      else if (step == 20)
        tree->DeleteNote(s.sharedNote);
      else if (step == 21)
        tree->RemoveMediumEverywhere(s.sharedMedium);
      else if (step == 22)
        tree->DeleteLocation(s.place);
      else
        tree->DeleteTask(s.tasks[static_cast<std::size_t>(step - 30)]);
      // A family deleted with its last partner must not be deleted twice: keep the
      // pointers only while the tree holds them.
      for (TFamily*& f : s.families)
        if (f && !tree->families.Contains(f)) f = nullptr;
      for (TTask*& t : s.tasks)
        if (t && !tree->tasks.Contains(t)) t = nullptr;
      CheckLinks(*tree);
    }
    tree.reset();  // the rest goes with the tree
  }
}

TEST_F(TreeLifetimeTest, RemovingAMediumReachesEveryCitation) {
  TSample s = Build();
  ASSERT_GT(s.sharedMedium->UseCount(), 0);
  tree_.RemoveMediumEverywhere(s.sharedMedium);
  for (TIndividual* p : tree_.individuals) {
    EXPECT_EQ(p->GetNameCitation(-1, 0)->MediaCount(), 0);
    EXPECT_EQ(p->GetNameCitation(0, 0)->MediaCount(), 0);
  }
  EXPECT_EQ(s.place->GetCitation(0)->MediaCount(), 0);
  EXPECT_EQ(tree_.media.Count(), 0);
  tree_.DeleteNote(s.sharedNote);
  CheckLinks(tree_);
}

TEST_F(TreeLifetimeTest, FreeingAHusbandWithoutWifeFreesTheFamily) {
  TSample s = Build();
  TFamily* single = s.families[2];  // p2 alone with child p5
  TIndividual* child = s.persons[5];
  tree_.DeleteIndividual(s.persons[2]);
  EXPECT_FALSE(tree_.families.Contains(single));
  EXPECT_FALSE(child->parentFamilies.Contains(single));
  EXPECT_EQ(tree_.tasks.Count(), 2);  // the task about that family went with it
  CheckLinks(tree_);
}

TEST_F(TreeLifetimeTest, FreedTasksLowerTheNoteUseCountAndAreAnnouncedFirst) {
  TSample s = Build();
  std::vector<TTask*> told;
  struct TNoticeReset {
    ~TNoticeReset() { SetTaskFreeingNotice({}); }
  } reset;
  SetTaskFreeingNotice([&](TTask* task) {
    // Told while the task is still in the tree, its subject still alive.
    EXPECT_TRUE(tree_.tasks.Contains(task));
    if (task->subject) {
      EXPECT_TRUE(tree_.individuals.Contains(dynamic_cast<TIndividual*>(task->subject)) ||
                  tree_.families.Contains(dynamic_cast<TFamily*>(task->subject)));
    }
    told.push_back(task);
  });
  const int uses = s.sharedNote->UseCount();
  tree_.DeleteTask(s.tasks[2]);
  EXPECT_EQ(s.sharedNote->UseCount(), uses - 1);
  tree_.DeleteTask(s.tasks[2]);  // no longer in the tree: nothing happens
  tree_.DeleteTask(nullptr);
  tree_.DeleteIndividual(s.persons[0]);  // the task about p0 goes with it
  tree_.DeleteIndividual(s.persons[2]);  // family 2 and its task go with the last partner
  EXPECT_EQ(told, (std::vector<TTask*>{s.tasks[2], s.tasks[0], s.tasks[1]}));
  EXPECT_EQ(tree_.tasks.Count(), 0);
  CheckLinks(tree_);
  {
    // A whole tree freed tells nobody.
    auto other = std::make_unique<TFamTree>();
    TCurrentTreeScope scope(other.get());
    other->AddTask(NewTask());
    other.reset();
  }
  EXPECT_EQ(told.size(), 3u);
}

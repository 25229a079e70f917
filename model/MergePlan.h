#pragma once
// Merging two records of one person: the person to keep (K) receives everything the person
// to merge (M) has and K lacks, then M is freed. The merge plan lists every such move as one
// checkable action with a caption; the plan is carried out in its order.
#include "model/GEDCOMclasses.h"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

// The kinds of merge actions.
enum TMergeKind : std::uint8_t {
  MergeGUID = 0,
  MergeDistinct = 1,
  MergeName = 2,
  MergeParents = 3,
  MergeFamilyStatus = 4,
  MergePartner = 5,
  MergeChild = 6,
  MergeEvent = 7,
  MergeDate = 8,
  MergePlace = 9,
  MergeAgency = 10,
  MergeCause = 11,
  MergeValueText = 12,
  MergeFamilyEvent = 13,
  MergeNewFamilyEvent = 14,
  MergeNote = 15,
  MergeNewFamilyNote = 16,
  MergeMedium = 17,
  MergeNewFamilyMedium = 18,
  MergeCitation = 19,
  MergeNewFamilyCitation = 20,
};
constexpr int MergeKindCount = 21;

// The record an action is about.
using TMergeTarget =
    std::variant<std::monostate, TIndividual*, TFamily*, TEvent*, TNote*, TMultimedia*, TSourceCit*>;

// One action of a merge plan (not a research task).
class TTaskInfo {
 public:
  bool Checked = true;
  TMergeTarget Target;
  TIndividual* Individual = nullptr;
  TRecordWithMMandNotesAndSources* Receiver = nullptr;
  std::uint8_t Kind = MergeGUID;
  AnsiString Text1;
  AnsiString Text2;
  std::uint8_t NameKind = NameVariation;
  std::uint8_t FatherRelation = 0;
  std::uint8_t MotherRelation = 0;
  std::uint8_t Status = 0;
  // Kinds 14, 16, 18, 20: the partner action (kind 5) of the same family of M.
  TTaskInfo* PartnerAction = nullptr;
  // Kind 2: the citations of M's name, copied onto the name the action gives K.
  const TSourceCits* NameCitations = nullptr;
  // Kind 5: the family the action made in this run (null before, or when unchecked).
  TFamily* CreatedFamily = nullptr;

  template <class T>
  T* TargetAs() const {
    T* const* value = std::get_if<T*>(&Target);
    return value ? *value : nullptr;
  }
};

struct TMergeItem {
  AnsiString caption;
  std::unique_ptr<TTaskInfo> action;
};

// What a merge does without an action of its own: it is part of keeping M's data.
struct TNameCitationCopy {
  const TSourceCits* from = nullptr;  // the citations of M's name
  TName* to = nullptr;                // K's further name; null for K's main name
};
struct TWitnessMove {
  TEvent* from = nullptr;  // M's event (or an event of M's family)
  TEvent* to = nullptr;    // the matching event of K or of K's family
  TRecordWithGUID* owner = nullptr;  // K or K's family
};
struct TFamilyDestination {
  TFamily* family = nullptr;          // M's family
  TFamily* taken = nullptr;           // K's family that receives its events (G), or null
  TTaskInfo* partnerAction = nullptr; // else the partner action whose new family receives them
};

class TMergePlan {
 public:
  std::vector<TMergeItem> items;
  std::vector<TNameCitationCopy> nameCitationCopies;
  std::vector<TWitnessMove> witnessMoves;
  std::vector<TFamilyDestination> familyDestinations;

  int Count() const { return static_cast<int>(items.size()); }
  bool Empty() const { return items.empty(); }
  TTaskInfo& Action(int index) { return *items.at(static_cast<std::size_t>(index)).action; }
  std::vector<AnsiString> Captions() const;
  void Clear();
};

// The announcements a merge makes before it frees records, so that windows let go of them.
struct TMergeCallbacks {
  std::function<void(TIndividual*)> individualDeleted;  // M, before anything changes
  std::function<void(TFamily*)> familyDeleted;          // each family of M, before it is freed
  std::function<void(TNote*)> noteDeleted;              // each note freed
  std::function<void(TMultimedia*)> mediumDeleted;      // each medium freed
};

// 0 the same (equal texts, or M's empty), 1 a conflict (both set and different), 2 fill in
// (K's empty, M's set).
int CompareMergeField(AnsiView keepValue, AnsiView mergeValue);

// Appends an action with the caption of its kind.
TTaskInfo* AddMergeItem(TMergePlan& plan, int kind, AnsiView text1, AnsiView text2, TMergeTarget target,
                        TIndividual* individual);

// True when `ancestor` is a parent of `person`, or a parent's parent, at any depth.
bool IsAncestorOf(const TIndividual* ancestor, const TIndividual* person);

// Why merging M into K is refused, or None. Merging a person into an ancestor or descendant
// would make the kept person an ancestor of itself.
enum class TMergeRefusal { None, MissingPerson, SameRecord, Partner, KeepIsAncestor, KeepIsDescendant };
TMergeRefusal MergeRefusal(const TIndividual* K, const TIndividual* M);

// Builds the plan of merging M into K. False (and an empty plan) when either is missing, they
// are the same record, M is a partner of K, or one is an ancestor of the other.
bool BuildMergePlan(TMergePlan& plan, TIndividual* K, TIndividual* M);

// Carries out one checked action (unchecked ones do nothing).
void ApplyMergeItem(TFamTree& tree, TIndividual* K, TIndividual* M, TTaskInfo& action);

// Carries out the plan and frees M with its families and the notes and media that nothing
// uses any more, announcing each through the callbacks. The caller refreshes the windows.
void ExecuteMergePlan(TFamTree& tree, TMergePlan& plan, TIndividual* K, TIndividual* M,
                      const TMergeCallbacks& callbacks = {});

// A copy of the citation that links the notes and media of the original too.
std::unique_ptr<TSourceCit> CopyCitationWithLinks(const TSourceCit& citation);

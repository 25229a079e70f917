#pragma once
// Load records: the identifiers that the GEDCOM reader collects on each record while a file
// loads (a file may point forward), and the end of a load, which turns them into links,
// adds the missing back links, repairs what the file left inconsistent, merges duplicate
// repositories and drops empty events.
//
// A load or merge runs:
//   TLoadStart start = BeginLoadXrefs(tree);   // before the first record is read
//   ... the reader makes records and their load records with CreateXref ...
//   ResolveLoadXrefs(tree, start, progress);   // after the last line
#include "model/GEDCOMclasses.h"
#include "model/ShellServices.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// The identifiers of one kind that a load record collects. Most lists stay empty, so a list
// is one pointer until its first identifier; it reads like a vector.
class TIdentifierList {
 public:
  using Items = std::vector<AnsiString>;

  TIdentifierList() = default;
  TIdentifierList(const TIdentifierList& other) : items_(other.empty() ? nullptr : std::make_unique<Items>(*other.items_)) {}
  TIdentifierList& operator=(const TIdentifierList& other) {
    if (this != &other) items_ = other.empty() ? nullptr : std::make_unique<Items>(*other.items_);
    return *this;
  }
  TIdentifierList(TIdentifierList&&) noexcept = default;
  TIdentifierList& operator=(TIdentifierList&&) noexcept = default;
  TIdentifierList(std::initializer_list<AnsiString> identifiers) { *this = identifiers; }
  TIdentifierList& operator=(std::initializer_list<AnsiString> identifiers) {
    items_ = identifiers.size() == 0 ? nullptr : std::make_unique<Items>(identifiers);
    return *this;
  }
  friend bool operator==(const TIdentifierList& list, const Items& items) {
    return list.empty() ? items.empty() : *list.items_ == items;
  }

  bool empty() const { return !items_ || items_->empty(); }
  std::size_t size() const { return items_ ? items_->size() : 0; }
  const AnsiString& operator[](std::size_t index) const { return (*items_)[index]; }
  AnsiString& operator[](std::size_t index) { return (*items_)[index]; }
  AnsiString& back() { return items_->back(); }
  const AnsiString& back() const { return items_->back(); }
  void push_back(AnsiString identifier) { Made().push_back(std::move(identifier)); }
  template <class... Arguments>
  AnsiString& emplace_back(Arguments&&... arguments) {
    return Made().emplace_back(std::forward<Arguments>(arguments)...);
  }
  void clear() { items_.reset(); }
  Items::const_iterator begin() const { return items_ ? items_->cbegin() : Items::const_iterator(); }
  Items::const_iterator end() const { return items_ ? items_->cend() : Items::const_iterator(); }
  Items::iterator begin() { return items_ ? items_->begin() : Items::iterator(); }
  Items::iterator end() { return items_ ? items_->end() : Items::iterator(); }

 private:
  Items& Made() {
    if (!items_) items_ = std::make_unique<Items>();
    return *items_;
  }

  std::unique_ptr<Items> items_;
};

// Coordinates of a load record that the file did not give.
constexpr double NoLoadCoordinate = -1000.0;

class TIndividualXREF final : public TXrefRecord {
 public:
  AnsiString firstParentFamily;         // the first FAMC
  TIdentifierList parentFamilies;       // further FAMC
  TIdentifierList ownFamilies;          // FAMS
  TIdentifierList notes;
  TIdentifierList media;
  TIdentifierList associations;         // ASSO persons
  TIdentifierList associationRelations; // parallel to associations
};

// One CHIL of a family as read.
struct TChildLoadLink {
  AnsiString child;
  // Relation codes to the father and the mother (0 to 5; anything else counts as 0).
  std::uint8_t fatherRelation = 0;
  std::uint8_t motherRelation = 0;
  TRareText note;  // one note text for the child, possibly empty
};

class TFamilyXREF final : public TXrefRecord {
 public:
  // The children with their codes and note texts. The family's position in the tree's family
  // list is the base's listPosition, stored at the end of the load.
  std::vector<TChildLoadLink> children;
  AnsiString husband;
  AnsiString wife;
  TIdentifierList notes;
  TIdentifierList media;

  // Appends one child with its codes and note text.
  void AddChild(AnsiView child, int fatherRelation = 0, int motherRelation = 0, AnsiView note = {});
};

class TEventXREF final : public TXrefRecord {
 public:
  TIdentifierList notes;
  TIdentifierList media;
  TIdentifierList witnesses;
  AnsiString place;
  double latitude = NoLoadCoordinate;
  double longitude = NoLoadCoordinate;
  AnsiString postalCode;
  TIdentifierList witnessRoles;  // parallel to witnesses

  void AddWitness(AnsiView witness, AnsiView role);
  // True when no identifier, place or coordinate was collected.
  bool HoldsNothing() const;
};

class TSourceXREF final : public TXrefRecord {
 public:
  TIdentifierList notes;
  TIdentifierList media;
  AnsiString repository;
};

// A citation has no identifier of its own; `identifier` stays empty.
class TSourceCitXREF final : public TXrefRecord {
 public:
  TIdentifierList notes;
  TIdentifierList media;
  AnsiString source;
};

class TRepositoryXREF final : public TXrefRecord {
 public:
  TIdentifierList notes;
};

// A task has no identifier of its own; `identifier` stays empty.
class TTaskXREF final : public TXrefRecord {
 public:
  TIdentifierList notes;
  AnsiString repository;
  AnsiString subject;  // a person or a family
};

class TLocationXREF final : public TXrefRecord {
 public:
  TIdentifierList notes;
  TIdentifierList media;
};

// The identifier of the repositories that one producer writes inside source records; such a
// repository takes its name from its one-line note.
inline constexpr const char* FTWRepositoryIdentifier = "FTWREPOSITORY";

// What the end of a load needs to know of the tree as it was before the load.
struct TLoadStart {
  int firstIndividual = 0;  // individuals and families from these positions on are new
  int firstFamily = 0;
};

// Frees every load record of the tree (left from an earlier load or save) and the file
// identifiers of media other than "@TEMPORARY@", so that nothing of the file about to be
// read can bind to an old record. Answers where the new individuals and families will start.
TLoadStart BeginLoadXrefs(TFamTree& tree);
// Frees every load record of every record of the tree.
void ClearLoadRecords(TFamTree& tree);

// The end of a load or merge: resolves every identifier in a fixed order and reports the
// progress positions 91 to 100. The tree must be current. Afterwards no list has an index,
// no record has a load record except the sources made for missing source identifiers, and
// the tree's modified flag is clear.
// A person is never a child of a family in which he is husband or wife: such a child link
// (from the person's FAMC or the family's CHIL) is not followed, and each one refused is
// reported in `refused` when given.
struct TRefusedChildLink {
  TIndividual* person = nullptr;
  TFamily* family = nullptr;
  AnsiString familyIdentifier;  // the family's identifier in the file
};
// The progress goes up from 91 to 100 %; the loops over the persons and families move it as
// they go, so that no step of a large file keeps it still for long.
void ResolveLoadXrefs(TFamTree& tree, const TLoadStart& start, const TProgressCallback& progress = {},
                      std::vector<TRefusedChildLink>* refused = nullptr);

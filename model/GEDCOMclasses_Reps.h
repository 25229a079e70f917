#pragma once
// Chart representations of records, as the records see them. A chart draws a record through a
// rep that belongs to the chart; the record only lists its reps, so that a chart can find the
// rep of a relative, and tells them when it is freed, so that no rep keeps a freed record.
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

class TRecordRep {
 public:
  // The record that the rep shows is being freed: the rep forgets it (and every other record
  // it reached through it) and must not unregister from it any more.
  virtual void RecordDeleted() = 0;

 protected:
  TRecordRep() = default;
  ~TRecordRep() = default;
  TRecordRep(const TRecordRep&) = default;
  TRecordRep& operator=(const TRecordRep&) = default;
};

// The reps of one record in the order they registered. Freeing the record (through whatever
// path frees it) detaches them first.
class TRecordReps {
 public:
  TRecordReps() = default;
  ~TRecordReps() { DetachAll(); }
  TRecordReps(const TRecordReps&) = delete;
  TRecordReps& operator=(const TRecordReps&) = delete;

  void AddRep(TRecordRep* rep) {
    if (!rep) return;
    if (!reps_) reps_ = std::make_unique<std::vector<TRecordRep*>>();
    reps_->push_back(rep);
  }
  // A rep registers once. Charts free their reps from the last, so the search starts at the
  // end: freeing many reps of one record then costs no scan of its whole list for each.
  void RemoveRep(TRecordRep* rep) {
    if (!reps_) return;
    const auto found = std::find(reps_->rbegin(), reps_->rend(), rep);
    if (found != reps_->rend()) reps_->erase(std::next(found).base());
  }
  const std::vector<TRecordRep*>& Reps() const {
    static const std::vector<TRecordRep*> none;
    return reps_ ? *reps_ : none;
  }
  // Tells every rep that the record goes and forgets them.
  void DetachAll() {
    if (!reps_) return;
    std::vector<TRecordRep*> reps;
    reps.swap(*reps_);
    for (TRecordRep* rep : reps) rep->RecordDeleted();
  }

 private:
  // Made when the first rep registers: most records are never drawn.
  std::unique_ptr<std::vector<TRecordRep*>> reps_;
};

#pragma once
// The family tree and its records. The program keeps one current tree (FamTree, null when no
// file is open); records reach the tree only through it.

class TFamTree {
 public:
  TFamTree() = default;
  ~TFamTree() = default;
  TFamTree(const TFamTree&) = delete;
  TFamTree& operator=(const TFamTree&) = delete;

  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

 private:
  bool modified_ = false;
};

// The current family tree; null when none is open.
extern TFamTree* FamTree;

// Marks the current tree modified (nothing when there is none).
void MarkTreeModified();

// Makes `tree` the current tree for the guard's lifetime (tests, loading into a new tree).
class TCurrentTreeScope {
 public:
  explicit TCurrentTreeScope(TFamTree* tree) : previous_(FamTree) { FamTree = tree; }
  ~TCurrentTreeScope() { FamTree = previous_; }
  TCurrentTreeScope(const TCurrentTreeScope&) = delete;
  TCurrentTreeScope& operator=(const TCurrentTreeScope&) = delete;

 private:
  TFamTree* previous_;
};

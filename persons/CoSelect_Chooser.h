#pragma once
// The small chooser the person window asks when it offers persons: the partner of a newly chosen
// parent as the other parent (one choice from a list), or the children of single-parent families
// for a new partnership (several checked entries). The window talks to it only through this
// interface; the program uses the modal chooser form, tests put a scripted chooser in.
#include <QString>

#include <memory>
#include <vector>

class QWidget;

struct TCoSelectRequest {
  // The window caption (the asking window's caption).
  QString caption;
  // The text number of the question shown above the list.
  int questionText = 0;
  // The entries' texts, in the order shown.
  std::vector<QString> entries;
  // false: one choice from a list; true: a check list, none checked at start.
  bool checkList = false;
  // The window over which the chooser opens; nullptr: the active window.
  QWidget* parent = nullptr;
};

class ICoSelectChooser {
 public:
  virtual ~ICoSelectChooser() = default;
  // Shows the chooser modally. The indices (into request.entries) chosen when the user confirmed:
  // the one selected entry, or the checked entries in list order; empty for "No" or a close.
  virtual std::vector<int> Choose(const TCoSelectRequest& request) = 0;
};

// The chooser in use; the program puts the real modal chooser form in at start
// (ConnectCoSelectChooser), tests put a scripted one in. nullptr: nothing is offered ("No").
std::unique_ptr<ICoSelectChooser>& CoSelectChooser();

// Asks through the chooser in use; empty when none is set.
std::vector<int> CoSelectChoose(const TCoSelectRequest& request);

// Puts the real modal chooser form in use (defined beside the form).
void ConnectCoSelectChooser();

#pragma once
// Filter strings: conditions on persons in the bracketed prefix notation of LDAP search
// filters, such as (&(LASTNAME=Smith)(|(BIRTH.PLACE~=Ham*)(LOCATIONUSE[12]>=1))).
// TFilter parses a string into a tree and writes the tree back as a string or as readable
// text. What a tree means for a person is decided by the person selection, which walks the
// public fields below.
#include "model/AnsiString.h"

#include <cstddef>
#include <memory>
#include <vector>

// Operators of a filter node.
enum : unsigned char {
  foNone = 0,  // no operator: a failed parse, which selects everyone
  foAnd = 1,
  foOr = 2,
  foNot = 3,
  foEqual = 4,           // "="
  foLike = 5,            // "~="
  foLessOrEqual = 6,     // "<="
  foGreaterOrEqual = 7,  // ">="
};

class TFilter;

// The subfilters of a node, in order; owned by the node.
class TFilterList {
 public:
  TFilterList() = default;
  ~TFilterList();
  TFilterList(const TFilterList&) = delete;
  TFilterList& operator=(const TFilterList&) = delete;

  // Appends one parsed node per bracketed filter of the text. Blanks between filters are
  // skipped; the list ends at a rest that does not begin with "(" or whose brackets do not
  // balance. Returns false when any of the nodes reported a problem.
  bool Parse(AnsiView text, int nesting = 0);
  AnsiString AsString() const;

  std::size_t Count() const { return items_.size(); }
  // The node at the index, or nullptr beyond the end.
  TFilter* GetItem(std::size_t index) const;
  TFilter& Add();
  void Clear();

 private:
  std::vector<std::unique_ptr<TFilter>> items_;
};

class TFilter {
 public:
  TFilter() = default;
  TFilter(const TFilter&) = delete;
  TFilter& operator=(const TFilter&) = delete;

  // Fills the node from a filter string. Malformed strings never raise: the problem goes to
  // Report ("Filter is empty", "Filter must start with opening bracket", "Filter must end with
  // closing bracket", "simple comparison missing") and the node keeps what it had so far.
  // Returns true when neither this node nor a subfilter reported a problem.
  bool Parse(AnsiView text, int nesting = 0);

  // The string form: (&...) (|...) (!...) or (attribute op value); empty for no operator.
  AnsiString AsString() const;
  // The readable form: ( A="x" AND ( B LIKE "y*" OR  C>="3" )).
  AnsiString AsText() const;

  unsigned char Operator = foNone;
  TFilterList Subfilters;
  AnsiString Attribute;
  AnsiString Value;
  AnsiString Report;
};

// Deepest nesting of filters that is parsed; deeper ones report "Filter is nested too deeply".
constexpr int kMaxFilterNesting = 100;

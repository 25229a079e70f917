/*
 * Turns bracketed prefix conditions into a tree of nodes and writes the tree back, either in the
 * same notation or as readable text. TFilterList::Parse cuts its text into balanced bracket groups
 * and hands each one to TFilter::Parse, which hands the rest of an and, or or not group to its own
 * list; the nesting number bounds this mutual recursion. A problem is stored in the Report of the
 * node where it arose, and only a false result travels upwards.
 */
#include "gedcom/LDAPfilter.h"

namespace {

bool LDAPfilterIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TFilterList::~TFilterList() { Clear(); }

void TFilterList::Clear() {
  // Last to first, as the nodes were made.
  while (!items_.empty()) items_.pop_back();
}

TFilter* TFilterList::GetItem(std::size_t index) const {
  return index < items_.size() ? items_[index].get() : nullptr;
}

TFilter& TFilterList::Add() {
  items_.push_back(std::make_unique<TFilter>());
  return *items_.back();
}

bool TFilterList::Parse(AnsiView text, int nesting) {
  bool ok = true;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && LDAPfilterIsBlank(text[i])) ++i;
    if (i >= text.size() || text[i] != '(') break;
    int depth = 1;
    std::size_t j = i + 1;
    for (; j < text.size() && depth > 0; ++j) {
      if (text[j] == '(')
        ++depth;
      else if (text[j] == ')')
        --depth;
    }
    if (depth != 0) break;
    // A node that fails stays in the list with its Report, and the groups after it are still
    // parsed. A group includes both its brackets: in "(A=1) (B=2)" the first has i = 0 and j = 5.
    if (!Add().Parse(text.substr(i, j - i), nesting)) ok = false;
    i = j;
  }
  return ok;
}

AnsiString TFilterList::AsString() const {
  AnsiString out;
  for (const auto& item : items_) out += item->AsString();
  return out;
}

bool TFilter::Parse(AnsiView text, int nesting) {
  if (text.empty()) {
    Report = "Filter is empty";
    return false;
  }
  if (text.front() != '(') {
    Report = "Filter must start with opening bracket";
    return false;
  }
  if (text.size() < 2 || text.back() != ')') {
    Report = "Filter must end with closing bracket";
    return false;
  }
  // Nesting starts at 0 and grows by one per operator level, so levels 0 to 99 are parsed and
  // level 100 is refused before it can recurse.
  if (nesting >= kMaxFilterNesting) {
    Report = "Filter is nested too deeply";
    return false;
  }
  AnsiView body = text.substr(1, text.size() - 2);
  if (body.empty()) {
    Report = "Filter is empty";
    return false;
  }
  switch (body[0]) {
    case '&':
      Operator = foAnd;
      return Subfilters.Parse(body.substr(1), nesting + 1);
    case '|':
      Operator = foOr;
      return Subfilters.Parse(body.substr(1), nesting + 1);
    case '!':
      Operator = foNot;
      return Subfilters.Parse(body.substr(1), nesting + 1);
    default:
      break;
  }
  Operator = foNone;
  // The last character is never the start of an operator: "(A=)" has none, "(A>=)" has one.
  for (std::size_t i = 0; i + 1 < body.size(); ++i) {
    std::size_t length = 0;
    if (body[i] == '=') {
      Operator = foEqual;
      length = 1;
    } else if (body[i + 1] == '=' && (body[i] == '~' || body[i] == '<' || body[i] == '>')) {
      Operator = body[i] == '~' ? foLike : (body[i] == '<' ? foLessOrEqual : foGreaterOrEqual);
      length = 2;
    } else {
      continue;
    }
    Attribute = AnsiString(body.substr(0, i));
    Value = AnsiString(body.substr(i + length));
    return true;
  }
  Report = "simple comparison missing";
  return false;
}

namespace {

const char* ComparisonText(unsigned char op) {
  switch (op) {
    case foEqual:
      return "=";
    case foLike:
      return "~=";
    case foLessOrEqual:
      return "<=";
    // Both callers pass comparison operators only, so what is left here is foGreaterOrEqual.
    default:
      return ">=";
  }
}

}  // namespace

AnsiString TFilter::AsString() const {
  switch (Operator) {
    case foAnd:
      return "(&" + Subfilters.AsString() + ")";
    case foOr:
      return "(|" + Subfilters.AsString() + ")";
    case foNot: {
      // GetItem gives nullptr for an empty list, so "(!)" is written back as "(!)".
      const TFilter* first = Subfilters.GetItem(0);
      return "(!" + (first ? first->AsString() : AnsiString()) + ")";
    }
    case foEqual:
    case foLike:
    case foLessOrEqual:
    case foGreaterOrEqual:
      return "(" + Attribute + ComparisonText(Operator) + Value + ")";
    default:
      return {};
  }
}

AnsiString TFilter::AsText() const {
  switch (Operator) {
    case foAnd:
    case foOr: {
      AnsiString out = "(";
      for (std::size_t i = 0; i < Subfilters.Count(); ++i) {
        if (i > 0) out += Operator == foAnd ? " AND " : " OR ";
        out += Subfilters.GetItem(i)->AsText();
      }
      return out + ")";
    }
    case foNot: {
      const TFilter* first = Subfilters.GetItem(0);
      return " NOT (" + (first ? first->AsText() : AnsiString()) + ")";
    }
    case foEqual:
      return " " + Attribute + "=\"" + Value + "\"";
    case foLike:
      return " " + Attribute + " LIKE \"" + Value + "\"";
    case foLessOrEqual:
    case foGreaterOrEqual:
      return " " + Attribute + ComparisonText(Operator) + "\"" + Value + "\" ";
    default:
      return {};
  }
}

/*
 * Turns a rep and its render list into plain text, so that two layouts can be compared as strings.
 * DumpRep joins the class from ClassOf, the record from RecordOf, the page and the rectangle into
 * one line, then appends the lines of DumpRenderList. Lengths go through DumpMillimetres and texts
 * through DumpQuoted, which keeps the texts in ASCII. Records are named by position in the lists
 * of the global FamTree, so reordering those lists changes the dump.
 */
#include "chart/RepDump.h"

#include "chart/GraphRep.h"
#include "chart/RenderContent.h"

#include <charconv>
#include <cmath>

std::string DumpMillimetres(double value) {
  // NaN compares false with zero both ways, so it falls through to the last choice.
  if (!std::isfinite(value)) return value > 0 ? "inf" : value < 0 ? "-inf" : "nan";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  std::string text(buffer, result.ptr);
  // A tiny negative such as -0.0004 rounds to "-0.000"; without its sign it matches a true zero in
  // a comparison.
  if (text == "-0.000") text = "0.000";
  return text;
}

std::string DumpQuoted(AnsiView text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    const unsigned char byte = AnsiByte(c);
    // The backslash is escaped too, so a backslash in the output always starts an escape: byte E4
    // becomes \xE4 and a quote becomes \x22.
    if (byte > 127 || byte < 32 || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

namespace {

template <class List, class T>
int PositionIn(const List& list, const T* record) {
  return record ? list.IndexOf(record) : -1;
}

// "none" means that the rep has no record; position -1 means that it has one which could not be
// looked up, for example because FamTree is null.
std::string RecordOf(const TRep& rep) {
  const TFamTree* tree = FamTree;
  auto numbered = [](const char* kind, int position) { return std::string(kind) + " " + std::to_string(position); };
  if (auto* person = dynamic_cast<const TIndiRep*>(&rep)) {
    if (!person->Individual()) return "individual none";
    return numbered("individual", tree ? PositionIn(tree->individuals, person->Individual()) : -1);
  }
  if (auto* family = dynamic_cast<const TFamRep*>(&rep)) {
    if (!family->Family()) return "family none";
    return numbered("family", tree ? PositionIn(tree->families, family->Family()) : -1);
  }
  if (auto* event = dynamic_cast<const TEventRep*>(&rep)) {
    if (!event->Event()) return "event none";
    // An event is counted within its owner's own list, not across the tree. The individual is
    // asked before the family, and without either the position is -1.
    const TEvents* events = event->OwnerIndividual() ? &event->OwnerIndividual()->events
                            : event->OwnerFamily()   ? &event->OwnerFamily()->events
                                                     : nullptr;
    return numbered("event", events ? events->IndexOf(event->Event()) : -1);
  }
  if (auto* source = dynamic_cast<const TSourceRep*>(&rep)) {
    if (!source->Source()) return "source none";
    return numbered("source", tree ? PositionIn(tree->sources, source->Source()) : -1);
  }
  if (auto* place = dynamic_cast<const TLocationRep*>(&rep)) {
    // The name is written even without a place record, giving for example: place "Paris" none.
    std::string text = "place " + DumpQuoted(place->PlaceName());
    if (!place->Place()) return text + " none";
    return text + " " + std::to_string(tree ? PositionIn(tree->places, place->Place()) : -1);
  }
  if (auto* task = dynamic_cast<const TTaskRep*>(&rep)) {
    if (!task->Task()) return "task none";
    return numbered("task", tree ? PositionIn(tree->tasks, task->Task()) : -1);
  }
  return "record none";
}

// The casts also match derived classes, so the first match wins. The order is that of RecordOf,
// which keeps class and record kind in step.
const char* ClassOf(const TRep& rep) {
  if (dynamic_cast<const TIndiRep*>(&rep)) return "TIndiRep";
  if (dynamic_cast<const TFamRep*>(&rep)) return "TFamRep";
  if (dynamic_cast<const TEventRep*>(&rep)) return "TEventRep";
  if (dynamic_cast<const TSourceRep*>(&rep)) return "TSourceRep";
  if (dynamic_cast<const TLocationRep*>(&rep)) return "TLocationRep";
  if (dynamic_cast<const TTaskRep*>(&rep)) return "TTaskRep";
  return "TRep";
}

}  // namespace

std::string DumpRenderList(const TRenderList& list) {
  std::string out;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const TRenderListEntry& run = *list.GetItem(i);
    out += "run " + std::to_string(i) + " " + DumpQuoted(run.text);
    out += " face " + DumpQuoted(run.fontFace) + " size " + std::to_string(run.size) + " style " + std::to_string(run.style);
    out += " color " + ColorToRRGGBB(run.color);
    out += " x " + DumpMillimetres(run.x) + " y " + DumpMillimetres(run.y) + " w " + DumpMillimetres(run.width) + " h " +
           DumpMillimetres(run.height);
    out += " ascent " + DumpMillimetres(run.ascent) + " shift " + DumpMillimetres(run.baselineShift);
    out += " blank " + DumpMillimetres(run.blankWidth);
    out += " prefix " + DumpMillimetres(run.prefixWidth) + " suffix " + DumpMillimetres(run.suffixWidth);
    out += " callname " + std::to_string(run.callNameStart) + "-" + std::to_string(run.callNameEnd);
    // The std::string is needed here: two plain character pointers cannot be joined with +.
    out += std::string(" starts ") + (run.startsLine ? "1" : "0") + " picture " + (run.picture ? "1" : "0");
    out += " line " + std::to_string(run.contentLine) + "\n";
  }
  return out;
}

std::string DumpRep(const TRep& rep) {
  std::string out = ClassOf(rep);
  out += " " + RecordOf(rep) + " page " + std::to_string(rep.page);
  out += " rect " + DumpMillimetres(rep.left) + " " + DumpMillimetres(rep.top) + " " + DumpMillimetres(rep.width) + " " +
         DumpMillimetres(rep.height) + "\n";
  if (rep.RenderList()) out += DumpRenderList(*rep.RenderList());
  return out;
}

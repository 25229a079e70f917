/*
 * Writes a laid-out chart page as plain text, so that two layouts can be compared line by line.
 * DumpGraphOutput walks the prepared pages and DumpGraphOutputPage picks the tree or the list form
 * by the dynamic type of the output. Both forms work in two passes: the first gives the reps a
 * place label, the second writes them and names their relatives and connector ends by those
 * labels. Pointers serve as lookup keys and are not printed, so the text does not depend on where
 * objects lie in memory.
 */
#include "chart/OutputDump.h"

#include "chart/GraphList.h"
#include "chart/GraphTree.h"
#include "chart/RepDump.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

namespace {

// The label is the generation, a colon and the zero-based position in the row: the third person of
// generation 2 is "2:2". Lowest generations may be negative, which gives labels such as "-1:0".
std::string Place(std::int32_t generation, std::size_t index) {
  return std::to_string(generation) + ":" + std::to_string(index);
}

std::string DumpTreePage(TGraphTree& tree, std::int32_t page) {
  std::string out = "caption " + DumpQuoted(tree.Caption(page)) + "\n";
  out += "page " + std::to_string(page) + " of " + std::to_string(tree.pageCount) + " size " +
                    DumpMillimetres(tree.chartWidth) + " x " + DumpMillimetres(tree.chartHeight) + " generations " +
                    std::to_string(tree.LowestGeneration()) + ".." + std::to_string(tree.HighestGeneration()) +
                    " passes " + std::to_string(tree.BalancingPasses()) + "\n";
  for (auto [name, rep] : {std::pair<const char*, TRep*>{"header", tree.HeaderRep()},
                           {"footer", tree.FooterRep()},
                           {"background", tree.BackgroundRep()}}) {
    // A page part that the tree does not have is left out altogether, without an empty heading.
    if (!rep) continue;
    out += std::string(name) + "\n" + DumpRep(*rep);
  }
  // The labels for all generations are collected before any row is written, because a partnership
  // or connector can point to a rep whose row comes later. The word "person" or "partnership" is
  // part of the label, since both rows count from 0 and "0:0" alone would be ambiguous.
  std::unordered_map<const TRep*, std::string> places;
  for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g) {
    const TRepList& persons = tree.PersonRow(g);
    for (std::size_t i = 0; i < persons.size(); ++i) places[persons[i]] = "person " + Place(g, i);
    const TRepList& partnerships = tree.PartnershipRow(g);
    for (std::size_t i = 0; i < partnerships.size(); ++i) places[partnerships[i]] = "partnership " + Place(g, i);
  }
  auto placeOf = [&](const TRep* rep) {
    // A null pointer is not a key of the map, so it comes out as "none", just like a rep that
    // stands in neither kind of row.
    auto it = places.find(rep);
    return it == places.end() ? std::string("none") : it->second;
  };
  for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g) {
    out += "generation " + std::to_string(g) + "\n";
    const TRepList& persons = tree.PersonRow(g);
    for (std::size_t i = 0; i < persons.size(); ++i) {
      const TRep* rep = persons[i];
      // A person rep with page -1 passes on whichever page is asked for. The index i still counts
      // the skipped reps, so a label means the same rep in the dump of each page.
      if (rep->page != page && rep->page != -1) continue;
      // The person row can hold subheaders beside persons, so the kind is tested at run time. A
      // rep of another kind gets no line of its own here, just the general DumpRep text.
      if (auto* person = dynamic_cast<const TIndiRep*>(rep)) {
        out += "person " + Place(g, i) + " generation " + std::to_string(person->generation) + " kekule " +
               std::to_string(person->kekuleNumber) + DumpQuoted(person->kekuleSuffix) + " numbering " +
               DumpQuoted(person->numbering) + "\n";
      } else if (auto* header = dynamic_cast<const TSubHeaderRep*>(rep)) {
        out += "subheader " + Place(g, i) + " title " + DumpQuoted(header->title) + " number " +
               DumpQuoted(header->numberText) + " value " + std::to_string(header->value) + "\n";
      }
      out += DumpRep(*rep);
    }
    const TRepList& partnerships = tree.PartnershipRow(g);
    for (std::size_t i = 0; i < partnerships.size(); ++i) {
      // The cast is unchecked: the partnership row must hold nothing but TFamRep objects. The
      // connector row below has the same rule for TConnectorRep.
      const auto* family = static_cast<const TFamRep*>(partnerships[i]);
      out += "partnership " + Place(g, i) + " generation " + std::to_string(family->generation) + " husband " +
             placeOf(family->husbandRep) + " wife " + placeOf(family->wifeRep) + "\n";
      out += DumpRep(*family);
    }
    const TRepList& connectors = tree.ConnectorRow(g);
    for (std::size_t i = 0; i < connectors.size(); ++i) {
      const auto* connector = static_cast<const TConnectorRep*>(connectors[i]);
      out += "connector " + Place(g, i) + " type " + std::to_string(connector->connectorType) + " from " +
             placeOf(connector->startRep) + " to " + placeOf(connector->endRep) + " jump " +
             (connector->jump ? "1 " : "0 ") + DumpQuoted(connector->jumpNumber) + " color " +
             ColorToRRGGBB(connector->color) + " lane " + DumpMillimetres(connector->laneY) + " endlane " +
             DumpMillimetres(connector->endLaneY) + " page " + std::to_string(connector->page) + "\n  points";
      for (const TConnectorPoint& point : connector->points) {
        out += " " + DumpMillimetres(point.x) + "," + DumpMillimetres(point.y);
        // The marks follow the coordinates without a blank, so a point with both reads "x,y*1*2".
        if (point.firstMark) out += "*1";
        if (point.secondMark) out += "*2";
      }
      out += "\n";
    }
  }
  return out;
}

// Every rep of the list on that page in list order (page parts included), with its place in
// the list and what the list kinds set; connectors with their ends and points.
std::string DumpListPage(TGraphList& list, std::int32_t page) {
  const TRepList& reps = list.Reps();
  std::string out = "page " + std::to_string(page) + " of " + std::to_string(list.pageCount) + "\n";
  std::unordered_map<const TRep*, std::size_t> index;
  // The whole list is numbered, not just the asked page, so a father on page 1 is still named, say
  // as "#4", by a child on page 3. Should a rep stand in the list twice, the later position wins.
  for (std::size_t i = 0; i < reps.size(); ++i) index[reps[i]] = i;
  auto placeOf = [&](const TRep* rep) {
    auto it = index.find(rep);
    return it == index.end() ? std::string("none") : "#" + std::to_string(it->second);
  };
  for (std::size_t i = 0; i < reps.size(); ++i) {
    const TRep* rep = reps[i];
    // Unlike in the tree form, page -1 has no special meaning here: the page must match exactly.
    if (rep->page != page) continue;
    out += "#" + std::to_string(i);
    if (auto* person = dynamic_cast<const TIndiRep*>(rep)) {
      out += " person generation " + std::to_string(person->generation) + " kekule " +
             std::to_string(person->kekuleNumber) + " numbering " + DumpQuoted(person->numbering) + " number " +
             std::to_string(person->individualNumber) + " father " + placeOf(person->fatherRep) + " mother " +
             placeOf(person->motherRep) + " point-to " + placeOf(person->pointTo) + " partnership " +
             placeOf(person->partnership) + "\n";
    } else if (auto* family = dynamic_cast<const TFamRep*>(rep)) {
      out += " partnership number " + std::to_string(family->familyNumber) + " partner " +
             std::to_string(family->partnerNumber) + " husband " + placeOf(family->husbandRep) + " wife " +
             placeOf(family->wifeRep) + "\n";
    } else if (auto* header = dynamic_cast<const TSubHeaderRep*>(rep)) {
      out += " subheader title " + DumpQuoted(header->title) + " number " + DumpQuoted(header->numberText) + " value " +
             std::to_string(header->value) + "\n";
    } else if (auto* connector = dynamic_cast<const TConnectorRep*>(rep)) {
      out += " connector type " + std::to_string(connector->connectorType) + " from " + placeOf(connector->startRep) +
             " to " + placeOf(connector->endRep) + " jump " + (connector->jump ? "1" : "0") + "\n  points";
      for (const TConnectorPoint& point : connector->points) out += " " + DumpMillimetres(point.x) + "," + DumpMillimetres(point.y);
      out += "\n";
      // A connector is complete with its ends and points, so the general DumpRep text at the end
      // of the loop is passed over.
      continue;
    } else {
      // Other kinds, such as page parts, show their number alone on the line before their DumpRep
      // text.
      out += "\n";
    }
    out += DumpRep(*rep);
  }
  return out;
}

}  // namespace

std::string DumpGraphOutputPage(TGraphOutput& output, std::int32_t page) {
  if (auto* tree = dynamic_cast<TGraphTree*>(&output)) return DumpTreePage(*tree, page);
  if (auto* list = dynamic_cast<TGraphList*>(&output)) return DumpListPage(*list, page);
  // An output that is neither a tree nor a list still yields a line naming the page, so the dump
  // does not come out empty.
  return "page " + std::to_string(page) + ": no dump for this kind of output\n";
}

std::string DumpGraphOutput(TGraphOutput& output) {
  std::string out;
  // Pages count from 1 up to and including pagesPrepared; with nothing prepared the result is an
  // empty string.
  for (std::int32_t page = 1; page <= output.pagesPrepared; ++page) out += DumpGraphOutputPage(output, page);
  return out;
}

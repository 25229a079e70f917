// Drawing a tree on the canvas and the chart window's questions: the box under a point, the
// boxes and fonts in a rectangle, the contents in use and the individuals shown.
#include "chart/GraphTree.h"

#include "chart/RenderCanvas.h"
#include "chart/RenderContent.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The box meets the visible rectangle (edges touching count).
bool MeetsVisible(const TRep& rep, const RectMm& visible) {
  // A box is rejected when it lies wholly beyond one side of the rectangle. With left 10, width 20
  // and a visible left of 30, the test 30 < 30 fails and the box still counts as visible.
  return !(rep.left > visible.right || rep.left + rep.width < visible.left || rep.top > visible.bottom ||
           rep.top + rep.height < visible.top);
}

}  // namespace

// Paints from back to front: background, header and footer, then connectors, then boxes, so what
// is drawn later covers what lies beneath it. Changing the order of the loops changes what hides
// what.
void TGraphTree::DoRender(RenderFlags flags, double zoom) {
  DoPreparePage(currentPage);
  if (!canvas || !Layout()) return;
  TDrawPlacement placement;
  placement.xOffset = offsetX;
  placement.yOffset = offsetY;
  placement.zoom = zoom;
  placement.xScale = xScale;
  placement.yScale = yScale;

  const TDrawRepOptions pageParts = DrawRepOptionsFor(flags, true);
  // The background comes first in this list because header and footer must lie over it; RepAt asks
  // the same parts with the background last.
  for (TOutputRep* part : {background_.get(), header_.get(), footer_.get()})
    if (part && part->contents) DrawRep(*part->contents, *canvas, part, placement, pageParts);
  // The boxes' name tabs stay off the page title and the footer, and off each other.
  std::vector<CanvasRect> takenCaptionPlaces;
  for (TOutputRep* part : {header_.get(), footer_.get()}) {
    if (!part || !part->contents || part->height <= 0) continue;
    // Layout positions become canvas positions as offset + zoom * scale * position: offset 10,
    // zoom 2, scale 3 and left 5 give 40. A part without height or contents reserves no place.
    const double left = placement.xOffset + zoom * xScale * part->left;
    const double top = placement.yOffset + zoom * yScale * part->top;
    if (!PixelInRange(left) || !PixelInRange(top)) continue;
    takenCaptionPlaces.push_back({ToPixel(left), ToPixel(top),
                                  ToPixel(left + zoom * xScale * part->width),
                                  ToPixel(top + zoom * yScale * part->height)});
  }

  // The layout's connector settings serve connectors that have none of their own. The marker flags
  // come from the layout in both cases.
  const TRenderConnector& settings = Layout()->connector;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (TRep* rep : ConnectorRow(g))
      if (rep->page == currentPage)
        if (auto* connector = dynamic_cast<TConnectorRep*>(rep))
          DrawConnector(connector->Settings() ? *connector->Settings() : settings, *canvas, *connector, placement,
                        flags.handTool, settings.markerFlags);

  TDrawRepOptions boxes = DrawRepOptionsFor(flags, false);
  // The boxes share this one list by pointer, so it has to stay alive until the last box is drawn.
  boxes.takenCaptionPlaces = &takenCaptionPlaces;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (const TRepList* row : {&PersonRow(g), &PartnershipRow(g)})
      for (TRep* rep : *row)
        if (rep->contents && MeetsVisible(*rep, visible)) DrawRep(*rep->contents, *canvas, rep, placement, boxes);
}

// The first hit wins, so the order decides between overlapping items: lower generations first, and
// within one generation persons, partnerships, then connectors. The background is asked last, as
// it would otherwise hide header and footer from the search. The result still belongs to the tree;
// null means nothing was hit.
TRep* TGraphTree::RepAt(std::int32_t page, double x, double y) {
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (const TRepList* row : {&PersonRow(g), &PartnershipRow(g), &ConnectorRow(g)})
      for (TRep* rep : *row)
        if (rep->HitTest(page, x, y)) return rep;
  for (TOutputRep* part : {header_.get(), footer_.get(), background_.get()})
    if (part && part->HitTest(page, x, y)) return part;
  return nullptr;
}

TRepsInRect TGraphTree::RepsIn(std::int32_t page, double left, double top, double width, double height) {
  TRepsInRect result;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (const TRepList* row : {&PersonRow(g), &PartnershipRow(g), &ConnectorRow(g)})
      for (TRep* rep : *row) AddRepInRect(rep, page, result, left, top, width, height);
  for (TOutputRep* part : {header_.get(), footer_.get(), background_.get()})
    AddRepInRect(part, page, result, left, top, width, height);
  return result;
}

// The entries are pointers into the layout and the boxes, not copies, so they are valid only as
// long as those are. Without a layout the list is empty.
std::vector<TUsedContent> TGraphTree::UsedContentsList() {
  std::vector<TUsedContent> used;
  TRenderSettings* layout = Layout();
  if (!layout) return used;
  for (std::size_t kind : {TRenderSettings::KindHeader, TRenderSettings::KindFooter, TRenderSettings::KindBackground,
                           TRenderSettings::KindIndi, TRenderSettings::KindPartnership})
    used.emplace_back(&layout->Contents(kind));
  used.emplace_back(&layout->connector);
  // Seeding the set with the layout's own contents keeps ordinary person boxes from listing them
  // again. The connector entry holds another type and is passed over. Three persons sharing one
  // special contents add one entry.
  std::unordered_set<const TRenderContents*> seen;
  for (const TUsedContent& entry : used)
    if (auto* const* contents = std::get_if<TRenderContents*>(&entry)) seen.insert(*contents);
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (TRep* rep : PersonRow(g))
      if (rep->contents && seen.insert(rep->contents).second) used.emplace_back(rep->contents);
  return used;
}

// Someone who appears in several boxes is added once, at the first appearance from the lowest
// generation up. Boxes without an individual are skipped.
std::unique_ptr<TIndividualRefs> TGraphTree::ShownIndividuals() {
  auto shown = std::make_unique<TIndividualRefs>();
  std::unordered_set<const TIndividual*> seen;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (TRep* rep : PersonRow(g))
      if (auto* person = dynamic_cast<TIndiRep*>(rep))
        if (TIndividual* individual = person->Individual(); individual && seen.insert(individual).second)
          shown->Add(individual);
  return shown;
}

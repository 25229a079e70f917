// Tree layout: the rows from top to bottom, the lanes of the connector lines between them,
// the connector points and the page extent.
#include "chart/GraphTree.h"
#include "chart/RenderContent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Gives a tree its vertical layout and derives the connector points and chart size from it.
// ArrangeRows goes down from the highest generation, and a running y carries the height used so
// far through persons, upper lanes, partnership boxes and lower lanes. For each band a TLineRouter
// groups connectors into blocks and gives blocks that overlap sideways different lanes; the lane
// heights are then copied into the connectors. Points are computed next, then jump marks are moved
// off foreign lines, and the extents come last because they shift finished points. Horizontal box
// positions must already be set.
constexpr double LanePitch = 3.0;
// A connector with no other box in its band still needs some width to be kept clear of its
// neighbours: a key box centred at 100 reserves 85 to 115.
constexpr float StubHalfWidth = 15.0f;

float CentreSingle(const TRep& rep) { return static_cast<float>(rep.left + rep.width / 2); }

void Cover(TRouterblock& block, float from, float to) {
  block.from = std::min(block.from, from);
  block.to = std::max(block.to, to);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TLineRouter

void TLineRouter::AddConnector(TConnectorRep* connector, TRep* keyRep, TRep* otherRep, bool ownLane) {
  // Connectors with the same key box share a block and so one lane, whose span grows with every
  // box added: a key at 40 to 80 with another box at 10 to 30 gives 10 to 80. With ownLane the map
  // is neither searched nor filled, so no later connector can join that block.
  const float keyFrom = static_cast<float>(keyRep->left);
  const float keyTo = static_cast<float>(keyRep->left + keyRep->width);
  auto found = ownLane ? byKey_.end() : byKey_.find(keyRep);
  TRouterblock* block = nullptr;
  if (found != byKey_.end()) {
    block = found->second;
    Cover(*block, keyFrom, keyTo);
    if (otherRep) {
      Cover(*block, static_cast<float>(otherRep->left), static_cast<float>(otherRep->left + otherRep->width));
      block->otherReps.push_back(otherRep);
    } else {
      const float centre = CentreSingle(*keyRep);
      Cover(*block, centre - StubHalfWidth, centre + StubHalfWidth);
    }
  } else {
    auto made = std::make_unique<TRouterblock>();
    block = made.get();
    block->keyRep = keyRep;
    block->from = keyFrom;
    block->to = keyTo;
    if (otherRep) {
      Cover(*block, static_cast<float>(otherRep->left), static_cast<float>(otherRep->left + otherRep->width));
      block->otherReps.push_back(otherRep);
    } else {
      const float centre = CentreSingle(*keyRep);
      // In a new block the stub replaces the key box's width instead of extending it: a box from
      // 70 to 130 reserves just 85 to 115.
      block->from = centre - StubHalfWidth;
      block->to = centre + StubHalfWidth;
    }
    // The list owns the block; the map and the connectors hold plain pointers to it, which are
    // good only as long as the router keeps the block.
    blocks_.push_back(std::move(made));
    if (!ownLane) byKey_[keyRep] = block;
  }
  block->connectors.push_back(connector);
  connector->routerBlock = block;
}

// Joins a later block q into an earlier block p when a box of p's list is matched in q, so that
// both run in one lane. It has to run before AssignLanes, which numbers the blocks as they then
// stand.
void TLineRouter::MergeBlocks() {
  for (std::size_t pi = 0; pi + 1 < blocks_.size(); ++pi) {
    TRouterblock& p = *blocks_[pi];
    for (std::size_t qi = pi + 1; qi < blocks_.size();) {
      TRouterblock& q = *blocks_[qi];
      TRep* match = nullptr;
      auto matches = [&](TRep* rep) {
        for (std::size_t j = 0; j + 1 < q.otherReps.size(); ++j)
          if (q.otherReps[j] == rep) return true;
        return false;
      };
      // After the first merge p is tied to that one common box. Another block must match the same
      // box to join, so p does not grow along a chain of different shared boxes.
      if (p.commonRep) {
        if (matches(p.commonRep)) match = p.commonRep;
      } else {
        for (TRep* rep : p.otherReps)
          if (matches(rep)) {
            match = rep;
            break;
          }
      }
      if (!match) {
        ++qi;
        continue;
      }
      Cover(p, q.from, q.to);
      p.commonRep = match;
      p.otherReps.insert(p.otherReps.end(), q.otherReps.begin(), q.otherReps.end());
      // Connectors and map entry must let go of q before the erase below destroys it; otherwise
      // they would keep pointers to freed memory.
      for (TConnectorRep* connector : q.connectors) {
        connector->routerBlock = &p;
        p.connectors.push_back(connector);
      }
      if (byKey_[q.keyRep] == &q) byKey_.erase(q.keyRep);
      // The next block moves into position qi, so the index is not advanced here.
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(qi));
    }
  }
}

// Direction 0 numbers the lanes 1 to n in the order they are filled. Direction 1 counts down from
// -1 and renumbers at the end to 0 to n - 1, with the first lane filled getting the highest
// number. No blocks leave the counter at 0, which callers have to allow for.
void TLineRouter::AssignLanes(std::uint8_t direction) {
  counter_ = 0;
  if (blocks_.empty()) return;
  for (auto& block : blocks_) block->lane = 0;
  // Counts the boxes of one block whose centres lie in the span of another, that is, the vertical
  // lines that would cross the other's lane if it lay between them and their boxes.
  auto within = [](const TRouterblock& of, const TRouterblock& span) {
    int count = 0;
    for (const TRep* rep : of.otherReps) {
      const float centre = CentreSingle(*rep);
      if (centre >= span.from && centre <= span.to) ++count;
    }
    return count;
  };
  auto extentPerConnector = [](const TRouterblock& block) {
    const float connectors = static_cast<float>(std::max<std::size_t>(block.connectors.size(), 1));
    return (block.to - block.from) / connectors;
  };
  int postponed = 0;
  // Each round fills one lane with the blocks not deferred. Lane 0 means not yet placed, which is
  // why counting starts at 1 or -1. A block is deferred only in favour of one still standing, so
  // at least one is placed per round and the loop ends.
  do {
    counter_ += direction == 0 ? 1 : -1;
    for (auto& block : blocks_) block->deferred = false;
    for (std::size_t qi = 0; qi + 1 < blocks_.size(); ++qi) {
      TRouterblock& q = *blocks_[qi];
      for (std::size_t si = qi + 1; si < blocks_.size(); ++si) {
        if (q.lane != 0 || q.deferred) break;
        TRouterblock& s = *blocks_[si];
        // Spans that merely touch do not conflict: 10 to 40 and 40 to 70 can share a lane.
        if (s.lane != 0 || s.deferred || s.to <= q.from) continue;
        if (s.from < q.to) {
          // The block with more lines at risk goes first, into the lane nearer its boxes. If q
          // spans 20 to 60 with centres 30 and 50, and s spans 40 to 100 with centres 70 and 90, j
          // is 1 and k is 0, so s waits. On equal counts the block with the larger extent per
          // connector waits, and on a full tie q does.
          const int j = within(q, s);
          const int k = within(s, q);
          if (k < j) s.deferred = true;
          else if (j < k) q.deferred = true;
          else if (extentPerConnector(s) > extentPerConnector(q)) s.deferred = true;
          else q.deferred = true;
        }
      }
    }
    postponed = 0;
    for (auto& block : blocks_) {
      if (block->lane != 0) continue;
      if (block->deferred) {
        block->deferred = false;
        ++postponed;
      } else {
        block->lane = counter_;
      }
    }
  } while (postponed > 0);
  // With three lanes, -1, -2 and -3 become 2, 1 and 0.
  if (direction == 1) {
    counter_ = -counter_;
    for (auto& block : blocks_) block->lane += counter_;
  }
}

// ---------------------------------------------------------------------------------------
// Rows and lanes

void TGraphTree::ArrangeRows() {
  const TRenderSettings* layout = Layout();
  if (!layout) return;
  const TRenderFrame* backgroundFrame =
      layout->Contents(TRenderSettings::KindBackground).FrameForRep(background_.get());
  double y = (backgroundFrame ? backgroundFrame->GetMarginTop(background_.get()) : 0) + layout->pageMarginTop +
             (header_ ? header_->height : 0);

  // The jumps are gathered before any row is placed, since the two ends of a jump can belong to
  // different bands and each band has to look at all of them.
  std::vector<TConnectorRep*> jumps;
  for (std::int32_t k = highestGeneration_; k >= lowestGeneration_; --k)
    for (TRep* rep : ConnectorRow(k))
      if (static_cast<TConnectorRep*>(rep)->jump) jumps.push_back(static_cast<TConnectorRep*>(rep));

  // A jump to a person of the top row (a person who is his own descendant) has no band of
  // lanes above that row: such jumps get a band of their own between the header and the row.
  {
    TLineRouter top(1);
    for (TConnectorRep* connector : jumps) {
      if (connector->connectorType == ConnectorHusband || connector->connectorType == ConnectorWife) continue;
      auto* endPerson = dynamic_cast<TIndiRep*>(connector->endRep);
      if (connector->startRep && endPerson && endPerson->generation == highestGeneration_)
        top.AddConnector(connector, endPerson, nullptr);
    }
    if (top.Count() > 0) {
      top.AssignLanes(1);
      int first = top.Block(0).lane, last = first;
      for (std::size_t b = 0; b < top.Count(); ++b) {
        first = std::min(first, top.Block(b).lane);
        last = std::max(last, top.Block(b).lane);
      }
      // The lanes lie below the header, the first one the lines' top spacing below it.
      const double o = y + layout->spacingLinesTop;
      for (std::size_t b = 0; b < top.Count(); ++b) {
        TRouterblock& block = top.Block(b);
        for (TConnectorRep* connector : block.connectors) {
          // Lanes are taken relative to the smallest one, so the topmost lies exactly at o and the
          // next ones 3 and 6 below it.
          connector->endLaneY = o + (block.lane - first) * LanePitch;
          // The blocks are freed when top leaves this scope, so no connector may keep its pointer.
          connector->routerBlock = nullptr;
        }
      }
      y = o + (last - first) * LanePitch + layout->spacingLinesBottom;
    }
  }

  for (std::int32_t i = highestGeneration_; i >= lowestGeneration_; --i) {
    double c = y;
    for (TRep* rep : PersonRow(i)) {
      rep->top = y;
      c = std::max(c, rep->top + rep->height);
    }
    // The upper band joins persons to the partnership boxes below them and the lower band joins
    // partnerships to children, so the key is the partnership in both: the end of a husband or
    // wife line, the start of the others.
    TLineRouter upper(0), lower(1);
    for (TRep* rep : ConnectorRow(i)) {
      auto* connector = static_cast<TConnectorRep*>(rep);
      connector->routerBlock = nullptr;
      if (connector->jump || !connector->startRep || !connector->endRep) continue;
      if (connector->connectorType == ConnectorHusband || connector->connectorType == ConnectorWife)
        upper.AddConnector(connector, connector->endRep, connector->startRep);
      else
        lower.AddConnector(connector, connector->startRep, connector->endRep);
    }
    for (TConnectorRep* connector : jumps) {
      connector->routerBlock = nullptr;
      TRep* start = connector->startRep;
      TRep* end = connector->endRep;
      if (!start || !end) continue;
      // Each jump has a lane of its own: its mark stays clear of the other lines of the band.
      if (connector->connectorType == ConnectorHusband || connector->connectorType == ConnectorWife) {
        if (RepGeneration(start) == i) upper.AddConnector(connector, start, nullptr, true);
        else if (RepGeneration(end) == i) upper.AddConnector(connector, end, nullptr, true);
      } else {
        // A child's jump enters the band below its start and the band above its end. From row 3 to
        // a person in generation 0, that is the lower band of row 3, which sets laneY, and that of
        // row 1, which sets endLaneY. An end in the top row matches no row here and was handled
        // above.
        if (RepGeneration(start) == i) lower.AddConnector(connector, start, nullptr, true);
        else if (RepGeneration(end) + 1 == i) lower.AddConnector(connector, end, nullptr, true);
      }
    }
    upper.MergeBlocks();
    upper.AssignLanes(0);
    const double e = c + layout->spacingPartnershipTop;
    for (std::size_t b = 0; b < upper.Count(); ++b) {
      TRouterblock& block = upper.Block(b);
      // Upper lanes count from 1, so lane 1 lies at e and lane 3 at e + 6.
      const double laneY = e + (block.lane - 1) * LanePitch;
      for (TConnectorRep* connector : block.connectors) {
        auto* endFamily = dynamic_cast<TFamRep*>(connector->endRep);
        if (connector->jump && endFamily && endFamily->generation == i) connector->endLaneY = laneY;
        else connector->laneY = laneY;
        connector->routerBlock = nullptr;  // the block goes with the router
      }
    }
    // The height of the last upper lane; with no lanes the counter is 0 and the maximum keeps g at
    // e instead of one pitch above it.
    double g = e + std::max(0, upper.Counter() - 1) * LanePitch;
    // Every partnership box of the row stands at one height below the upper band.
    const double partnershipTop = g + layout->spacingPartnershipBottom;
    for (TRep* rep : PartnershipRow(i)) {
      rep->top = partnershipTop;
      g = std::max(g, rep->top + rep->height + layout->spacingLinesTop);
    }
    lower.AssignLanes(1);
    const double o = g + layout->spacingLinesTop;
    for (std::size_t b = 0; b < lower.Count(); ++b) {
      TRouterblock& block = lower.Block(b);
      const double laneY = o + (block.lane - 1) * LanePitch;
      for (TConnectorRep* connector : block.connectors) {
        auto* endPerson = dynamic_cast<TIndiRep*>(connector->endRep);
        if (connector->jump && endPerson && endPerson->generation == i - 1) connector->endLaneY = laneY;
        else connector->laneY = laneY;
        connector->routerBlock = nullptr;
      }
    }
    // This becomes the top of the next row, so whatever makes this generation taller pushes all
    // lower ones down. The maximum again covers a band without lanes.
    y = o + std::max(0, lower.Counter() - 1) * LanePitch + layout->spacingLinesBottom;
    // Integer division: four rows report 92, 95, 97 and 100.
    ReportProgress(90 + 10 * (highestGeneration_ - i + 1) / std::max(highestGeneration_ - lowestGeneration_ + 1, 1));
  }
  // The points depend on the box tops and lane heights set above, and the extents must follow them
  // because a wide header or footer shifts the points as well.
  ComputeConnectorPoints();
  ComputeExtents();
}

namespace {

// Where a line from a single parent to a child leaves the parent's box: the point of its
// bottom edge nearest the centre that lies clear of the partnership boxes below it (with
// 1 mm to spare), so that the line does not read as part of another couple's line; the centre
// when no box is below it or no point is clear.
double SingleParentExit(const TRep& parent, const TRepList& partnerships) {
  constexpr double clearance = 1.0;
  const double from = parent.left, to = parent.left + parent.width, centre = parent.left + parent.width / 2;
  std::vector<std::pair<double, double>> blocked;
  for (const TRep* box : partnerships)
    if (box->left - clearance < to && box->left + box->width + clearance > from)
      blocked.emplace_back(box->left - clearance, box->left + box->width + clearance);
  // The limits of a blocked stretch count as clear, which is what allows them to serve as
  // candidates below.
  auto clear = [&](double x) {
    for (const auto& [low, high] : blocked)
      if (x > low && x < high) return false;
    return x >= from && x <= to;
  };
  if (clear(centre)) return centre;
  double best = centre, bestDistance = std::numeric_limits<double>::infinity();
  // For a parent from 0 to 60 and a box from 20 to 50, the blocked stretch is 19 to 51. The centre
  // 30 is blocked, 19 is 11 away and 51 is 21 away, so the line leaves at 19.
  for (const auto& [low, high] : blocked)
    for (double x : {low, high})
      if (clear(x) && std::abs(x - centre) < bestDistance) {
        best = x;
        bestDistance = std::abs(x - centre);
      }
  return best;
}

}  // namespace

void TGraphTree::ComputeConnectorPoints() {
  if (!Layout()) return;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (TRep* rep : ConnectorRow(g)) {
      auto* connector = static_cast<TConnectorRep*>(rep);
      const bool singleParent = connector->connectorType == ConnectorFather || connector->connectorType == ConnectorMother;
      if (singleParent && !connector->jump && connector->startRep &&
          connector->startAttachment == AttachBottomCentre) {
        const TRep& parent = *connector->startRep;
        // The offset is relative to the parent's centre, so an exit at 19 under a centre of 30
        // gives -11. It is set before the points are computed. The call below needs its leading
        // colons to reach the free function instead of this method.
        connector->startOffsetX =
            SingleParentExit(parent, PartnershipRow(RepGeneration(&parent))) - (parent.left + parent.width / 2);
      }
      ::ComputeConnectorPoints(Layout()->connector, *connector);
    }
  // This needs the points of every connector, so it cannot move into the loop.
  ClearJumpMarks();
}

namespace {

double DistanceToSegment(const TConnectorPoint& p, const TConnectorPoint& a, const TConnectorPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  // The projection is clamped to the segment: for a line from (0, 0) to (10, 0), the point (14, 3)
  // is measured to the end and gives 5, not 3. A segment of zero length is treated as its first
  // point.
  const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

// A jump mark reached along its lane that lies on another connector's line (where the lane
// crosses a line that drops to a child) slides along the lane until its circle is clear.
void TGraphTree::ClearJumpMarks() {
  constexpr double markRadius = 2.0;
  std::vector<TConnectorRep*> connectors;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (TRep* rep : ConnectorRow(g)) connectors.push_back(static_cast<TConnectorRep*>(rep));
  // Whether a mark there keeps clear of the drawn lines of the other connectors (a jump
  // connector draws nothing between its two marks).
  auto clear = [&](const TConnectorRep& own, const TConnectorPoint& mark) {
    for (const TConnectorRep* other : connectors) {
      if (other == &own) continue;
      const TConnectorPointList& points = other->points;
      bool between = false;
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // The undrawn stretch starts at the first mark and ends at the second, so the segment
        // leaving the second mark is tested again.
        if (points[i].firstMark) between = true;
        if (points[i].secondMark) between = false;
        if (between) continue;
        if (DistanceToSegment(mark, points[i], points[i + 1]) < markRadius) return false;
      }
    }
    return true;
  };
  for (TConnectorRep* connector : connectors) {
    if (!connector->jump) continue;
    TConnectorPointList& points = connector->points;
    for (std::size_t i = 1; i < points.size(); ++i) {
      TConnectorPoint& mark = points[i];
      if (!mark.firstMark) continue;
      const TConnectorPoint& corner = points[i - 1];
      // Sliding makes sense only on a horizontal run of some length, as its direction comes from
      // the corner before the mark. A mark that is already clear stays put.
      if (corner.y != mark.y || corner.x == mark.x || clear(*connector, mark)) break;
      const double direction = mark.x > corner.x ? 1.0 : -1.0;
      const double usual = std::abs(mark.x - corner.x);
      // The offsets are tried in this order and the first clear one wins. With the corner at 50
      // and the mark at 60, the tries are 56, 64, 54, 68 and so on; a place less than 3 from the
      // corner is passed over. If none is clear, the mark stays where it was.
      for (double step : {-4.0, 4.0, -6.0, 8.0, 12.0, 16.0, 20.0}) {
        TConnectorPoint moved = mark;
        moved.x = corner.x + direction * (usual + step);
        if (usual + step < markRadius + 1 || !clear(*connector, moved)) continue;
        mark.x = moved.x;
        break;
      }
      break;
    }
  }
}

void TGraphTree::ComputeExtents() {
  TRenderSettings* layout = Layout();
  if (!layout || !header_ || !footer_ || !background_) return;
  const TRenderFrame* frame = layout->Contents(TRenderSettings::KindBackground).FrameForRep(background_.get());
  const double marginRight = frame ? frame->GetMarginRight(background_.get()) : 0;
  const double marginBottom = frame ? frame->GetMarginBottom(background_.get()) : 0;

  float w = 0;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    const TRepList& persons = PersonRow(g);
    // Only the last person is measured, which relies on the row being ordered from left to right;
    // partnership boxes are all compared.
    if (!persons.empty())
      w = std::max(w, static_cast<float>(persons.back()->left + persons.back()->width + marginRight));
    for (TRep* rep : PartnershipRow(g)) w = std::max(w, static_cast<float>(rep->left + rep->width + marginRight));
  }
  float h = 0;
  // Only the lowest generation counts for the height, since the rows are stacked downward.
  for (TRep* rep : PersonRow(lowestGeneration_))
    h = std::max(h, static_cast<float>(rep->top + rep->height + marginBottom));
  for (TRep* rep : PartnershipRow(lowestGeneration_))
    h = std::max(h, static_cast<float>(rep->top + rep->height + layout->spacingPartnershipBottom + marginBottom));

  double width = w;
  const double marginLeft = layout->pageMarginLeft;
  const double headerWidth = header_->width + marginLeft;
  const double footerWidth = footer_->width + marginLeft;
  if (headerWidth > width || footerWidth > width) {
    // The shift adds up over both tests: a tree 200 wide under a header of 260 moves 30, and a
    // footer of 300 adds 20, which makes 50, half of the whole difference.
    double shift = 0;
    if (headerWidth > width) {
      shift = (headerWidth - width) / 2;
      width = headerWidth;
    }
    if (footerWidth > width) {
      shift += (footerWidth - width) / 2;
      width = footerWidth;
    }
    // The tree stays centred under a wide header or footer.
    for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
      for (const TRepList* row : {&PersonRow(g), &PartnershipRow(g)})
        for (TRep* rep : *row) rep->left += shift;
      for (TRep* rep : ConnectorRow(g)) {
        auto* connector = static_cast<TConnectorRep*>(rep);
        // The points are already computed in page coordinates, so they have to move with the boxes
        // or the lines would part from them.
        for (TConnectorPoint& point : connector->points) point.x += shift;
        if (!connector->points.empty()) connector->left += shift;
      }
    }
  }
  header_->width = footer_->width = background_->width = width - marginLeft;
  background_->height = h - background_->top;
  footer_->top = h;
  // The header and footer have just been given the full width, so their text is wrapped again to
  // what the frame margins leave and then aligned: a width of 200 with margins of 5 and 5 leaves
  // 190.
  for (TOutputRep* part : {header_.get(), footer_.get()}) {
    TRenderList* runs = part->RenderList();
    if (!runs || !part->contents) continue;
    const TRenderFrame* partFrame = part->contents->FrameForRep(part);
    const double available =
        part->width - (partFrame ? partFrame->marginLeft.mm + partFrame->marginRight.mm : 0);
    WrapRenderList(*part->contents, *runs, canvas, xScale, std::numeric_limits<double>::infinity(), available,
                   partFrame ? partFrame->indent : 0.0);
    part->contents->AlignRuns(*runs, part);
  }
  chartHeight = h + footer_->height + layout->pageMarginBottom;
  chartWidth = width + layout->pageMarginRight;
}

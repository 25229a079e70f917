/*
 * Links two boxes of a chart by a connector and works out its course, extent and colour. A new
 * connector enters itself in the connector lists of its person or partnership boxes, which the
 * HasSeveral functions later count. CheckConnector must run before ComputeConnectorPoints, because
 * a connector that jumps between generations is drawn as two marked stubs instead of the
 * configured shape. The lane heights have to be set before then too, for the shapes that use them.
 * PointAngle and CornerPoints supply the geometry for bends.
 */
#include "chart/GraphConnector.h"

#include "chart/RenderCanvas.h"
#include "chart/RenderContent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The list is created with the first connector and holds plain pointers, so it does not own the
// connectors. A null rep, or one that is neither person nor partnership, fails both casts and is
// passed over.
void JoinConnectorList(TRep* rep, TConnectorRep* connector) {
  if (auto* person = dynamic_cast<TIndiRep*>(rep)) {
    if (!person->connectorList) person->connectorList = std::make_unique<std::vector<TRep*>>();
    person->connectorList->push_back(connector);
  } else if (auto* family = dynamic_cast<TFamRep*>(rep)) {
    if (!family->connectorList) family->connectorList = std::make_unique<std::vector<TRep*>>();
    family->connectorList->push_back(connector);
  }
}

// Zero for equal coordinates lets CornerPoints leave that axis unchanged.
double Sign(double value) { return value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0; }

// The colour line of a partnership's status.
int StatusLine(const TFamRep* partnership) {
  const TFamily* family = partnership ? partnership->Family() : nullptr;
  // A missing partnership or family counts as status unknown. The cast to int sends values without
  // a case of their own to the default line.
  switch (family ? int(family->status) : int(StatusUnknown)) {
    case StatusMarried: return LineMarried;
    case StatusNotMarried: return LineUnmarried;
    case StatusDivorced: return LineDivorced;
    case StatusUncertain: return LineMarriageUnsecured;
    default: return LineMarriageUnknown;
  }
}

int RelationLine(int relation) {
  if (relation == RelationNatural) return LineChild;
  if (relation == RelationUncertain) return LineChildUnsecured;
  return LineAdopted;
}

}  // namespace

TConnectorRep::TConnectorRep(TRenderConnector* settings, std::uint8_t connectorType_, TRep* startRep_,
                             std::uint8_t startAttachment_, double startOffsetX_, double startOffsetY_, TRep* endRep_,
                             std::uint8_t endAttachment_, double endOffsetX_, double endOffsetY_, IRepOutput* output_,
                             TRepList* ownerList_)
    : TRep(nullptr, output_, ownerList_, 0),
      connectorType(connectorType_),
      startRep(startRep_),
      endRep(endRep_),
      startAttachment(startAttachment_),
      endAttachment(endAttachment_),
      startOffsetX(startOffsetX_),
      startOffsetY(startOffsetY_),
      endOffsetX(endOffsetX_),
      endOffsetY(endOffsetY_),
      settings_(settings) {
  if (startRep) page = startRep->page;
  JoinConnectorList(startRep, this);
  // A connector from a box to itself is entered once, so that counts over the list stay right.
  if (endRep != startRep) JoinConnectorList(endRep, this);
}

// The arguments come end first here and start first in the constructor. Both attachments and both
// reps share a type, so a mix-up would compile without complaint.
std::unique_ptr<TConnectorRep> TConnectorRep::CreateShort(TRenderConnector* settings, std::uint8_t connectorType,
                                                          std::uint8_t endAttachment, TRep* endRep,
                                                          std::uint8_t startAttachment, TRep* startRep,
                                                          IRepOutput* output, TRepList* ownerList) {
  return std::make_unique<TConnectorRep>(settings, connectorType, startRep, startAttachment, 0.0, 0.0, endRep,
                                         endAttachment, 0.0, 0.0, output, ownerList);
}

TConnectorRep::~TConnectorRep() = default;

bool TConnectorRep::HitTest(std::int32_t, double x, double y) const {
  if (!jump) return false;
  // Only the two marks of a jump react, within a square reaching 2 units to each side; the lines
  // between them do not.
  for (const TConnectorPoint& point : points)
    if ((point.firstMark || point.secondMark) && std::abs(point.x - x) <= 2.0 && std::abs(point.y - y) <= 2.0)
      return true;
  return false;
}

bool TConnectorRep::HitFirstMark(double x, double y) const {
  if (!jump) return false;
  for (const TConnectorPoint& point : points)
    if (point.firstMark && std::abs(point.x - x) <= 2.0 && std::abs(point.y - y) <= 2.0) return true;
  return false;
}

// The result is null for a box that no connector has joined yet, as well as for other kinds of
// rep.
std::vector<TRep*>* ConnectorListOf(TRep* rep) {
  if (auto* person = dynamic_cast<TIndiRep*>(rep)) return person->connectorList.get();
  if (auto* family = dynamic_cast<TFamRep*>(rep)) return family->connectorList.get();
  return nullptr;
}

bool HasSeveralChildConnectors(const TIndiRep& rep) {
  if (!rep.connectorList) return false;
  int count = 0;
  for (TRep* item : *rep.connectorList) {
    // The cast needs no check because JoinConnectorList enters nothing but connectors.
    const auto* connector = static_cast<const TConnectorRep*>(item);
    // The range test depends on the child, father and mother types being numbered together.
    // Comparing `endRep` leaves out connectors on which this person is the parent, and the count
    // rises only after both tests pass.
    if (connector->connectorType >= ConnectorChild && connector->connectorType <= ConnectorMother &&
        connector->endRep == &rep && ++count > 1)
      return true;
  }
  return false;
}

bool HasSeveralPartnerConnectors(const TIndiRep& rep) {
  if (!rep.connectorList) return false;
  int count = 0;
  for (TRep* item : *rep.connectorList) {
    const auto* connector = static_cast<const TConnectorRep*>(item);
    if ((connector->connectorType == ConnectorHusband || connector->connectorType == ConnectorWife) && ++count > 1)
      return true;
  }
  return false;
}

std::int32_t RepGeneration(const TRep* rep) {
  if (auto* person = dynamic_cast<const TIndiRep*>(rep)) return person->generation;
  if (auto* family = dynamic_cast<const TFamRep*>(rep)) return family->generation;
  return 0;
}

// Generations grow towards the ancestors: a parent in generation 3 and a child in 2 fit, while a
// parent in 4 makes the connector jump. A partner has to be in the same generation as the
// partnership. The counter belongs to the caller and carries on from one connector to the next, so
// jump numbers do not repeat while it is kept.
void CheckConnector(const TRenderConnector&, TConnectorRep& connector, std::int32_t& jumpCounter) {
  connector.jump = false;
  auto* startPerson = dynamic_cast<TIndiRep*>(connector.startRep);
  auto* endPerson = dynamic_cast<TIndiRep*>(connector.endRep);
  auto* startFamily = dynamic_cast<TFamRep*>(connector.startRep);
  auto* endFamily = dynamic_cast<TFamRep*>(connector.endRep);
  bool jumps = false;
  if (startPerson && endPerson) {
    jumps = startPerson->generation != endPerson->generation + 1;
  } else if (startFamily && endPerson) {
    jumps = startFamily->generation != endPerson->generation + 1;
  } else if (startPerson && endFamily) {
    if (startPerson->generation != endFamily->generation) {
      jumps = true;
    } else {
      // Looks up the opposite partner; a start person who is neither partner of this box leaves it
      // null. The connector is then marked with a fixed text, and the counter does not advance.
      const TIndiRep* other = endFamily->husbandRep == startPerson ? endFamily->wifeRep
                              : endFamily->wifeRep == startPerson  ? endFamily->husbandRep
                                                                   : nullptr;
      if (!other) {
        connector.jumpNumber = "CONNECTION-MISMATCH";
        connector.jump = true;
      }
    }
  }
  if (jumps) {
    connector.jump = true;
    connector.jumpNumber = std::to_string(++jumpCounter);
  }
}

// Codes count in threes from the bottom left: the row is bottom, middle or top and the column
// left, centre or right. For a box at left 100, top 50, 40 wide and 20 high, code 7 is row 2,
// column 1 and gives (120, 50), while code 2 gives (140, 70). A code past the last one gives the
// origin.
TConnectorPoint AttachmentPoint(const TRep& rep, std::uint8_t code) {
  if (code > AttachTopRight) return {};
  const int row = code / 3, column = code % 3;
  TConnectorPoint point;
  point.x = column == 0 ? rep.left : column == 1 ? rep.left + rep.width / 2 : rep.left + rep.width;
  point.y = row == 0 ? rep.top + rep.height : row == 1 ? rep.top + rep.height / 2 : rep.top;
  return point;
}

// Decides whether a line may run through the box unseen. Any doubt counts as drawing: without
// contents or measured runs the answer is false. A picture run, or a run with width and some text,
// prefix or suffix, is enough to make the box visible, as is a frame with a line, picture, shadow
// or fill.
bool PartnershipDrawsNothing(TRep& rep) {
  if (!dynamic_cast<TFamRep*>(&rep) || !rep.contents) return false;
  const TRenderList* runs = rep.RenderList();
  if (!runs) return false;  // not measured: it may show text
  for (std::size_t i = 0; i < runs->Count(); ++i) {
    const TRenderListEntry& run = *runs->GetItem(i);
    if (IsPictureRef(run) || (run.width > 0 && (!run.text.empty() || run.prefixWidth > 0 || run.suffixWidth > 0)))
      return false;
  }
  const TRenderFrame* frame = rep.contents->FrameForRep(&rep);
  return !frame || (!frame->line && !frame->hasPicture && !frame->shadow && !FrameFills(*frame, &rep));
}

void ComputeConnectorPoints(const TRenderConnector& settings, TConnectorRep& connector) {
  // With an end missing, the points and box from an earlier call stay as they are.
  if (!connector.startRep || !connector.endRep) return;
  connector.points.clear();
  TConnectorPoint start = AttachmentPoint(*connector.startRep, connector.startAttachment);
  // The line to the children crosses a partnership box that draws nothing from the top, where
  // the partners' lines end, so that a couple's line is unbroken.
  if (connector.startAttachment <= AttachBottomRight && PartnershipDrawsNothing(*connector.startRep))
    start.y = connector.startRep->top;
  start.x += connector.startOffsetX;
  start.y += connector.startOffsetY;
  TConnectorPoint end = AttachmentPoint(*connector.endRep, connector.endAttachment);
  end.x += connector.endOffsetX;
  end.y += connector.endOffsetY;
  TConnectorPointList& points = connector.points;
  points.push_back(start);
  // A jump overrides the configured shape.
  const int shape = connector.jump ? 0 : settings.shape;
  switch (shape) {
    case 0: {
      const bool partnershipEnd = dynamic_cast<TFamRep*>(connector.endRep) != nullptr;
      points.push_back({start.x, connector.laneY});
      // For a start at (100, 50), a person end at (300, 200) and lanes at 80 and 180, the points
      // are (100, 50), (100, 80), (110, 80) with the first mark, (300, 180) with the second, and
      // (300, 200). With a partnership end the second mark moves to (290, 180) and (300, 180)
      // follows it. When both ends share the same x, the first stub points left.
      points.push_back({end.x > start.x ? start.x + 10 : start.x - 10, connector.laneY, true, false});
      double markX = end.x;
      if (partnershipEnd) markX = start.x <= end.x ? end.x - 10 : end.x + 10;
      points.push_back({markX, connector.endLaneY, false, true});
      if (partnershipEnd) points.push_back({end.x, connector.endLaneY});
      break;
    }
    case 1: points.push_back({start.x, end.y}); break;
    case 2: points.push_back({end.x, start.y}); break;
    case 3:
      // The line bends halfway only when it leaves from the top or bottom of the box: from y 100
      // to y 160 it turns at 130. From the middle row it runs straight to the end.
      if (connector.startAttachment <= AttachBottomRight ||
          (connector.startAttachment >= AttachTopLeft && connector.startAttachment <= AttachTopRight)) {
        const double middle = (start.y + end.y) / 2;
        points.push_back({start.x, middle});
        points.push_back({end.x, middle});
      }
      break;
    case 4:
      points.push_back({start.x, connector.laneY});
      points.push_back({end.x, connector.laneY});
      break;
    default: break;
  }
  points.push_back(end);

  // The extent of the points becomes the rep's own box. A straight horizontal or vertical line
  // gives it a height or width of zero.
  double left = points.front().x, right = left, top = points.front().y, bottom = top;
  for (const TConnectorPoint& point : points) {
    left = std::min(left, point.x);
    right = std::max(right, point.x);
    top = std::min(top, point.y);
    bottom = std::max(bottom, point.y);
  }
  connector.left = left;
  connector.top = top;
  connector.width = right - left;
  connector.height = bottom - top;
  connector.page = connector.startRep->page;

  switch (connector.connectorType) {
    case ConnectorHusband:
    case ConnectorWife:
      // The partnership is the end of such a connector; if the cast fails, StatusLine falls back
      // to the unknown line.
      connector.color = settings.LineColor(StatusLine(dynamic_cast<TFamRep*>(connector.endRep)));
      break;
    case ConnectorChild: {
      const auto* child = dynamic_cast<TIndiRep*>(connector.endRep);
      const auto* partnership = dynamic_cast<TFamRep*>(connector.startRep);
      const TIndividual* person = child ? child->Individual() : nullptr;
      const TFamily* family = partnership ? partnership->Family() : nullptr;
      int relation = RelationUnknown;
      if (person && family) {
        int father = person->GetParentRelation(family->husband);
        const int mother = person->GetParentRelation(family->wife);
        // Two different relations merge into one: uncertain wins if either parent has it,
        // otherwise the one that is not natural. A natural father with an adoptive mother
        // therefore gives the adopted line, and the natural line needs both parents to be natural.
        if (father != mother) {
          if (father == RelationUncertain || mother == RelationUncertain) father = RelationUncertain;
          if (father == RelationNatural) father = mother;
        }
        relation = father;
      }
      connector.color = settings.LineColor(RelationLine(relation));
      break;
    }
    case ConnectorFather:
    case ConnectorMother: {
      const auto* child = dynamic_cast<TIndiRep*>(connector.endRep);
      const auto* parent = dynamic_cast<TIndiRep*>(connector.startRep);
      const TIndividual* person = child ? child->Individual() : nullptr;
      // Here the line comes from a single parent, so that parent's relation alone decides.
      const int relation = person ? person->GetParentRelation(parent ? parent->Individual() : nullptr) : RelationUnknown;
      connector.color = settings.LineColor(RelationLine(relation));
      break;
    }
    default: break;
  }
}

// Same quadrants as atan2, from just above -pi to pi, with 0 for two equal points. The case dx = 0
// is settled first to avoid dividing by zero.
double PointAngle(double dy, double dx) {
  constexpr double pi = std::numbers::pi;
  if (dx == 0) return dy > 0 ? pi / 2 : dy < 0 ? -pi / 2 : 0.0;
  if (dy == 0) return dx >= 0 ? 0.0 : pi;
  double angle = std::atan(dy / dx);
  // atan covers only the right half plane, so the left half is shifted by pi: dy = 1, dx = -1
  // gives -pi/4 + pi = 3pi/4, and dy = -1, dx = -1 gives pi/4 - pi = -3pi/4.
  if (dx < 0 && dy > 0) angle += pi;
  if (dx < 0 && dy < 0) angle -= pi;
  return angle;
}

double PointDistance(const TConnectorPoint& a, const TConnectorPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

TCorner CornerPoints(const TConnectorPoint& previous, const TConnectorPoint& corner, const TConnectorPoint& next,
                     double cornerRadius) {
  TCorner result;
  double radius = cornerRadius;
  const double incoming = PointDistance(previous, corner);
  // The radius is limited to half of each adjoining segment, so the roundings at both ends of a
  // short segment cannot overlap. With radius 10 and segments of 12 and 30, the first cuts it to 6
  // and the second leaves it there.
  if (incoming < 2 * radius) radius = incoming / 2;
  const double outgoing = PointDistance(next, corner);
  if (outgoing < 2 * radius) radius = outgoing / 2;
  result.radius = radius;
  // The signs give the direction of a horizontal or vertical segment, which this calculation
  // presumes. From (0, 0) over the corner (12, 0) to (12, 30) with radius 6, the incoming line
  // stops at (6, 0) and the outgoing one starts at (12, 6).
  result.incomingEnd = {corner.x + radius * Sign(previous.x - corner.x), corner.y + radius * Sign(previous.y - corner.y)};
  result.outgoingStart = {corner.x + radius * Sign(next.x - corner.x), corner.y + radius * Sign(next.y - corner.y)};
  return result;
}

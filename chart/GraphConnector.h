#pragma once
// Connector lines of the tree charts: from a partner to the partnership box, from a
// partnership box (or a single parent) to a child. A connector is a rep of its own, kept in
// the connector rows of its chart. The check marks connectors between rows that are not
// neighbours as jump connectors (two stubs with a numbered mark at each end); the lane router
// of the tree gives the y of the horizontal runs; the geometry turns the boxes at both ends
// and the lanes into a polyline in page millimetres and picks the line colour.
#include "chart/GraphRep.h"
#include "chart/RenderSettings.h"
#include "model/AnsiString.h"

#include <cstdint>
#include <memory>
#include <vector>

class TRouterblock;

enum TConnectorType : std::uint8_t {
  ConnectorHusband = 1,  // husband to partnership
  ConnectorWife = 2,     // wife to partnership
  ConnectorChild = 3,    // partnership to child
  ConnectorFather = 4,   // father to child, no partnership box
  ConnectorMother = 5,   // mother to child, no partnership box
};

// Where a line attaches to a box: row x 3 + column, rows bottom, middle, top, columns left,
// centre, right. Trees attach at the bottom centre of the start and the top centre of the end.
enum TAttachment : std::uint8_t {
  AttachBottomLeft = 0,
  AttachBottomCentre = 1,
  AttachBottomRight = 2,
  AttachMiddleLeft = 3,
  AttachMiddleCentre = 4,
  AttachMiddleRight = 5,
  AttachTopLeft = 6,
  AttachTopCentre = 7,
  AttachTopRight = 8,
};

struct TConnectorPoint {
  double x = 0, y = 0;
  bool firstMark = false;   // the centre of the jump mark near the start
  bool secondMark = false;  // the centre of the jump mark near the end
};
using TConnectorPointList = std::vector<TConnectorPoint>;

class TConnectorRep : public TRep {
 public:
  // Takes the start rep's page and joins the connector lists of both ends (person and
  // partnership reps).
  TConnectorRep(TRenderConnector* settings, std::uint8_t connectorType, TRep* startRep, std::uint8_t startAttachment,
                double startOffsetX, double startOffsetY, TRep* endRep, std::uint8_t endAttachment, double endOffsetX,
                double endOffsetY, IRepOutput* output, TRepList* ownerList);
  // The same without offsets.
  static std::unique_ptr<TConnectorRep> CreateShort(TRenderConnector* settings, std::uint8_t connectorType,
                                                    std::uint8_t endAttachment, TRep* endRep,
                                                    std::uint8_t startAttachment, TRep* startRep, IRepOutput* output,
                                                    TRepList* ownerList);
  ~TConnectorRep() override;

  AnsiString GetFieldText(AnsiView) override { return AnsiString(); }
  std::int32_t GetFieldCount(AnsiView) override { return 0; }
  // Only jump connectors are hit, within 2 mm of a mark in both directions (bounds included);
  // the page is not compared.
  bool HitTest(std::int32_t page, double x, double y) const override;
  // The same for the first mark only.
  bool HitFirstMark(double x, double y) const;

  TRenderConnector* Settings() const { return settings_; }

  std::uint8_t connectorType;
  bool jump = false;
  TRep* startRep;
  TRep* endRep;
  TLayoutColor color = TLayoutColor::Black();
  std::uint8_t startAttachment;
  std::uint8_t endAttachment;
  TRouterblock* routerBlock = nullptr;
  double laneY = 0;
  double endLaneY = 0;  // a jump connector's lane next to its end rep
  double startOffsetX, startOffsetY, endOffsetX, endOffsetY;
  TConnectorPointList points;
  AnsiString jumpNumber;

 private:
  TRenderConnector* settings_;
};

// The connectors that start or end at a person or partnership rep (none for other reps).
std::vector<TRep*>* ConnectorListOf(TRep* rep);

// More than one connector of types 3 to 5 ends at the person (a child in two places).
bool HasSeveralChildConnectors(const TIndiRep& rep);
// More than one connector of types 1 and 2 is in the person's list.
bool HasSeveralPartnerConnectors(const TIndiRep& rep);

// A partnership rep whose box draws nothing: no text or picture run (once measured), no
// fill, line, picture or shadow.
bool PartnershipDrawsNothing(TRep& rep);

// The generation of a person or partnership rep; 0 for any other.
std::int32_t RepGeneration(const TRep* rep);

// Clears the jump flag and sets it for a connector between rows that are not neighbours; a
// jump takes the next number of the counter as its text. A partner connector whose
// partnership does not list it as a partner jumps with the text "CONNECTION-MISMATCH".
void CheckConnector(const TRenderConnector& settings, TConnectorRep& connector, std::int32_t& jumpCounter);
// The connector's points from its end reps, its attachment points and offsets, the shape (0
// for jump connectors) and its lanes; its box, page and colour. Nothing without both ends.
void ComputeConnectorPoints(const TRenderConnector& settings, TConnectorRep& connector);

// The attachment point of a box (0, 0 for an unknown code).
TConnectorPoint AttachmentPoint(const TRep& rep, std::uint8_t code);

// The direction angle from (0, 0) to (dx, dy) with y growing downward, in radians.
double PointAngle(double dy, double dx);
double PointDistance(const TConnectorPoint& a, const TConnectorPoint& b);

// A rounded corner: the radius (halved to the half segment length on short segments), the end
// of the incoming segment and the start of the outgoing one.
struct TCorner {
  double radius = 0;
  TConnectorPoint incomingEnd;
  TConnectorPoint outgoingStart;
};
TCorner CornerPoints(const TConnectorPoint& previous, const TConnectorPoint& corner, const TConnectorPoint& next,
                     double cornerRadius);

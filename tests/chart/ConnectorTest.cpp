// Connector geometry: attachment points, shapes, colours, corners, angles and hit tests.
#include "TreeTestSupport.h"

#include <cmath>
#include <map>
#include <numbers>

namespace {

// A box without a person, enough for geometry, which needs place and size; the generation matters
// to CheckConnector. Page 1 is what the connectors are later expected to carry.
std::unique_ptr<TIndiRep> Box(double left, double top, double width, double height, std::int32_t generation = 0) {
  auto rep = std::make_unique<TIndiRep>(nullptr, nullptr, nullptr, nullptr, 0);
  rep->left = left;
  rep->top = top;
  rep->width = width;
  rep->height = height;
  rep->generation = generation;
  rep->page = 1;
  return rep;
}

TRenderConnector Settings(int shape, float cornerRadius = 1.0f) {
  TRenderConnector settings;
  settings.shape = shape;
  settings.cornerRadius = cornerRadius;
  for (int n = 1; n <= 8; ++n) settings.LineColor(n) = TLayoutColor::Rgb(static_cast<std::uint8_t>(n), 0, 0);
  return settings;
}

}  // namespace

TEST(ConnectorTest, AttachmentPointsOfTheNineCodes) {
  // A code is a row and a column: code % 3 picks left, centre or right, code / 3 bottom, middle or
  // top. y grows downward, so the bottom is 20 + 40 = 60, and code 5 is the middle of the right
  // side, (40, 40).
  auto box = Box(10, 20, 30, 40);
  const std::pair<double, double> expected[] = {{10, 60}, {25, 60}, {40, 60}, {10, 40}, {25, 40},
                                                {40, 40}, {10, 20}, {25, 20}, {40, 20}};
  for (std::uint8_t code = 0; code < 9; ++code) {
    TConnectorPoint point = AttachmentPoint(*box, code);
    EXPECT_EQ(point.x, expected[code].first) << int(code);
    EXPECT_EQ(point.y, expected[code].second) << int(code);
  }
  // A code past 8 gives the origin, not an error.
  TConnectorPoint other = AttachmentPoint(*box, 9);
  EXPECT_EQ(other.x, 0);
  EXPECT_EQ(other.y, 0);
}

TEST(ConnectorTest, ShapesGiveTheirPointsBetweenTheEnds) {
  // The ends are the parent's bottom centre (10, 10) and the child's top centre (50, 30). Shape 1
  // goes down first, 2 across first and 7 straight; 3 crosses halfway, at (10 + 30) / 2 = 20, and
  // 4 at the lane.
  auto parent = Box(0, 0, 20, 10, 1), child = Box(40, 30, 20, 10, 0);
  struct Case {
    int shape;
    std::vector<std::pair<double, double>> points;
  } cases[] = {
      {1, {{10, 10}, {10, 30}, {50, 30}}},
      {2, {{10, 10}, {50, 10}, {50, 30}}},
      {3, {{10, 10}, {10, 20}, {50, 20}, {50, 30}}},
      {4, {{10, 10}, {10, 17}, {50, 17}, {50, 30}}},
      {7, {{10, 10}, {50, 30}}},
  };
  for (const Case& c : cases) {
    TRenderConnector settings = Settings(c.shape);
    TConnectorRep connector(&settings, ConnectorFather, parent.get(), AttachBottomCentre, 0, 0, child.get(),
                            AttachTopCentre, 0, 0, nullptr, nullptr);
    // Kept off the halfway 20, so that mixing up shapes 3 and 4 shows. It has to be set before the
    // points are computed.
    connector.laneY = 17;
    ComputeConnectorPoints(settings, connector);
    std::vector<std::pair<double, double>> points;
    for (const TConnectorPoint& point : connector.points) points.emplace_back(point.x, point.y);
    EXPECT_EQ(points, c.points) << "shape " << c.shape;
    EXPECT_EQ(connector.left, 10);
    EXPECT_EQ(connector.top, 10);
    EXPECT_EQ(connector.width, 40);
    EXPECT_EQ(connector.height, 20);
    EXPECT_EQ(connector.page, 1);
  }
}

TEST(ConnectorTest, JumpConnectorToAPartnershipHasMarks10mmFromEachEnd) {
  TRenderConnector settings = Settings(4);
  auto person = Box(0, 0, 20, 10, 2);
  auto partnership = std::make_unique<TFamRep>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  partnership->left = 60;
  partnership->top = 50;
  partnership->width = 10;
  partnership->height = 5;
  partnership->generation = 0;
  TConnectorRep connector(&settings, ConnectorHusband, person.get(), AttachBottomCentre, 0, 0, partnership.get(),
                          AttachTopCentre, 0, 0, nullptr, nullptr);
  std::int32_t counter = 0;
  // Generations 2 and 0 are not neighbours, so this marks a jump and numbers it from the counter.
  // It must run before ComputeConnectorPoints, which gives a jump six points with two marks
  // instead of the four of a plain shape 4.
  CheckConnector(settings, connector, counter);
  ASSERT_TRUE(connector.jump);
  EXPECT_EQ(connector.jumpNumber, "1");
  connector.laneY = 13;
  connector.endLaneY = 47;
  ComputeConnectorPoints(settings, connector);
  ASSERT_EQ(connector.points.size(), 6u);
  // Down to the lane at 13 and 10 mm across to the first mark, at 20. The line resumes at the
  // second mark on the end lane 47, 10 mm before the partnership's centre 60 + 10 / 2 = 65, and
  // goes down to its top.
  const double expected[][2] = {{10, 10}, {10, 13}, {20, 13}, {55, 47}, {65, 47}, {65, 50}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(connector.points[i].x, expected[i][0]) << i;
    EXPECT_EQ(connector.points[i].y, expected[i][1]) << i;
    EXPECT_EQ(connector.points[i].firstMark, i == 2);
    EXPECT_EQ(connector.points[i].secondMark, i == 3);
  }
  // Hit within 2 mm of a mark in both directions, bounds included; not at 2.01 mm.
  EXPECT_TRUE(connector.HitTest(7, 22, 15));  // the page is not compared
  // Each axis is compared by itself, so (18, 11), about 2.8 mm from the mark at (20, 13), is still
  // a hit.
  EXPECT_TRUE(connector.HitTest(1, 18, 11));
  EXPECT_FALSE(connector.HitTest(1, 22.01, 13));
  EXPECT_FALSE(connector.HitTest(1, 20, 15.01));
  EXPECT_TRUE(connector.HitTest(1, 57, 49));
  EXPECT_TRUE(connector.HitFirstMark(20, 13));
  EXPECT_FALSE(connector.HitFirstMark(55, 47));
  // The points and their marks stay, but without the jump flag they can't be hit.
  connector.jump = false;
  EXPECT_FALSE(connector.HitTest(1, 20, 13));
}

TEST(ConnectorTest, CheckMarksConnectorsBetweenRowsThatAreNotNeighbours) {
  TRenderConnector settings = Settings(4);
  auto parent = Box(0, 0, 1, 1, 2), child = Box(0, 0, 1, 1, 1), grandchild = Box(0, 0, 1, 1, 0);
  auto spouse = Box(0, 0, 1, 1, 1);
  auto partnership = std::make_unique<TFamRep>(nullptr, child.get(), spouse.get(), nullptr, nullptr, nullptr, 0);
  partnership->generation = 1;
  // All the calls share this counter, so jumps are numbered in the order they are checked.
  std::int32_t counter = 0;
  TConnectorRep near(&settings, ConnectorFather, parent.get(), 1, 0, 0, child.get(), 7, 0, 0, nullptr, nullptr);
  TConnectorRep far(&settings, ConnectorFather, parent.get(), 1, 0, 0, grandchild.get(), 7, 0, 0, nullptr, nullptr);
  TConnectorRep partner(&settings, ConnectorHusband, child.get(), 1, 0, 0, partnership.get(), 7, 0, 0, nullptr, nullptr);
  TConnectorRep stranger(&settings, ConnectorWife, parent.get(), 1, 0, 0, partnership.get(), 7, 0, 0, nullptr, nullptr);
  CheckConnector(settings, near, counter);
  CheckConnector(settings, far, counter);
  CheckConnector(settings, partner, counter);
  EXPECT_FALSE(near.jump);
  EXPECT_TRUE(far.jump);
  EXPECT_EQ(far.jumpNumber, "1");
  EXPECT_FALSE(partner.jump);
  // Same generation, but the partnership does not list the person: a mismatch without number.
  parent->generation = 1;
  CheckConnector(settings, stranger, counter);
  EXPECT_TRUE(stranger.jump);
  EXPECT_EQ(stranger.jumpNumber, "CONNECTION-MISMATCH");
  EXPECT_EQ(counter, 1);
}

TEST_F(TreeTest, ColoursFollowTheStatusAndTheRelation) {
  Read(FixturePath("families.ged"));
  auto tree = Tree(2, Person(1));
  const TRenderConnector& settings = tree->Layout()->connector;
  // Keyed by the names of both ends, a partnership as husband+wife even where the wife is the
  // child of the tree, as in Hugo+Eve.
  std::map<std::pair<AnsiString, AnsiString>, TLayoutColor> colours;
  for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
    for (TRep* rep : tree->ConnectorRow(g)) {
      auto* connector = static_cast<TConnectorRep*>(rep);
      auto name = [](TRep* end) -> AnsiString {
        if (auto* person = dynamic_cast<TIndiRep*>(end)) return person->Individual()->FirstNames();
        // An end that is no person is taken for a partnership, and both its partners must be
        // there, as neither is checked for null.
        auto* family = static_cast<TFamRep*>(end);
        return family->husbandRep->Individual()->FirstNames() + "+" + family->wifeRep->Individual()->FirstNames();
      };
      colours[{name(connector->startRep), name(connector->endRep)}] = connector->color;
    }
  // Adam's lines to his two partnerships differ in colour, so it follows the family's status, not
  // the person.
  const std::pair<std::pair<AnsiString, AnsiString>, int> expected[] = {
      {{"Adam", "Adam+Beth"}, LineMarried},         {{"Adam", "Adam+Cleo"}, LineDivorced},
      {{"Dan", "Dan+Gail"}, LineMarriageUnknown},   {{"Eve", "Hugo+Eve"}, LineUnmarried},
      {{"Finn", "Finn+Iris"}, LineMarriageUnsecured}, {{"Adam+Beth", "Dan"}, LineChild},
      {{"Adam+Cleo", "Eve"}, LineAdopted},          {{"Adam+Cleo", "Finn"}, LineChildUnsecured},
  };
  for (const auto& [ends, line] : expected) {
    // Looked up with count first, since operator[] would add a missing pair with a default colour.
    ASSERT_TRUE(colours.count(ends)) << ends.first << " " << ends.second;
    EXPECT_EQ(colours[ends], settings.LineColor(line)) << ends.first << " " << ends.second;
  }
}

TEST_F(TreeTest, AStatusChangeRecoloursTheConnectorsAtTheNextLayout) {
  Read(FixturePath("families.ged"));
  auto tree = Tree(2, Person(1));
  auto* partner = static_cast<TConnectorRep*>(tree->ConnectorRow(0)[0]);
  ASSERT_EQ(partner->connectorType, ConnectorHusband);
  auto* family = static_cast<TFamRep*>(partner->endRep)->Family();
  EXPECT_EQ(partner->color, tree->Layout()->connector.LineColor(LineMarried));
  // Only the data changes here. Paginate, without a new build, has to recolour the same connector
  // object, which partner still points to.
  family->status = StatusDivorced;
  TChartWindowRun run;
  run.canvas = &canvas;
  Paginate(*tree, run);
  EXPECT_EQ(partner->color, tree->Layout()->connector.LineColor(LineDivorced));
}

TEST(ConnectorTest, CornersAreRoundedWithHalvedRadiiOnShortSegments) {
  // The radius is held to half the shorter segment, so the corners at both ends of a segment can't
  // overlap: a 0.4 mm segment turns 3 into 0.2. The curve begins that far before the corner and
  // ends that far after it; with radius 0 both points are the corner.
  struct Case {
    TConnectorPoint previous, corner, next;
    double radius, expectedRadius;
    TConnectorPoint incomingEnd, outgoingStart;
  } cases[] = {
      {{0, 0}, {0, 10}, {10, 10}, 1, 1, {0, 9}, {1, 10}},
      {{0, 9}, {0, 10}, {10, 10}, 1, 0.5, {0, 9.5}, {0.5, 10}},    // 1 mm and 10 mm segments
      {{0, 0}, {0, 10}, {-0.4, 10}, 3, 0.2, {0, 9.8}, {-0.2, 10}},  // halved twice
      {{5, 5}, {10, 5}, {10, 0}, 0, 0, {10, 5}, {10, 5}},
  };
  for (const Case& c : cases) {
    TCorner corner = CornerPoints(c.previous, c.corner, c.next, c.radius);
    EXPECT_DOUBLE_EQ(corner.radius, c.expectedRadius);
    EXPECT_DOUBLE_EQ(corner.incomingEnd.x, c.incomingEnd.x);
    EXPECT_DOUBLE_EQ(corner.incomingEnd.y, c.incomingEnd.y);
    EXPECT_DOUBLE_EQ(corner.outgoingStart.x, c.outgoingStart.x);
    EXPECT_DOUBLE_EQ(corner.outgoingStart.y, c.outgoingStart.y);
  }
  EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {3, 4}), 5);
}

TEST(ConnectorTest, PointAngleWithYGrowingDownward) {
  constexpr double pi = std::numbers::pi;
  // Angles start at straight down and grow to the right: down 0, right pi / 2, up pi, left -pi /
  // 2. These are the values of std::atan2(x, y), with x first, and the zero vector gives 0.
  const double cases[][3] = {
      {1, 0, pi / 2}, {0, 0, 0}, {-1, 0, -pi / 2}, {0, 1, 0}, {0, -1, pi},
      {1, 1, pi / 4}, {1, -1, 3 * pi / 4}, {-1, -1, -3 * pi / 4}, {-1, 1, -pi / 4},
  };
  for (const auto& c : cases) EXPECT_NEAR(PointAngle(c[0], c[1]), c[2], 1e-12) << c[0] << " " << c[1];
}

TEST(ConnectorTest, ConnectorsJoinTheListsOfTheirEnds) {
  TRenderConnector settings = Settings(4);
  auto a = Box(0, 0, 1, 1), b = Box(0, 0, 1, 1);
  auto family = std::make_unique<TFamRep>(nullptr, a.get(), b.get(), nullptr, nullptr, nullptr, 0);
  // CreateShort takes the end before the start, the reverse of the constructor: family is the end
  // here and a the start.
  auto one = TConnectorRep::CreateShort(&settings, ConnectorHusband, AttachTopCentre, family.get(), AttachBottomCentre, a.get(), nullptr, nullptr);
  auto two = TConnectorRep::CreateShort(&settings, ConnectorHusband, AttachTopCentre, family.get(), AttachBottomCentre, a.get(), nullptr, nullptr);
  auto three = TConnectorRep::CreateShort(&settings, ConnectorChild, AttachTopCentre, b.get(), AttachBottomCentre, family.get(), nullptr, nullptr);
  EXPECT_EQ(one->startRep, a.get());
  EXPECT_EQ(one->endAttachment, AttachTopCentre);
  // Both ends count: one and two end at the family, three starts there.
  EXPECT_EQ(family->connectorList->size(), 3u);
  EXPECT_TRUE(HasSeveralPartnerConnectors(*a));
  EXPECT_FALSE(HasSeveralPartnerConnectors(*b));
  // So far three is the one line to b as a child; four, a mother line ending at b, makes the
  // second, so both types count together.
  EXPECT_FALSE(HasSeveralChildConnectors(*b));
  auto four = TConnectorRep::CreateShort(&settings, ConnectorMother, AttachTopCentre, b.get(), AttachBottomCentre, a.get(), nullptr, nullptr);
  EXPECT_TRUE(HasSeveralChildConnectors(*b));
  EXPECT_EQ(one->GetFieldCount("NAME"), 0);
}

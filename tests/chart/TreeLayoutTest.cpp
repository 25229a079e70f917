// Tree layout: balancing, closing gaps, lanes, page extent, and the invariants that every
// laid-out tree keeps.
#include "TreeTestSupport.h"

#include "chart/GraphConnector.h"
#include "chart/RepDump.h"
#include "output/qt/QPainterCanvas.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

double Centre(const TRep& rep) { return rep.left + rep.width / 2; }

// Checks what every laid-out tree keeps: boxes of a row do not overlap, every connector that
// does not jump runs from its start attachment to its end attachment, and the page holds
// every box with its margins.
void ExpectSoundLayout(const TGraphTree& tree, const std::string& what) {
  constexpr double tolerance = 1e-3;
  const TRenderSettings& layout = *tree.Layout();
  // Partnership boxes start within the columns of the person boxes (but for the boxes of a
  // jumping partner line, placed where their row has room).
  double personsFrom = 1e100;
  for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g)
    for (const TRep* person : tree.PersonRow(g)) {
      personsFrom = std::min(personsFrom, person->left);
    }
  for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g)
    for (const TRep* rep : tree.PartnershipRow(g)) {
      auto* box = static_cast<const TFamRep*>(rep);
      bool jumpPartner = false;
      if (box->connectorList)
        for (const TRep* item : *box->connectorList) {
          auto* connector = static_cast<const TConnectorRep*>(item);
          jumpPartner |= connector->jump && connector->endRep == box;
        }
      if (jumpPartner) continue;
      // (A box wider than its couple may reach beyond the last person of the chart: the page
      // holds it, as checked below.)
      EXPECT_GE(box->left, personsFrom - tolerance) << what << ": partnership box outside\n" << DumpRep(*box);
      // And under its couple: its centre lies between the centres of the two partners, also
      // for partners with several partnerships.
      if (!box->husbandRep || !box->wifeRep) continue;
      const double from = std::min(Centre(*box->husbandRep), Centre(*box->wifeRep));
      const double to = std::max(Centre(*box->husbandRep), Centre(*box->wifeRep));
      const double centre = Centre(*box);
      EXPECT_TRUE(centre >= from - tolerance && centre <= to + tolerance)
          << what << ": partnership box away from its partners (" << from << " .. " << to << ")\n" << DumpRep(*box);
    }
  for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g) {
    for (const TRepList* row : {&tree.PersonRow(g), &tree.PartnershipRow(g)}) {
      std::vector<const TRep*> boxes(row->begin(), row->end());
      std::sort(boxes.begin(), boxes.end(), [](const TRep* a, const TRep* b) { return a->left < b->left; });
      for (std::size_t i = 0; i + 1 < boxes.size(); ++i)
        EXPECT_LE(boxes[i]->left + boxes[i]->width, boxes[i + 1]->left + tolerance)
            << what << ": overlap in generation " << g << "\n" << DumpRep(*boxes[i]) << DumpRep(*boxes[i + 1]);
      for (const TRep* box : boxes) {
        EXPECT_GE(box->left, layout.pageMarginLeft - tolerance) << what;
        EXPECT_LE(box->left + box->width, tree.chartWidth - layout.pageMarginRight + tolerance) << what;
        EXPECT_LE(box->top + box->height, tree.chartHeight - layout.pageMarginBottom + tolerance) << what;
      }
    }
    for (TRep* rep : tree.ConnectorRow(g)) {
      auto* connector = static_cast<TConnectorRep*>(rep);
      if (connector->jump) continue;
      ASSERT_GE(connector->points.size(), 2u) << what;
      TConnectorPoint start = AttachmentPoint(*connector->startRep, AttachBottomCentre);
      // A partnership box that draws nothing is crossed from its top.
      if (PartnershipDrawsNothing(*connector->startRep)) start.y = connector->startRep->top;
      const TConnectorPoint end = AttachmentPoint(*connector->endRep, AttachTopCentre);
      EXPECT_NEAR(connector->points.front().x, start.x + connector->startOffsetX, tolerance) << what;
      EXPECT_NEAR(connector->points.front().y, start.y, tolerance) << what;
      EXPECT_NEAR(connector->points.back().x, end.x, tolerance) << what;
      EXPECT_NEAR(connector->points.back().y, end.y, tolerance) << what;
    }
  }
}

}  // namespace

TEST_F(TreeTest, EveryFixtureLaysOutSoundlyUnderEveryBuiltInLayout) {
  for (const char* file : {"pedigree.ged", "families.ged", "siblings.ged", "lines.ged", "damaged.ged"}) {
    Read(FixturePath(file));
    for (std::string_view layoutName : BuiltInLayoutNames)
      for (int type = 1; type <= 5; ++type)
        for (int start : {1, 2, 3}) {
          auto tree = Tree(type, Person(start), std::string(layoutName).c_str());
          ExpectSoundLayout(*tree, std::string(file) + " " + std::string(layoutName) + " type " +
                                       std::to_string(type) + " start " + std::to_string(start));
        }
  }
}

TEST_F(TreeTest, RealFontsLayOutSoundlyOnTheFixturesAndTheCorpus) {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "test_chart";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
  }
  QImageCanvas fonts(16, 16, 96);
  std::vector<std::string> files;
  for (const char* file : {"pedigree.ged", "families.ged", "siblings.ged", "lines.ged", "damaged.ged", "lanes.ged"})
    files.push_back(FixturePath(file));
  const std::string royal = std::string(ZELM_CORPUS_DIR) + "/gedcom/royal92.ged";
  if (std::filesystem::exists(royal)) files.push_back(royal);
  for (const std::string& file : files) {
    Read(file);
    // In royal92: Queen Victoria, person 5, Elizabeth II and Louis XIV, with partners of
    // several partnerships and pedigree collapse.
    const std::vector<int> starts = file == royal ? std::vector<int>{1, 5, 52, 1341} : std::vector<int>{1};
    for (std::string_view layoutName : BuiltInLayoutNames)
      for (int start : starts)
        for (int type = 1; type <= 5; ++type) {
          auto output = Make(type, Person(start), std::string(layoutName).c_str());
          TChartWindowRun run;
          run.canvas = &fonts;
          PlayChartWindowCalls(*output, run);
          ExpectSoundLayout(dynamic_cast<TGraphTree&>(*output), file + " " + std::string(layoutName) + " person " +
                                                                    std::to_string(start) + " type " +
                                                                    std::to_string(type));
        }
  }
}

TEST_F(TreeTest, ShortPushesGiveTheCoordinatesOfPushesThroughTheWholeRow) {
  std::vector<std::string> files;
  for (const char* file : {"pedigree.ged", "families.ged", "siblings.ged", "damaged.ged"}) files.push_back(FixturePath(file));
  files.push_back(std::string(ZELM_CORPUS_DIR) + "/gedcom/royal92.ged");
  for (const std::string& file : files) {
    if (!std::filesystem::exists(file)) continue;
    Read(file);
    for (int type = 1; type <= 5; ++type) {
      auto shortTree = Tree(type, Person(1));
      TGraphTree::shortPushes = false;
      auto directTree = Tree(type, Person(1));
      TGraphTree::shortPushes = true;
      EXPECT_EQ(DumpGraphOutput(*shortTree), DumpGraphOutput(*directTree)) << file << " type " << type;
    }
  }
}

TEST_F(TreeTest, LayingOutAgainGivesTheSameChart) {
  Read(FixturePath("pedigree.ged"));
  auto tree = Tree(3, Person(2));
  const std::string first = DumpGraphOutput(*tree);
  tree->PreparePage(1);  // already prepared: nothing changes
  EXPECT_EQ(DumpGraphOutput(*tree), first);
  tree->ThrowDisplayLists();
  EXPECT_EQ(tree->pageCount, -1);
  EXPECT_EQ(tree->pagesPrepared, 0);
  tree->PreparePage(1);
  EXPECT_EQ(DumpGraphOutput(*tree), first);
  tree->Throw();
  tree->Build();
  tree->PreparePage(TGraphOutput::AllPages);
  EXPECT_EQ(DumpGraphOutput(*tree), first);
}

TEST_F(TreeTest, CoupleStandsCentredOverWiderChildrenAndNarrowerChildrenMoveUnderIt) {
  // Max and Liv have three children, wider than the couple; Otto and Anna one, narrower.
  for (auto [file, start] : {std::pair<const char*, int>{"siblings.ged", 4}, {"pedigree.ged", 4}}) {
    Read(FixturePath(file));
    auto tree = Tree(2, Person(start));
    ASSERT_EQ(tree->PartnershipRow(0).size(), 1u);
    auto* partnership = static_cast<TFamRep*>(tree->PartnershipRow(0)[0]);
    double childMin = 1e10, childMax = -1e10;
    for (TRep* item : *partnership->connectorList) {
      auto* connector = static_cast<TConnectorRep*>(item);
      if (connector->connectorType != ConnectorChild) continue;
      childMin = std::min(childMin, connector->endRep->left);
      childMax = std::max(childMax, connector->endRep->left + connector->endRep->width);
    }
    EXPECT_NEAR((childMin + childMax) / 2, Centre(*partnership), 0.02) << file;
    EXPECT_NEAR(Centre(*partnership), (Centre(*partnership->husbandRep) + Centre(*partnership->wifeRep)) / 2, 0.02);
  }
}

TEST_F(TreeTest, APartnerWithTwoPartnershipsHasEachBoxUnderTheOtherPartner) {
  Read(FixturePath("families.ged"));
  auto tree = Tree(2, Person(10));  // Jane with Karl and with Leo
  ExpectSoundLayout(*tree, "Jane");
  ASSERT_EQ(tree->PartnershipRow(0).size(), 2u);
  auto persons = PersonsOf(*tree, 0);
  ASSERT_EQ(persons.size(), 3u);
  for (std::size_t i = 0; i + 1 < persons.size(); ++i)
    EXPECT_LT(persons[i]->left + persons[i]->width, persons[i + 1]->left + 1e-3);
  for (TRep* rep : tree->PartnershipRow(0)) {
    auto* partnership = static_cast<TFamRep*>(rep);
    EXPECT_NEAR(Centre(*partnership), Centre(*partnership->husbandRep), 0.02);
  }
}

TEST_F(TreeTest, ClosingAColumnMovesAPartnershipBoxWithThePartnerItStandsUnder) {
  Read(FixturePath("families.ged"));
  auto tree = Tree(2, Person(10));  // Jane with Karl and with Leo: each box under the husband
  auto persons = PersonsOf(*tree, 0);
  ASSERT_EQ(persons.size(), 3u);
  TIndiRep& leo = *persons[1];
  TFamRep* box = nullptr;
  for (TRep* rep : tree->PartnershipRow(0))
    if (static_cast<TFamRep*>(rep)->husbandRep == &leo) box = static_cast<TFamRep*>(rep);
  ASSERT_TRUE(box);
  // Open a wide gap in front of Leo, with his partnership box left in it.
  const double from = leo.left - 0.001;
  for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
    for (const TRepList* row : {&tree->PersonRow(g), &tree->PartnershipRow(g)})
      for (TRep* rep : *row)
        if (rep->left >= from) rep->left += 500;
  box->left = leo.left - box->width - 1;
  const double offset = Centre(*box) - Centre(leo);
  const double spacing = tree->Layout()->spacingIndiHorizontal;
  tree->CloseEmptyColumns();
  EXPECT_LT(leo.left - (persons[0]->left + persons[0]->width), 2 * spacing + 0.01);
  EXPECT_NEAR(Centre(*box) - Centre(leo), offset, 1e-3);
}

TEST_F(TreeTest, PartnershipBoxesFollowPartnersMovedAfterThem) {
  // Where the pass limit ends the balancing, a last sweep may have moved a couple after its box
  // was placed; the boxes are placed under their partners once more.
  Read(FixturePath("pedigree.ged"));
  auto tree = Tree(1, Person(1));
  ASSERT_FALSE(tree->PartnershipRow(1).empty());
  auto* box = static_cast<TFamRep*>(tree->PartnershipRow(1).front());
  ASSERT_TRUE(box->husbandRep && box->wifeRep);
  box->husbandRep->left += 40;
  box->wifeRep->left += 40;
  tree->PlacePartnershipBoxes();
  EXPECT_NEAR(Centre(*box), (Centre(*box->husbandRep) + Centre(*box->wifeRep)) / 2, 1e-6);
}

TEST_F(TreeTest, BalancedTreeStartsAtTheLeftEdgeWithoutWideGaps) {
  for (const char* file : {"pedigree.ged", "families.ged", "siblings.ged"}) {
    Read(FixturePath(file));
    for (int type = 1; type <= 5; ++type) {
      auto output = Make(type, Person(1));
      output->Layout()->Contents(TRenderSettings::KindHeader).Clear();
      Lay(*output);
      auto& tree = dynamic_cast<TGraphTree&>(*output);
      const TRenderSettings& layout = *tree.Layout();
      const double leftEdge = layout.pageMarginLeft + layout.Contents(TRenderSettings::KindBackground).frame1.marginLeft.mm;
      std::vector<std::pair<double, double>> spans;
      double leftmost = 1e10;
      for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g) {
        for (const TRepList* row : {&tree.PersonRow(g), &tree.PartnershipRow(g)})
          if (!row->empty()) leftmost = std::min(leftmost, row->front()->left);
        for (TRep* rep : tree.PersonRow(g)) spans.emplace_back(rep->left, rep->left + rep->width);
      }
      EXPECT_NEAR(leftmost, leftEdge, 0.011) << file << " type " << type;
      // Neighbouring groups of person boxes are at most twice the spacing apart.
      std::sort(spans.begin(), spans.end());
      double reach = spans.front().second;
      for (const auto& [from, to] : spans) {
        EXPECT_LE(from - reach, 2.0 * layout.spacingIndiHorizontal + 1e-3) << file << " type " << type;
        reach = std::max(reach, to);
      }
    }
  }
}

TEST_F(TreeTest, JumpConnectorsAreNumberedInRowOrder) {
  Read(FixturePath("pedigree.ged"));
  auto tree = Tree(1, Person(1));
  std::vector<AnsiString> numbers;
  for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
    for (TRep* rep : tree->ConnectorRow(g))
      if (static_cast<TConnectorRep*>(rep)->jump) numbers.push_back(static_cast<TConnectorRep*>(rep)->jumpNumber);
  EXPECT_EQ(numbers, (std::vector<AnsiString>{"1"}));
}

TEST_F(TreeTest, APersonWhoIsHisOwnDescendantHasHisJumpMarkInsideTheFrame) {
  // Ten men, each the father of the one before, the first the father of the last.
  Read(FixturePath("cycle10.ged"));
  auto tree = Tree(2, Person(1));
  const TRep* header = tree->HeaderRep();
  ASSERT_TRUE(header);
  int marks = 0;
  for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
    for (TRep* rep : tree->ConnectorRow(g)) {
      auto* connector = static_cast<TConnectorRep*>(rep);
      if (!connector->jump) continue;
      for (const TConnectorPoint& point : connector->points) {
        // Every point of the line, its marks included, lies below the header and on the page.
        EXPECT_GT(point.y, header->top + header->height) << connector->jumpNumber;
        EXPECT_LT(point.y, tree->chartHeight) << connector->jumpNumber;
        marks += point.firstMark + point.secondMark;
      }
      // The mark at the end stands above the person it jumps to.
      const TConnectorPoint& mark = connector->points[connector->points.size() - 2];
      EXPECT_TRUE(mark.secondMark);
      EXPECT_LT(mark.y, connector->endRep->top);
    }
  EXPECT_EQ(marks, 2);
  // The top row moved down to make room for the jump's lane.
  ExpectSoundLayout(*tree, "cycle10 type 2");
}

TEST_F(TreeTest, AnEmptyPartnershipBoxIsCrossedByTheCouplesLine) {
  // A couple without a marriage and one child: the partnership box shows nothing.
  Read(FixturePath("unmarried.ged"));
  for (const char* layoutName : {"Standard", "Color"}) {
    auto tree = Tree(1, Person(3), layoutName);
    ASSERT_EQ(tree->PartnershipRow(1).size(), 1u);
    TRep* box = tree->PartnershipRow(1)[0];
    ASSERT_TRUE(PartnershipDrawsNothing(*box)) << layoutName;
    std::vector<const TConnectorRep*> partners, children;
    for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
      for (TRep* rep : tree->ConnectorRow(g)) {
        auto* connector = static_cast<TConnectorRep*>(rep);
        if (connector->endRep == box) partners.push_back(connector);
        if (connector->startRep == box) children.push_back(connector);
      }
    ASSERT_EQ(partners.size(), 2u);
    ASSERT_EQ(children.size(), 1u);
    // The line to the child starts where the partners' lines end: no gap at the box.
    const TConnectorPoint& from = children[0]->points.front();
    for (const TConnectorRep* partner : partners) {
      EXPECT_NEAR(partner->points.back().x, from.x, 1e-9) << layoutName;
      EXPECT_NEAR(partner->points.back().y, from.y, 1e-9) << layoutName;
    }
    EXPECT_NEAR(from.y, box->top, 1e-9);
  }
}

// The single-parent lines (father or mother to child) that run through a partnership box of
// another family, as texts for a failure message.
std::vector<std::string> SingleParentLinesThroughPartnershipBoxes(const TGraphTree& tree) {
  std::vector<std::string> found;
  for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g)
    for (TRep* rep : tree.ConnectorRow(g)) {
      auto* connector = static_cast<TConnectorRep*>(rep);
      if (connector->jump || (connector->connectorType != ConnectorFather && connector->connectorType != ConnectorMother))
        continue;
      for (std::int32_t h = tree.LowestGeneration(); h <= tree.HighestGeneration(); ++h)
        for (const TRep* box : tree.PartnershipRow(h))
          for (std::size_t i = 0; i + 1 < connector->points.size(); ++i) {
            const TConnectorPoint& a = connector->points[i];
            const TConnectorPoint& b = connector->points[i + 1];
            // The segments are horizontal or vertical: they cross the box when both spans meet
            // its inside.
            const bool across = std::max(a.x, b.x) > box->left + 0.01 && std::min(a.x, b.x) < box->left + box->width - 0.01;
            const bool down = std::max(a.y, b.y) > box->top + 0.01 && std::min(a.y, b.y) < box->top + box->height - 0.01;
            if (across && down)
              found.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(b.x) + "," +
                              std::to_string(b.y) + " through " + DumpRep(*box));
          }
    }
  return found;
}

TEST_F(TreeTest, ASingleParentsLineLeavesHisBoxClearOfHisCouplesPartnershipBox) {
  // Paul is the child of Otto and Ida, married at a long place name, and of Otto alone.
  Read(FixturePath("oneparent.ged"));
  int moved = 0;
  for (std::string_view layoutName : BuiltInLayoutNames) {
    auto tree = Tree(1, Person(3), std::string(layoutName).c_str());
    EXPECT_EQ(SingleParentLinesThroughPartnershipBoxes(*tree), std::vector<std::string>()) << layoutName;
    for (TRep* rep : tree->ConnectorRow(1))
      if (static_cast<TConnectorRep*>(rep)->connectorType == ConnectorFather)
        moved += static_cast<TConnectorRep*>(rep)->startOffsetX != 0;
  }
  // Otto's wide box reaches beyond the couple's box: his line leaves it there.
  EXPECT_GT(moved, 0);
  const std::string sample = std::string(ZELM_CORPUS_DIR) + "/gedcom/555SAMPLE.GED";
  if (!std::filesystem::exists(sample)) return;
  Read(sample);
  auto sampleTree = Tree(1, Person(3));
  EXPECT_EQ(SingleParentLinesThroughPartnershipBoxes(*sampleTree), std::vector<std::string>());
}

TEST_F(TreeTest, NoConnectorPassesThroughAnotherConnectorsJumpMark) {
  const std::string royal = std::string(ZELM_CORPUS_DIR) + "/gedcom/royal92.ged";
  if (!std::filesystem::exists(royal)) GTEST_SKIP() << "no corpus";
  Read(royal);
  auto distance = [](const TConnectorPoint& p, const TConnectorPoint& a, const TConnectorPoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
  };
  for (int position : {1, 5, 52, 1341})
    for (int type = 1; type <= 5; ++type) {
      auto tree = Tree(type, Person(position));
      std::vector<const TConnectorRep*> connectors;
      for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
        for (TRep* rep : tree->ConnectorRow(g)) connectors.push_back(static_cast<TConnectorRep*>(rep));
      EXPECT_EQ(SingleParentLinesThroughPartnershipBoxes(*tree), std::vector<std::string>())
          << "person " << position << " type " << type;
      int close = 0;
      for (const TConnectorRep* jump : connectors) {
        if (!jump->jump) continue;
        for (const TConnectorPoint& mark : jump->points) {
          if (!mark.firstMark && !mark.secondMark) continue;
          for (const TConnectorRep* other : connectors) {
            // (Two links of one family to one child end in the same stub.)
            if (other == jump || (other->startRep == jump->startRep && other->endRep == jump->endRep)) continue;
            // Every drawn line: a jump connector draws nothing between its marks.
            bool between = false;
            for (std::size_t i = 0; i + 1 < other->points.size(); ++i) {
              between = (between || other->points[i].firstMark) && !other->points[i].secondMark;
              if (!between && distance(mark, other->points[i], other->points[i + 1]) < 2.0 - 1e-9 && ++close <= 5)
                ADD_FAILURE() << "person " << position << " type " << type << ": mark " << jump->jumpNumber << " at "
                              << mark.x << "," << mark.y << " next to a line from " << other->points[i].x << ","
                              << other->points[i].y << " to " << other->points[i + 1].x << "," << other->points[i + 1].y;
            }
          }
        }
      }
    }
}

TEST_F(TreeTest, ARowWithoutPartnershipsLeavesThePartnerBandEmpty) {
  Read(FixturePath("lines.ged"));
  auto tree = Tree(1, Person(1));
  const TRenderSettings& layout = *tree->Layout();
  // The male line has no partnership boxes; one lane of father-to-son lines between rows.
  for (std::int32_t g = 69; g > 60; --g) {
    const TRep& upper = *tree->PersonRow(g)[0];
    const TRep& lower = *tree->PersonRow(g - 1)[0];
    EXPECT_NEAR(lower.top, upper.top + upper.height + layout.spacingPartnershipTop + layout.spacingLinesTop +
                               layout.spacingLinesBottom, 1e-9);
    auto* connector = static_cast<TConnectorRep*>(tree->ConnectorRow(g)[0]);
    // Lane 0 of the lower band: 3 mm above the band's start.
    EXPECT_NEAR(connector->laneY, upper.top + upper.height + layout.spacingPartnershipTop + layout.spacingLinesTop - 3.0, 1e-9);
  }
}

TEST_F(TreeTest, OverlappingChildLinesOfTwoCouplesGetLanes3mmApart) {
  Read(FixturePath("lanes.ged"));
  auto tree = Tree(2, Person(1));  // Abel's two couples
  ASSERT_EQ(tree->PartnershipRow(0).size(), 2u);
  std::vector<double> first, second;
  for (TRep* rep : tree->ConnectorRow(0)) {
    auto* connector = static_cast<TConnectorRep*>(rep);
    if (connector->connectorType != ConnectorChild) continue;
    (connector->startRep == tree->PartnershipRow(0)[0] ? first : second).push_back(connector->laneY);
  }
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(first[0], first[2]);
  EXPECT_EQ(second[0], second[1]);
  // The first couple has a child under the second one's lines (and not the other way round):
  // its lane is the one next to the children.
  EXPECT_NEAR(first[0] - second[0], 3.0, 1e-9);
}

TEST(LineRouterTest, BlocksLanesAndStubs) {
  TRenderConnector settings;
  TRep* none = nullptr;
  auto box = [](double left, double width) {
    auto rep = std::make_unique<TIndiRep>(nullptr, nullptr, nullptr, nullptr, 0);
    rep->left = left;
    rep->width = width;
    return rep;
  };
  auto p1 = box(10, 20), p2 = box(25, 20), c1 = box(0, 10), c2 = box(12, 10), c3 = box(30, 10);
  TConnectorRep a(&settings, ConnectorChild, p1.get(), 1, 0, 0, c1.get(), 7, 0, 0, nullptr, nullptr);
  TConnectorRep b(&settings, ConnectorChild, p1.get(), 1, 0, 0, c2.get(), 7, 0, 0, nullptr, nullptr);
  TConnectorRep c(&settings, ConnectorChild, p2.get(), 1, 0, 0, c3.get(), 7, 0, 0, nullptr, nullptr);
  TConnectorRep stub(&settings, ConnectorChild, p2.get(), 1, 0, 0, none, 7, 0, 0, nullptr, nullptr);

  TLineRouter lower(1);
  lower.AddConnector(&a, p1.get(), c1.get());
  lower.AddConnector(&b, p1.get(), c2.get());
  lower.AddConnector(&c, p2.get(), c3.get());
  ASSERT_EQ(lower.Count(), 2u);
  EXPECT_EQ(lower.Block(0).from, 0.0f);
  EXPECT_EQ(lower.Block(0).to, 30.0f);
  EXPECT_EQ(a.routerBlock, &lower.Block(0));
  lower.AssignLanes(1);
  // The extents overlap and neither block has a child under the other's span, so the block
  // with the larger extent per line (20 mm for one line against 15) waits for the second pass:
  // the first block gets the lane next to the children (lane 1 of 0..1).
  EXPECT_EQ(lower.Counter(), 2);
  EXPECT_EQ(lower.Block(0).lane, 1);
  EXPECT_EQ(lower.Block(1).lane, 0);

  // A jump connector's block without other rep: 15 mm on each side of the box's centre.
  TLineRouter upper(0);
  upper.AddConnector(&stub, p2.get(), nullptr);
  EXPECT_EQ(upper.Block(0).from, 20.0f);
  EXPECT_EQ(upper.Block(0).to, 50.0f);
  upper.AssignLanes(0);
  EXPECT_EQ(upper.Block(0).lane, 1);
  EXPECT_EQ(upper.Counter(), 1);
}

TEST(LineRouterTest, BlocksThatShareAPartnerMerge) {
  TRenderConnector settings;
  auto box = [](double left) {
    auto rep = std::make_unique<TIndiRep>(nullptr, nullptr, nullptr, nullptr, 0);
    rep->left = left;
    rep->width = 10;
    return rep;
  };
  // Husband 1, husband 2, wife: both partnerships share the wife.
  auto h1 = box(0), h2 = box(20), wife = box(40), f1 = box(10), f2 = box(30);
  TConnectorRep a(&settings, ConnectorHusband, h1.get(), 1, 0, 0, f1.get(), 7, 0, 0, nullptr, nullptr);
  TConnectorRep b(&settings, ConnectorWife, wife.get(), 1, 0, 0, f1.get(), 7, 0, 0, nullptr, nullptr);
  TConnectorRep c(&settings, ConnectorHusband, h2.get(), 1, 0, 0, f2.get(), 7, 0, 0, nullptr, nullptr);
  TConnectorRep d(&settings, ConnectorWife, wife.get(), 1, 0, 0, f2.get(), 7, 0, 0, nullptr, nullptr);
  TLineRouter upper(0);
  upper.AddConnector(&a, f1.get(), h1.get());
  upper.AddConnector(&b, f1.get(), wife.get());
  upper.AddConnector(&c, f2.get(), wife.get());  // the wife first: Q's last other rep is not compared
  upper.AddConnector(&d, f2.get(), h2.get());
  upper.MergeBlocks();
  ASSERT_EQ(upper.Count(), 1u);
  EXPECT_EQ(upper.Block(0).commonRep, wife.get());
  EXPECT_EQ(upper.Block(0).connectors.size(), 4u);
  EXPECT_EQ(d.routerBlock, &upper.Block(0));
  EXPECT_EQ(upper.Block(0).to, 50.0f);
}

TEST_F(TreeTest, APartnerConnectorThatJumpsGetsAStubAndItsBoxStandsAtTheLeft) {
  // A grandfather who married his granddaughter: her partner line runs from row -1 to row 1.
  scope.reset();
  tree = std::make_unique<TFamTree>();
  scope = std::make_unique<TCurrentTreeScope>(tree.get());
  auto person = [](const char* name, std::uint8_t sex) {
    TIndividual* individual = NewIndividual();
    individual->SetFirstNames(name);
    individual->sex = sex;
    return individual;
  };
  TIndividual* grandfather = person("Gus", SexMale);
  TIndividual* grandmother = person("Wilma", SexFemale);
  TIndividual* son = person("Carl", SexMale);
  TIndividual* granddaughter = person("Dora", SexFemale);
  auto family = [](TIndividual* husband, TIndividual* wife, TIndividual* child) {
    TFamily* made = NewFamily();
    made->husband = husband;
    made->wife = wife;
    if (husband) husband->AddFamily(made);
    if (wife) wife->AddFamily(made);
    if (child) {
      made->children.Add(child, RelationNatural, RelationNatural);
      child->parentFamilies.Add(made);
    }
    return made;
  };
  family(grandfather, grandmother, son);
  family(son, nullptr, granddaughter);
  family(grandfather, granddaughter, nullptr);
  auto output = Tree(3, son);
  ExpectSoundLayout(*output, "jump partner");
  TConnectorRep* jumping = nullptr;
  for (TRep* rep : output->ConnectorRow(-1)) {
    auto* connector = static_cast<TConnectorRep*>(rep);
    if (connector->connectorType == ConnectorWife) jumping = connector;
  }
  ASSERT_TRUE(jumping);
  EXPECT_TRUE(jumping->jump);
  auto* partnership = static_cast<TFamRep*>(jumping->endRep);
  EXPECT_EQ(partnership->generation, 1);
  // Placed right after the partnership box before it in its row (or at the left edge).
  const TRepList& row = output->PartnershipRow(1);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[1], partnership);
  EXPECT_NEAR(partnership->left, row[0]->left + row[0]->width + output->Layout()->spacingIndiHorizontal, 1e-9);
  // Both stubs: the marks 10 mm beside the start's vertical and 10 mm short of the end.
  ASSERT_EQ(jumping->points.size(), 6u);
  const TConnectorPoint& start = jumping->points.front();
  const TConnectorPoint& end = jumping->points.back();
  EXPECT_TRUE(jumping->points[2].firstMark);
  EXPECT_NEAR(std::abs(jumping->points[2].x - start.x), 10.0, 1e-9);
  EXPECT_TRUE(jumping->points[3].secondMark);
  EXPECT_NEAR(std::abs(jumping->points[3].x - end.x), 10.0, 1e-9);
  EXPECT_EQ(jumping->points[1].y, jumping->laneY);
  EXPECT_EQ(jumping->points[3].y, jumping->endLaneY);
}

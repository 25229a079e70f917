#pragma once
// The tree charts: persons as boxes in horizontal generation rows, couples joined by a
// partnership box, connector lines from the partners to their partnership and from a
// partnership (or a single parent) to the children.
//
// Generation 0 is the start person's row; ancestors count upward (+1 parents), descendants
// downward (-1 children). Rows exist for the generations -100 to 100 and are held in arrays
// from index 0 (generation -100); a generation outside the rows reads as an empty row.
//
// A tree is one page. PreparePage measures every box, places the rows left to right, marks
// the jump connectors, balances the rows (couples over their children, parents over their
// children, moving boxes only to the right), closes the gaps balancing leaves, places the rows
// from top to bottom with the lanes of the connector lines between them and fixes the page
// size.
#include "chart/GraphConnector.h"
#include "chart/GraphOutput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

constexpr std::int32_t LowestTreeGeneration = -100;
constexpr std::int32_t HighestTreeGeneration = 100;
constexpr std::size_t TreeRowCount = HighestTreeGeneration - LowestTreeGeneration + 1;

class TGraphTree : public TGraphOutput {
 public:
  TGraphTree();
  ~TGraphTree() override;

  // The rows of a generation; an empty row outside -100..100.
  const TRepList& PersonRow(std::int32_t generation) const;
  const TRepList& PartnershipRow(std::int32_t generation) const;
  const TRepList& ConnectorRow(std::int32_t generation) const;
  std::int32_t LowestGeneration() const { return lowestGeneration_; }
  std::int32_t HighestGeneration() const { return highestGeneration_; }

  // Hit tests and the questions of the chart window.
  TRep* RepAt(std::int32_t page, double x, double y) override;
  TRepsInRect RepsIn(std::int32_t page, double left, double top, double width, double height) override;
  std::vector<TUsedContent> UsedContentsList() override;
  std::unique_ptr<TIndividualRefs> ShownIndividuals() override;

  TOutputRep* HeaderRep() const { return header_.get(); }
  TOutputRep* FooterRep() const { return footer_.get(); }
  TOutputRep* BackgroundRep() const { return background_.get(); }
  std::int32_t BalancingPasses() const { return balancingPasses_; }

  // The person rep of the individual in this tree that a scan from the lowest generation up,
  // each row from left to right, meets first; none when there is none.
  TIndiRep* FindIndiRep(const TIndividual* individual) const;
  TFamRep* FindFamRep(const TFamily* family) const;

  // The layout steps, in PreparePage's order (public for tests and diagnostics).
  void CheckConnectors();
  void BalanceTree();
  bool BalanceGeneration(std::int32_t generation);
  // Each partnership box placed under its partners once more, as the balancing places it.
  void PlacePartnershipBoxes();
  void CloseEmptyColumns();
  // Every partnership box that the balancing left beside its couple (pushed right by the box
  // before it, or by the left edge) goes back under its partners; the columns from its couple
  // on move right to make room for it.
  void MakeRoomForPartnershipBoxes();
  void SeparatePartnershipBoxes();
  void ArrangeRows();
  void ComputeConnectorPoints();
  // Moves a jump mark along its lane off another connector's line.
  void ClearJumpMarks();
  void ComputeExtents();
  // Moves the boxes of the person row after `index` right until none starts before the right
  // edge of its left neighbour plus the spacing.
  void PushRowRight(std::int32_t generation, std::int32_t index);
  // The free space between the person boxes from .. to of the row (1000 when the range runs to
  // the end of the row).
  double RowFreeSpace(std::int32_t generation, std::int32_t from, std::int32_t to) const;

  // The balancing's pushes stop at the first box that does not move (the boxes after it were
  // already far enough apart). Tests switch this off to check that the coordinates are the
  // same as with pushes through the whole row.
  static bool shortPushes;

 protected:
  void DoThrow() override;
  void DoThrowDisplayLists() override;
  void DoBuildDisplayLists() override;
  void DoPreparePage(std::int32_t page) override;
  void DoRender(RenderFlags flags, double zoom) override;
  // The exports (GraphTree_Export.cpp): SVG, HTML and PDF; a tree writes no text and no RTF.
  void DoRenderSVG(std::ostream& out) override;
  void DoRenderHTML(std::ostream& out) override;
  void DoRenderPDF(TPrintPDF& pdf) override;

  TRepList& MutablePersonRow(std::int32_t generation);
  TRepList& MutablePartnershipRow(std::int32_t generation);
  TRepList& MutableConnectorRow(std::int32_t generation);
  // Widens the range of generations in use.
  void IncludeGeneration(std::int32_t generation);

  // The pass limit of the balancing.
  virtual std::int32_t BalancingPassLimit() const { return 1000; }

  // The page margin left plus the background frame's left margin.
  double LeftEdge() const;
  double Spacing() const;

  std::int32_t lowestGeneration_ = 0;
  std::int32_t highestGeneration_ = 0;

 private:
  // What a placement of a partnership box asks of its partners, a the left one: whether each
  // partner has several partner lines, whether a has only the one connector, and the places of
  // a and b in a's row.
  struct TPartnerFacts {
    bool husbandSeveral = false, wifeSeveral = false, aAlone = false;
    std::int32_t aIndex = -1, bIndex = -1;
  };
  double PlacePartnership(TFamRep& partnership, TIndiRep& husband, TIndiRep& wife, TIndiRep& a, TIndiRep& b,
                          TFamRep* previous, bool jumpPartner);
  double PlacePartnership(TFamRep& partnership, TIndiRep& husband, TIndiRep& wife, TIndiRep& a, TIndiRep& b,
                          TFamRep* previous, bool jumpPartner, const TPartnerFacts& facts);
  void IndexRows();
  std::int32_t IndexInRow(const TRep* rep, std::int32_t generation) const;

  // What the balancing of one generation looks at, gathered once before its passes: boxes move
  // while it runs, but the rows keep their order and the connectors their ends and jumps.
  struct TBalanceChild {
    TRep* rep;
    std::int32_t index;  // in the row of the child's generation
  };
  struct TBalanceCouple {
    TFamRep* box;
    TFamRep* previous;  // the box before it in its row
    TIndiRep* husband;
    TIndiRep* wife;
    bool jumpPartner;
    std::int32_t husbandIndex, wifeIndex;  // in the row of the generation balanced
    TPartnerFacts husbandLeft, wifeLeft;   // the partner facts with the husband or the wife as a
    std::uint32_t childrenBegin, childrenEnd;
  };
  struct TBalanceSingle {
    TIndiRep* parent;
    std::int32_t parentIndex;  // in the row above
    std::uint32_t childrenBegin, childrenEnd;
  };
  struct TBalanceRow {
    std::vector<TBalanceCouple> couples;
    std::vector<TBalanceChild> coupleChildren;  // the children each couple is centred over
    std::vector<TBalanceSingle> singles;
    std::vector<TBalanceChild> singleChildren;  // all children of each single parent
  };
  TBalanceRow MakeBalanceRow(std::int32_t generation) const;
  bool BalanceRow(std::int32_t generation, const TBalanceRow& row);

  std::array<TRepList, TreeRowCount> personRows_;
  std::array<TRepList, TreeRowCount> partnershipRows_;
  std::array<TRepList, TreeRowCount> connectorRows_;
  std::unique_ptr<TOutputRep> header_, footer_, background_;
  std::int32_t balancingPasses_ = 0;
  // Each person rep's place in its row while the balancing runs (rows keep their order).
  std::unordered_map<const TRep*, std::int32_t> rowIndex_;
  // The balancing's view of each generation (lowest first) while BalanceTree runs.
  std::vector<TBalanceRow> balanceRows_;
};

// Ancestors, descendants, both, one family or all relatives of a start person.
enum TAncDescMode : std::uint8_t {
  ModeAncestors = 0,
  ModeDescendants = 1,
  ModeAncestorsAndDescendants = 2,
  ModeSingleFamily = 3,
  ModeFullFamily = 4,
};

class TAncDescTree : public TGraphTree {
 public:
  TAncDescTree(TIndividual* startIndividual, std::uint8_t mode);

  std::uint8_t Mode() const { return mode_; }
  // The title: "Ancestors of" (and the others by mode) and the start person's name.
  AnsiString Caption(std::int32_t page) override;

  // The connector of that type from start to end in connector row g, unless the row holds one.
  void AddConnector(std::int32_t generation, TRep* startRep, std::uint8_t connectorType, TRep* endRep);
  void AddAncestors(TIndividual* individual, std::uint8_t mode);
  void AddDescendants(TIndividual* individual, std::uint8_t mode);

  // The generation limits the building uses: the layout's, kept within 0..100 (1 and 1 for a
  // single-family tree, without changing the layout).
  std::int32_t AncestorLimit() const;
  std::int32_t DescendantLimit() const;

 protected:
  void DoBuild() override;
  void DoThrow() override;
  std::int32_t BalancingPassLimit() const override { return mode_ == ModeFullFamily ? 100 : 1000; }

 private:
  TIndiRep* NewPersonRep(TIndividual* individual, std::int32_t generation);
  void AddAncestorsOf(TIndividual* individual, std::uint8_t mode, std::vector<TIndividual*>& parents);
  void AddDescendantsOf(TIndividual* individual, std::vector<TIndividual*>& children);
  void AddSiblings();
  void AddGenerationHeaders();
  TConnectorRep* AppendConnector(std::int32_t generation, TRep* startRep, std::uint8_t connectorType, TRep* endRep);

  std::uint8_t mode_;
  struct TConnectorKey {
    std::int32_t generation;
    const TRep* start;
    std::uint8_t type;
    const TRep* end;
    friend bool operator==(const TConnectorKey&, const TConnectorKey&) = default;
  };
  struct TConnectorKeyHash {
    std::size_t operator()(const TConnectorKey& key) const;
  };
  // The connectors of the rows, for the duplicate check of AddConnector.
  std::unordered_set<TConnectorKey, TConnectorKeyHash> connectorKeys_;
  // The person reps a descendant walk has put on its stack, each expanded once.
  std::unordered_set<const TIndiRep*> descendantsQueued_;
};

// ---- Connector lanes

// One group of connector segments that share a lane.
class TRouterblock {
 public:
  TRep* keyRep = nullptr;
  std::vector<TRep*> otherReps;
  std::vector<TConnectorRep*> connectors;
  TRep* commonRep = nullptr;
  float from = 0, to = 0;
  std::int32_t lane = 0;
  bool deferred = false;
};

// The blocks of one band of one generation: direction 0 the upper band (partners to their
// partnership box), 1 the lower band (partnership boxes or single parents to the children).
class TLineRouter {
 public:
  explicit TLineRouter(std::uint8_t direction) : direction_(direction) {}

  // Adds the connector to the block of its key rep (a new block when there is none), widened
  // to the other rep's box, or without one to 15 mm on each side of the key rep's centre.
  // With ownLane the connector gets a block of its own that no other joins (a jump connector,
  // whose mark must not lie on another connector's lane).
  void AddConnector(TConnectorRep* connector, TRep* keyRep, TRep* otherRep, bool ownLane = false);
  // Joins blocks that share an other rep.
  void MergeBlocks();
  // Gives every block a lane: blocks whose extents overlap get different lanes; the one with
  // fewer lines under the other's span waits for a later lane.
  void AssignLanes(std::uint8_t direction);

  std::size_t Count() const { return blocks_.size(); }
  TRouterblock& Block(std::size_t index) { return *blocks_[index]; }
  std::int32_t Counter() const { return counter_; }
  std::uint8_t Direction() const { return direction_; }

 private:
  std::vector<std::unique_ptr<TRouterblock>> blocks_;
  std::unordered_map<const TRep*, TRouterblock*> byKey_;
  std::int32_t counter_ = 0;
  std::uint8_t direction_;
};

#pragma once
// The person window's arithmetic below the window: the minimum heights of its three panels
// and of the children area, how a resize and a splitter drag share the height out, the
// columns of the parents panel, the texts and visibility of the event rows, and the scores
// that colour implausible dates. Nothing here touches a widget.
#include <array>
#include <cstdint>

class TEvent;
class TFamily;
class TIndividual;

// The panels from top to bottom: parents, person, partnerships, then the children area.
enum TIndiPanel : std::uint8_t { PanelParents = 0, PanelPerson = 1, PanelPartnerships = 2, PanelChildren = 3 };

// The minimum heights of the parents panel, the person panel, the partnership panel and the
// children area.
using TPanelMinimumHeights = std::array<int, 4>;
// A screen less wide than this takes the small-screen minimums.
constexpr int SmallScreenWidth = 800;
// The highest person row in use counts at least 4, the highest partnership row at least 0.
constexpr int LowestHighestPersonRow = 4;

// The minimums at these pixels per inch for the highest person row and partnership row in use;
// on a small screen fixed pixel values instead.
TPanelMinimumHeights PanelMinimumHeights(double pixelsPerInch, int highestPersonRow, int highestPartnershipRow,
                                         bool smallScreen);

// The window's minimum height: the caption, two frame edges, the four minimums and 9 pixels
// of splitters.
int MinimumWindowHeight(const TPanelMinimumHeights& minimums, int captionHeight, int frameHeight);

// The heights of the three panels and what is left for the children.
struct TPanelHeights {
  std::array<int, 3> panels{};
  int children = 0;
};

// ArrangePanels' share of the client height: each panel keeps its height but not below its
// minimum; the children get the rest (less 9 pixels of splitters); when that is below the
// children's minimum, the partnership panel gives up space first, then the person panel, then
// the parents panel, none below its minimum.
TPanelHeights ArrangePanelHeights(const std::array<int, 3>& current, int clientHeight,
                                  const TPanelMinimumHeights& minimums);

// The size limits of the panel above a splitter (1 to 3) as the splitter control keeps them.
struct TSplitterLimits {
  int minimum = 0;
  int maximum = 0;
};
TSplitterLimits SplitterSizeLimits(int splitter, const std::array<int, 3>& current, int clientHeight,
                                   const TPanelMinimumHeights& minimums);

// A splitter drag's proposal for the panel above it, clamped so that every panel above keeps
// its minimum and the space below keeps the minimums of the panels below and of the children.
int ClampSplitterProposal(int splitter, int proposal, const std::array<int, 3>& current, int clientHeight,
                          const TPanelMinimumHeights& minimums);

// The three panel heights a splitter drag leads to (the proposal clamped first) and the
// children height left after them.
TPanelHeights SplitterTargetHeights(int splitter, int proposal, const std::array<int, 3>& current,
                                    int childrenAreaHeight, int clientHeight, const TPanelMinimumHeights& minimums);

// The parents panel in three columns of (client width - 40) / 3 pixels: father, mother and
// the further parents.
struct TParentsColumns {
  int columnWidth = 0;
  int fatherLeft = 3;
  int nameWidth = 0;                  // father's and mother's name
  int motherLeft = 0;                 // mother's label and name
  std::array<int, 4> motherButtons{};  // select, go to, delete, relation
  int otherParentsLeft = 0;           // the "more Parents" link and the further-parents list
  int otherParentsWidth = 0;
  int otherParentsButtonsLeft = 0;    // add and delete, 6 pixels right of the list
};
TParentsColumns ParentsPanelColumns(int clientWidth);

// The controls of an event row.
enum TEventRowRole : std::uint8_t { RowLabel = 0, RowDate = 1, RowPlace = 2, RowDetail = 3 };
// The text number (the tag) of a row control for the row's event kind.
int EventRowTextNumber(int role, int eventKind);

// Which controls of an event row show for its kind (0 switches the row off).
struct TEventRowVisibility {
  bool label = false;
  bool inLabel = false;
  bool date = false;
  bool place = false;
  bool description = false;
  bool detail = false;
};
TEventRowVisibility EventRowVisibility(int eventKind);

// The six events whose dates are compared, and their scores.
enum TScoredEvent : std::uint8_t {
  ScoredBirth = 0,
  ScoredChristening = 1,
  ScoredDeath = 2,
  ScoredBurial = 3,
  ScoredMarriage = 4,
  ScoredDivorce = 5,
};
using TEventDateScores = std::array<int, 6>;

// Compares two events' dates: whether a can precede b, and whether b lies not more than
// `years` after a. Each condition that holds takes 1 from both scores, each that fails adds
// 10 to both. Nothing when either event is missing. The copies of a's date mark nothing.
void ScoreEventPair(const TEvent* a, const TEvent* b, int years, int& scoreA, int& scoreB);

// The scores of the person's birth, christening, death and burial and of the partnership's
// marriage and divorce (the partnership may be null), over the pairs in their fixed order.
TEventDateScores ScoreEventDates(const TIndividual* individual, const TFamily* partnership);
// The largest of 1 and the scores: an event whose score equals it is shown red.
int DateScoreThreshold(const TEventDateScores& scores);
// The scored event of an event kind, -1 for a kind that is not scored.
int ScoredEventOfKind(int eventKind);
// True when a row of this kind shows its date in red.
bool IsDateImplausible(int eventKind, const TEventDateScores& scores);

// The ancestor pages and the descendant outline: two list kinds that place their own boxes.
#include "chart/GraphConnector.h"
#include "chart/GraphListKinds.h"
#include "chart/RenderContent.h"
#include "model/Language.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace {

using Kinds = TRenderSettings;

// A missing rep, content kind or frame counts as drawing nothing. DoBuild chooses connector
// attachment points by the answer, and LayOutPage chooses between the full column width and the
// measured width.
bool FrameDraws(const TRep* rep) {
  if (!rep || !rep->contents) return false;
  const TRenderFrame* frame = rep->contents->FrameForRep(rep);
  return frame && frame->HasDrawing();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TAncPage

TAncPage::TAncPage(TIndividual* startIndividual) {
  SetStartIndividual(startIndividual);
  offeredFieldGroups = 3;
}

AnsiString TAncPage::Caption(std::int32_t) { return NameCaption(10000, StartIndividual(), 10001); }

// Works through a queue of reps that each start a page. A page takes its starter and appends the
// parents generation by generation; persons in the last generation whose parents are known queue a
// further page. Page numbers are given when a starter leaves the queue, so pages nearer to the
// start individual come first.
void TAncPage::DoBuild() {
  // This must be DoThrow and not Throw: Build already holds the output's guard, and a second
  // guarded call would be refused.
  DoThrow();
  highestPage_ = 0;
  TRenderSettings* layout = Layout();
  if (!layout) return;
  offeredFieldGroups = 3;
  const std::int32_t perPage = GenerationsPerPage(*layout);
  const std::int32_t limit = AncestorGenerationLimit(*layout);
  const bool familyFrames = layout->optionFamilyFrames;
  // The stacked generations share the first column, each indented a little more than the one
  // before. With 5 generations per page and no family frames, 3 are stacked and 2 get columns of
  // their own.
  stackedGenerations_ = familyFrames ? 1 : perPage - 2;
  TRenderContents* indi = Kind(Kinds::KindIndi);
  TRenderContents* indi2 = Kind(Kinds::KindIndi2);
  TRenderConnector* settings = &layout->connector;

  // The queue owns a starter until its page begins. The raw pointers in starterOf and pointTo stay
  // valid meanwhile, because moving the unique_ptr does not move the rep.
  std::deque<std::unique_ptr<TIndiRep>> queue;
  // The rep that starts a page, for each individual that starts one.
  std::unordered_map<const TIndividual*, TIndiRep*> starterOf;
  if (TIndividual* start = StartIndividual()) {
    auto rep = CreateRep(start, indi, this, &reps_, 0);
    rep->kekuleNumber = startKekuleNumber;
    starterOf[start] = rep.get();
    queue.push_back(std::move(rep));
  }
  std::int32_t page = 0;
  while (!queue.empty()) {
    ++page;
    TIndiRep* starter = Append(std::move(queue.front()));
    queue.pop_front();
    starter->page = page;
    // The starter's connectors go directly behind it in the list, ahead of the headers and persons
    // of the page. The index grows with each insertion, so they keep the order in which they were
    // made.
    std::size_t connectorAt = reps_.size();
    const std::int32_t g0 = starter->generation;
    std::vector<TIndiRep*> previous{starter};
    bool added = true;
    // Ends early when a generation adds nobody, so short branches do not run through the remaining
    // steps.
    for (std::int32_t j = 1; j <= perPage - 1 && added; ++j) {
      // For a starter of generation 1 and a limit of 4, j runs from 1 to 3 and the page reaches
      // generation 4.
      if (j + g0 - 1 >= limit) break;
      added = false;
      if (layout->optionGenerationHeaders) {
        const std::string number = std::to_string(j + g0);
        // The header is appended before it is known whether the generation has any persons. If it
        // has none, the check after the loop takes the header away again.
        TSubHeaderRep* header =
            Append(NewSubHeader(Kinds::KindSubheader, ApplyContentFormat(number, "GENERATIONNAME"), number));
        header->value = j + g0;
        header->page = page;
      }
      std::vector<TIndiRep*> current;
      auto connect = [&](std::unique_ptr<TConnectorRep> connector) {
        InsertAt(connectorAt++, std::move(connector));
      };
      for (TIndiRep* person : previous) {
        TIndividual* individual = person->Individual();
        if (!individual) continue;
        // Adds one parent of the person to the page and, in the last generation, links it to the
        // page that continues the line. Returns null for an unknown parent, and the connector code
        // relies on that.
        auto parent = [&](TIndividual* who, std::int64_t kekule) -> TIndiRep* {
          if (!who) return nullptr;
          TIndiRep* rep = Append(CreateRep(who, j == perPage - 1 ? indi2 : indi, this, &reps_, 0));
          rep->page = page;
          rep->generation = person->generation + 1;
          rep->kekuleNumber = kekule;
          // A continuation needs recorded parents and room under the limit. With 5 generations per
          // page and a starter of generation 1, the last persons have generation 5, so the limit
          // must be at least 6.
          if (j + 1 == perPage && !who->parentFamilies.Empty() && j + g0 < limit) {
            // An individual starts one page at most; a later occurrence only points to it. This
            // also keeps the queue finite when the data makes somebody their own ancestor.
            auto known = starterOf.find(who);
            if (known != starterOf.end()) {
              rep->pointTo = known->second;  // it starts a page already
            } else {
              auto next = CreateRep(who, indi, this, &reps_, 0);
              next->generation = rep->generation;
              next->kekuleNumber = kekule;
              // The two reps refer to each other, so either page can name the other. The target's
              // page number is only settled once the starter has left the queue.
              next->pointTo = rep;
              rep->pointTo = next.get();
              starterOf[who] = next.get();
              queue.push_back(std::move(next));
            }
          }
          current.push_back(rep);
          added = true;
          return rep;
        };
        // A person without a positive number passes 0 on to the parents, and LayOutPage then
        // places them one after another instead of by number.
        const std::int64_t kekule = person->kekuleNumber;
        TIndiRep* father = parent(individual->GetFather(), kekule > 0 ? FatherKekule(kekule) : 0);
        TIndiRep* mother = parent(individual->GetMother(), kekule > 0 ? MotherKekule(kekule) : 0);
        person->fatherRep = father;
        person->motherRep = mother;
        // The box between the partners needs both parents. With only one known, the parent is
        // connected to the child directly, even when family frames are on.
        if (familyFrames && father && mother && !individual->parentFamilies.Empty()) {
          TFamRep* partnership = Append(std::make_unique<TFamRep>(individual->parentFamilies.GetItem(0), father, mother,
                                                                  Kind(Kinds::KindPartnership), this, &reps_, 0));
          partnership->generation = person->generation + 1;
          partnership->page = page;
          father->partnership = partnership;
          mother->partnership = partnership;
          // Connectors meet at the box centres only if all three frames are drawn. Otherwise they
          // run 5.0 in from the left edge, where the boxes line up even when their widths follow
          // their text.
          if (FrameDraws(father) && FrameDraws(mother) && FrameDraws(partnership)) {
            connect(std::make_unique<TConnectorRep>(settings, ConnectorHusband, father, AttachBottomCentre, 0, 0,
                                                    partnership, AttachTopCentre, 0, 0, this, &reps_));
            connect(std::make_unique<TConnectorRep>(settings, ConnectorWife, mother, AttachTopCentre, 0, 0, partnership,
                                                    AttachBottomCentre, 0, 0, this, &reps_));
          } else {
            connect(std::make_unique<TConnectorRep>(settings, ConnectorHusband, father, AttachBottomLeft, 5.0, 0,
                                                    partnership, AttachTopLeft, 5.0, 0, this, &reps_));
            connect(std::make_unique<TConnectorRep>(settings, ConnectorWife, mother, AttachTopLeft, 5.0, 0, partnership,
                                                    AttachBottomLeft, 5.0, 0, this, &reps_));
          }
          connect(std::make_unique<TConnectorRep>(settings, ConnectorChild, partnership, AttachMiddleLeft, 0, 0, person,
                                                  AttachMiddleRight, 0, 0, this, &reps_));
        } else {
          // Below the last stacked generation the parent is indented by just 10.0, so the line
          // leaves the child 5.0 from its left edge, half way into that indent. With 3 stacked
          // generations, j = 1 and 2 do this, while j = 3 and 4 use the centre if the frame is
          // drawn.
          const bool direct = j >= stackedGenerations_ && FrameDraws(person);
          if (father)
            connect(std::make_unique<TConnectorRep>(settings, ConnectorFather, father, AttachMiddleLeft, 0, 0, person,
                                                    direct ? AttachTopCentre : AttachTopLeft, direct ? 0 : 5.0, 0, this,
                                                    &reps_));
          if (mother)
            connect(std::make_unique<TConnectorRep>(settings, ConnectorMother, mother, AttachMiddleLeft, 0, 0, person,
                                                    direct ? AttachBottomCentre : AttachBottomLeft, direct ? 0 : 5.0, 0,
                                                    this, &reps_));
        }
      }
      previous = std::move(current);
    }
    // Connectors were inserted further up and an empty generation appends no person, so its
    // header, if there is one, is still the last rep.
    if (!added && !reps_.empty() && dynamic_cast<TSubHeaderRep*>(reps_.back())) RemoveRep(reps_.back());
  }
  highestPage_ = page;
  MarkNotLaidOut();
}

// Lays out all pages from the first unprepared one up to the requested one, in order, so asking
// for page 3 first also prepares pages 1 and 2. The page count is set only when the last page has
// been done.
void TAncPage::DoPreparePage(std::int32_t page) {
  if (page <= pagesPrepared || !Layout()) return;
  if (pageCount != -1 && pagesPrepared > 0) return;
  const auto start = std::chrono::steady_clock::now();
  // Page parts are added anew for each page laid out, so those of an earlier run must go before
  // the first page, but not between pages.
  if (pagesPrepared == 0) RemovePageParts();
  chartWidth = paperWidth;
  chartHeight = paperHeight;
  // A list without persons still gets one page, which can carry the header and footer.
  const std::int32_t last = std::max(highestPage_, 1);
  for (std::int32_t p = pagesPrepared + 1; p <= page && p <= last; ++p) {
    LayOutPage(p);
    pagesPrepared = p;
    ReportProgress(100 * p / last);
    if (p == last) pageCount = p;
  }
  measuringSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Places everything on one page in dependent steps: page parts, column geometry, generation
// headers, persons, partnership boxes and at last the connectors. Each step reads positions or
// heights set by the ones before it.
void TAncPage::LayOutPage(std::int32_t page) {
  TRenderSettings& layout = *Layout();
  double headerHeight = 0, footerHeight = 0;
  AddPageReps(page, headerHeight, footerHeight);
  const TRenderFrame& frame = Kind(Kinds::KindBackground)->frame1;
  const double y0 = layout.pageMarginTop + headerHeight + frame.GetMarginTop();
  const double availableWidth = printableWidth - frame.GetMarginLeft() - frame.GetMarginRight();
  const double availableHeight = printableHeight - y0 - footerHeight - frame.GetMarginBottom();
  constexpr double columnGap = 2.0, rowGap = 0.5;
  const std::int32_t P = GenerationsPerPage(layout);
  const std::int32_t S = stackedGenerations_;
  // All stacked generations count as one column, and their indents are taken off first. With P =
  // 5, S = 3 and a width of 200 this gives (200 - 20) / 3 - 2 = 58, so the columns start at 20, 80
  // and 140 and the last one ends at 198.
  const double W = P > 1 ? (availableWidth - (S - 1) * 10.0) / (P - S + 1) - columnGap : availableWidth;
  // Indexed by generation step from 1, with element 0 unused, so there is room for steps 1 to 11.
  std::array<double, 12> x{}, H{}, R{};
  for (std::int32_t g = 1; g <= P; ++g) {
    // Each step has twice the slots of the one before. At a height of 100, step 3 has 4 slots and
    // 3 gaps, so a slot is (100 - 1.5) / 4 = 24.625 high.
    const double slots = static_cast<double>(std::int64_t(1) << (g - 1));
    x[g] = (g - S) * (W + columnGap) + (S - 1) * 10.0;
    H[g] = (availableHeight - (slots - 1) * rowGap) / slots;
    R[g] = H[g];
  }
  // Stacked boxes overlap sideways, so their height is held to that of the next step. R keeps the
  // full slot height, which leaves each box centred beside its parents while the boxes stay clear
  // of one another.
  for (std::int32_t g = 1; g <= S && g <= P; ++g) {
    x[g] = (g - 1) * 10.0;
    H[g] = H[std::min(S + 1, P)];
  }
  const double left0 = frame.GetMarginLeft() + layout.pageMarginLeft;

  std::vector<TRep*> onPage;
  for (TRep* rep : reps_)
    if (rep->page == page && !IsPagePartRep(rep)) onPage.push_back(rep);
  std::int32_t lowest = 0;
  bool any = false;
  // The lowest generation on the page becomes step 1. On a page that starts with generation 5,
  // generation 7 is step 3.
  for (TRep* rep : onPage)
    if (auto* person = dynamic_cast<TIndiRep*>(rep)) {
      lowest = any ? std::min(lowest, person->generation) : person->generation;
      any = true;
    }
  // The clamp keeps the result usable as an index into the geometry arrays, whatever the
  // generation.
  auto step = [&](std::int64_t generation) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(generation - lowest + 1, 1, P));
  };

  // The generation headers, from the last to the first; stacked ones below each other.
  double headerRow = 0;
  std::array<double, 12> stackedBottom{};
  std::vector<TSubHeaderRep*> headers;
  for (TRep* rep : onPage)
    if (auto* header = dynamic_cast<TSubHeaderRep*>(rep)) headers.push_back(header);
  for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
    TSubHeaderRep* header = *it;
    double height = 0, width = 0;
    if (header->contents) MeasureRep(*header->contents, canvas, header, -1, height, width, 0, W, true, yScale, xScale);
    const std::int32_t g = step(header->value);
    header->left = left0 + x[g];
    header->width = W;
    header->height = height;
    header->top = y0;
  }
  // Needs the heights measured in the loop above. It runs forwards because a stacked header starts
  // under the headers of the lower steps, whose bottoms must be known by then; headerRow ends up
  // as the space that the lowest header needs.
  for (TSubHeaderRep* header : headers) {
    const std::int32_t g = step(header->value);
    if (g <= S) {
      double below = y0;
      for (std::int32_t k = 1; k < g; ++k) below = std::max(below, stackedBottom[k]);
      header->top = below;
      stackedBottom[g] = header->top + header->height;
    }
    headerRow = std::max(headerRow, header->top + header->height - y0);
  }

  // The persons in their slots.
  __int128 base = 0;
  bool haveBase = false;
  std::int32_t currentStep = 0;
  double y = 0;
  __int128 nextSlot = 0;
  for (TRep* rep : onPage) {
    auto* person = dynamic_cast<TIndiRep*>(rep);
    if (!person || !person->contents) continue;
    // The page's starter stands first in the list, so its number is the base from which the slots
    // of all later steps are counted.
    if (!haveBase) {
      base = person->kekuleNumber;
      haveBase = true;
    }
    const std::int32_t g = step(person->generation);
    // Filling starts again at the top with each new step. This relies on DoBuild having listed the
    // persons of one generation together.
    if (g != currentStep) {
      currentStep = g;
      y = y0 + headerRow + rowGap;
      nextSlot = 0;
    }
    double height = 0, width = 0;
    MeasureRep(*person->contents, canvas, person, -1, height, width, std::max(H[g], 0.0), W, true, yScale, xScale);
    // Drawn frames fill the column so that their edges line up; without a frame the box is only as
    // wide as its content.
    person->width = FrameDraws(person) ? W : width;
    person->height = std::min(height, std::max(H[g], 0.0));
    person->left = left0 + x[g];
    // Empty slots (numbers without a rep) before it keep their place.
    const __int128 first = base * (static_cast<__int128>(1) << (g - 1));
    // With base 3, step 3 covers the numbers 12 to 15, so number 14 gets slot 2 and slots 0 and 1
    // are kept. An unnumbered person takes the next free slot, as does one whose number falls
    // outside the range or behind a slot already used. The 128-bit arithmetic keeps the shifted
    // base from overflowing.
    __int128 slot = person->kekuleNumber > 0 && base > 0 ? person->kekuleNumber - first : nextSlot;
    if (slot < nextSlot || slot >= (static_cast<__int128>(1) << (g - 1))) slot = nextSlot;
    for (; nextSlot < slot; ++nextSlot) y += R[g] + rowGap;
    person->top = y + (R[g] - person->height) / 2;
    y += R[g] + rowGap;
    nextSlot = slot + 1;
    // The old render list belongs to an earlier size and position, so it is dropped before one is
    // requested for the new box.
    person->SetRenderList(nullptr);
    EnsureRenderList(person);
  }

  // Partnership boxes between their partners.
  for (TRep* rep : onPage) {
    auto* partnership = dynamic_cast<TFamRep*>(rep);
    if (!partnership || !partnership->contents || !partnership->husbandRep || !partnership->wifeRep) continue;
    const std::int32_t g = step(partnership->generation);
    double height = 0, width = 0;
    MeasureRep(*partnership->contents, canvas, partnership, -1, height, width, std::max(H[g], 0.0), W, true, yScale,
               xScale);
    partnership->width = FrameDraws(partnership) ? W : width;
    partnership->height = std::min(height, std::max(H[g], 0.0));
    partnership->left = partnership->husbandRep->left;
    const double husbandCentre = partnership->husbandRep->top + partnership->husbandRep->height / 2;
    const double wifeCentre = partnership->wifeRep->top + partnership->wifeRep->height / 2;
    partnership->top = (husbandCentre + wifeCentre) / 2 - partnership->height / 2;
    partnership->SetRenderList(nullptr);
    EnsureRenderList(partnership);
  }

  // Connectors come last because their points follow from the finished boxes. The counter is
  // shared by the connectors of this page and starts again on the next.
  std::int32_t jumpCounter = 0;
  for (TRep* rep : onPage)
    if (auto* connector = dynamic_cast<TConnectorRep*>(rep)) {
      CheckConnector(layout.connector, *connector, jumpCounter);
      ComputeConnectorPoints(layout.connector, *connector);
      connector->page = page;
    }
}

// ---------------------------------------------------------------------------------------
// TDescOutline

TDescOutline::TDescOutline(TIndividual* startIndividual) {
  SetStartIndividual(startIndividual);
  offeredFieldGroups = 165;
}

AnsiString TDescOutline::Caption(std::int32_t) { return NameCaption(11002, StartIndividual(), 11003); }

namespace {

// Carries what stays the same during the recursion, so that Person passes on only the individual,
// the generation and the numbering.
struct TOutlineWalk {
  TDescOutline& list;
  TRenderContents* indi;
  TRenderContents* indi2;
  TRenderContents* partnership;
  std::int64_t ancestorLimit;
  std::int64_t descendantLimit;
  // The individuals listed as descendants so far, each expanded at its first entry.
  std::unordered_set<const TIndividual*> expanded;

  // Appends depth first: the person, then for each family the partnership box, the partner and the
  // children with all their descendants. The list order is thus already the printed order.
  void Person(TIndividual* individual, std::int64_t generation, const AnsiString& numbering) {
    if (!individual) return;
    list.largestLevel = static_cast<std::int32_t>(std::max<std::int64_t>(list.largestLevel, std::min<std::int64_t>(generation, 1000)));
    // A descendant limit of 3 lists generations up to 4, as the start person's own generation is
    // not counted.
    if (generation < -ancestorLimit || generation - 1 > descendantLimit) return;
    // Only an earlier entry as a descendant counts: a person first listed as the partner of
    // another descendant still lists their own families here.
    const bool repeated = !expanded.insert(individual).second;
    TIndiRep* rep = list.Append(CreateRep(individual, indi, &list, &list.Reps(), 0));
    rep->generation = static_cast<std::int32_t>(generation);
    rep->numbering = numbering;
    rep->directLine = true;
    // Stopping here also ends the recursion if the data makes somebody their own descendant.
    if (repeated) return;  // listed again, not expanded
    // Counts across all families of the person. After two children in the first family of "1", the
    // first child of the second family is "1.3".
    std::int32_t child = 0;
    std::int32_t familyNumber = 0;
    for (TFamily* family : individual->Families()) {
      ++familyNumber;
      TIndividual* partner = family->husband == individual ? family->wife : family->husband;
      std::unique_ptr<TIndiRep> partnerRep;
      // The box needs a pointer to the partner but stands before the partner in the list. The rep
      // is therefore created first, held here, and appended after the box.
      if (partner) {
        partnerRep = CreateRep(partner, indi2, &list, &list.Reps(), 0);
        partnerRep->generation = static_cast<std::int32_t>(generation);
      }
      // Keeps the husband and wife sides of the box right whichever of them is the descendant. An
      // unknown partner leaves that side null.
      const bool isHusband = family->husband == individual;
      TFamRep* box = list.Append(std::make_unique<TFamRep>(family, isHusband ? rep : partnerRep.get(),
                                                           isHusband ? partnerRep.get() : rep, partnership, &list,
                                                           &list.Reps(), 0));
      box->partnerNumber = familyNumber;
      box->generation = static_cast<std::int32_t>(generation);
      if (partnerRep) {
        partnerRep->partnership = box;
        list.Append(std::move(partnerRep));
      }
      for (int i = 0; i < family->children.GetCount(); ++i)
        Person(family->children.GetChild(i), generation + 1, numbering + "." + std::to_string(++child));
    }
  }
};

}  // namespace

void TDescOutline::DoBuild() {
  DoThrow();
  TRenderSettings* layout = Layout();
  if (!layout) return;
  offeredFieldGroups = 165;
  largestLevel = 0;
  TOutlineWalk walk{*this, Kind(Kinds::KindIndi), Kind(Kinds::KindIndi2), Kind(Kinds::KindPartnership),
                    AncestorGenerationLimit(*layout), DescendantGenerationLimit(*layout), {}};
  walk.Person(StartIndividual(), startKekuleNumber, startNumbering.empty() ? AnsiString("1") : startNumbering);
  MarkNotLaidOut();
}

void TDescOutline::DoPreparePage(std::int32_t page) {
  TRenderSettings* layout = Layout();
  // The indent is fixed before the first page and left alone afterwards, so all pages agree.
  if (layout && pagesPrepared == 0 && page >= 1) {
    const TRenderFrame& frame = Kind(Kinds::KindBackground)->frame1;
    // The deepest level must keep 50 for its text. With 190 available and 9 levels, 140 / 8 = 17.5
    // is cut to 17. The narrower value is written into the layout and stays there; a single level
    // has no indent and would divide by zero.
    if (largestLevel >= 2) {
      const double fitting =
          (printableWidth - frame.GetMarginLeft() - frame.GetMarginRight() - 50) / (largestLevel - 1);
      if (layout->outlineIndent > fitting) layout->outlineIndent = std::max(static_cast<int>(fitting), 0);
    }
    const double indent = layout->outlineIndent;
    TRenderContents* indi = Kind(Kinds::KindIndi);
    for (int n = 1; n <= 3; ++n)
      if (TRenderFrame* own = indi->Frame(n)) own->indent = indent;
    Kind(Kinds::KindPartnership)->frame1.indent = indent;
    for (TRep* rep : reps_) {
      if (auto* person = dynamic_cast<TIndiRep*>(rep)) {
        person->buildLeft = indent * (person->generation - 1);
      } else if (auto* box = dynamic_cast<TFamRep*>(rep)) {
        // Either side would do, since both partners carry the same generation; the test only
        // avoids a side that is null.
        const TIndiRep* partner = box->wifeRep ? box->wifeRep : box->husbandRep;
        box->buildLeft = partner ? indent * (partner->generation - 1) : 0;
      }
    }
  }
  PaginateList(page);
}

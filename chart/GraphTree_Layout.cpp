// Tree layout: measuring and placing the rows, the jump check and the balancing.
#include "chart/GraphTree.h"
#include "chart/RenderContent.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

bool TGraphTree::shortPushes = true;

namespace {

double Centre(const TRep& rep) { return rep.left + rep.width * 0.5; }

double GraphTreeLayoutSecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TOccupiedspace {
  float from, to;
};

}  // namespace

double TGraphTree::LeftEdge() const {
  const TRenderSettings* layout = Layout();
  if (!layout) return 0;
  const TRenderFrame* frame = layout->Contents(TRenderSettings::KindBackground).FrameForRep(background_.get());
  return layout->pageMarginLeft + (frame ? frame->GetMarginLeft(background_.get()) : 0);
}

double TGraphTree::Spacing() const { return Layout() ? Layout()->spacingIndiHorizontal : 0; }

void TGraphTree::DoPreparePage(std::int32_t page) {
  if (pagesPrepared >= page || !Layout()) return;
  const auto start = std::chrono::steady_clock::now();
  TRenderSettings& layout = *Layout();
  double height = 0, width = 0;

  // The page parts stand on page 1 while they are measured, so that PAGENO counts the pages of
  // a book before this one.
  auto makePart = [&](std::size_t kind) {
    auto rep = std::make_unique<TOutputRep>(this, &layout.Contents(kind), nullptr);
    rep->page = 1;
    return rep;
  };
  header_ = makePart(TRenderSettings::KindHeader);
  MeasureRep(*header_->contents, canvas, header_.get(), -1, height, width, 0, 0, true, yScale, xScale);
  header_->left = layout.pageMarginLeft;
  header_->top = layout.pageMarginTop;
  footer_ = makePart(TRenderSettings::KindFooter);
  MeasureRep(*footer_->contents, canvas, footer_.get(), -1, height, width, 0, 0, true, yScale, xScale);
  footer_->left = layout.pageMarginLeft;
  footer_->top = layout.pageMarginTop;
  background_ = makePart(TRenderSettings::KindBackground);
  background_->left = layout.pageMarginLeft;
  background_->top = layout.pageMarginTop + header_->height;
  background_->width = 1.0;
  background_->height = 1.0;

  chartWidth = 0;
  const double leftEdge = LeftEdge();
  const double spacing = Spacing();
  const std::int32_t rows = highestGeneration_ - lowestGeneration_ + 1;
  for (std::int32_t g = highestGeneration_; g >= lowestGeneration_; --g) {
    double x = leftEdge;
    for (TRep* rep : PersonRow(g)) {
      if (rep->contents)
        MeasureRep(*rep->contents, canvas, rep, -1, height, width, 0, 0, false, yScale, xScale);
      rep->left = x;
      rep->page = 1;
      x = x + rep->width + spacing;
    }
    x = leftEdge;
    for (TRep* rep : PartnershipRow(g)) {
      if (rep->contents)
        MeasureRep(*rep->contents, canvas, rep, -1, height, width, 0, 0, false, yScale, xScale);
      rep->left = x;
      rep->page = 1;
      x = x + rep->width + 1;
    }
    ReportProgress(30 * (highestGeneration_ - g + 1) / std::max(rows, 1));
  }
  pageCount = 1;
  pagesPrepared = 1;
  CheckConnectors();
  measuringSeconds = GraphTreeLayoutSecondsSince(start);

  const auto balancing = std::chrono::steady_clock::now();
  BalanceTree();
  balancingSeconds = GraphTreeLayoutSecondsSince(balancing);

  const auto routing = std::chrono::steady_clock::now();
  ArrangeRows();
  routingSeconds = GraphTreeLayoutSecondsSince(routing);
  ReportProgress(100);
}

void TGraphTree::CheckConnectors() {
  std::int32_t counter = 0;
  if (!Layout()) return;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (TRep* rep : ConnectorRow(g)) CheckConnector(Layout()->connector, *static_cast<TConnectorRep*>(rep), counter);
}

// ---------------------------------------------------------------------------------------
// Balancing

void TGraphTree::IndexRows() {
  rowIndex_.clear();
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    const TRepList& row = PersonRow(g);
    for (std::size_t i = 0; i < row.size(); ++i) rowIndex_[row[i]] = static_cast<std::int32_t>(i);
  }
}

// The index of the rep in the person row of the generation; -1 when it stands in another row.
std::int32_t TGraphTree::IndexInRow(const TRep* rep, std::int32_t generation) const {
  if (!rep || rep->ownerList != &PersonRow(generation)) return -1;
  auto it = rowIndex_.find(rep);
  return it == rowIndex_.end() ? -1 : it->second;
}

void TGraphTree::PushRowRight(std::int32_t generation, std::int32_t index) {
  const TRepList& row = PersonRow(generation);
  if (index < 0 || static_cast<std::size_t>(index) >= row.size()) return;
  const double spacing = Spacing();
  double x = row[index]->left + row[index]->width + spacing;
  for (std::size_t k = static_cast<std::size_t>(index) + 1; k < row.size(); ++k) {
    TRep* rep = row[k];
    const bool moves = rep->left < x;
    if (moves) rep->left = x;
    else if (shortPushes) break;
    x = rep->left + rep->width + spacing;
  }
}

double TGraphTree::RowFreeSpace(std::int32_t generation, std::int32_t from, std::int32_t to) const {
  if (from < 0 || to < 0) return 0;
  const TRepList& row = PersonRow(generation);
  const auto count = static_cast<std::int32_t>(row.size());
  if (from >= count || from + 1 >= count || to >= count) return 1000;
  if (to - 1 < from) return 0;
  const double spacing = Spacing();
  double space = 0;
  for (std::int32_t k = from; k <= to - 1; ++k)
    space += row[static_cast<std::size_t>(k + 1)]->left - row[static_cast<std::size_t>(k)]->left -
             row[static_cast<std::size_t>(k)]->width - spacing;
  return space;
}

void TGraphTree::BalanceTree() {
  IndexRows();
  balanceRows_.clear();
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) balanceRows_.push_back(MakeBalanceRow(g));
  const std::int32_t limit = BalancingPassLimit();
  std::int32_t passes = 0;
  bool moved = false;
  do {
    moved = false;
    for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) moved = BalanceGeneration(g) || moved;
    if (moved && passes < limit - 5)
      for (std::int32_t g = highestGeneration_; g >= lowestGeneration_; --g) moved = BalanceGeneration(g) || moved;
    ++passes;
    if (passes % 16 == 0) ReportProgress(30 + 60 * passes / std::max(limit, 1));
  } while (moved && passes < limit);
  balancingPasses_ = passes;
  // Where the pass limit ends the balancing, the last sweep can have moved partners after their
  // partnership box was placed: every box is placed once more under its partners, who stay.
  if (moved) PlacePartnershipBoxes();
  CloseEmptyColumns();
  MakeRoomForPartnershipBoxes();
  SeparatePartnershipBoxes();
  rowIndex_.clear();
  balanceRows_.clear();
}

void TGraphTree::PlacePartnershipBoxes() {
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    const TRepList& partnerships = PartnershipRow(g);
    for (std::size_t k = 0; k < partnerships.size(); ++k) {
      auto* p = static_cast<TFamRep*>(partnerships[k]);
      TFamRep* previous = k > 0 ? static_cast<TFamRep*>(partnerships[k - 1]) : nullptr;
      TIndiRep* h = nullptr;
      TIndiRep* w = nullptr;
      bool jumpPartner = false;
      if (p->connectorList)
        for (TRep* item : *p->connectorList) {
          auto* connector = static_cast<TConnectorRep*>(item);
          if (connector->connectorType == ConnectorHusband && !h) {
            h = dynamic_cast<TIndiRep*>(connector->startRep);
            jumpPartner = jumpPartner || connector->jump;
          } else if (connector->connectorType == ConnectorWife && !w) {
            w = dynamic_cast<TIndiRep*>(connector->startRep);
            jumpPartner = jumpPartner || connector->jump;
          }
        }
      if (!h || !w) continue;
      TIndiRep& a = h->left >= w->left ? *w : *h;
      TIndiRep& b = &a == h ? *w : *h;
      PlacePartnership(*p, *h, *w, a, b, previous, jumpPartner);
    }
  }
}

namespace {

// A partnership box and the persons its centre stands under: the partner without other
// partnerships where only one partner has several, else both partners. A box of a jumping
// partner line has none.
struct TPartnershipAnchor {
  TFamRep* box = nullptr;
  const TRep* first = nullptr;
  const TRep* second = nullptr;
  // Both partners: the box keeps any place between their centres.
  const TRep* husband = nullptr;
  const TRep* wife = nullptr;

  bool Anchored() const { return first != nullptr; }
  double Centre() const { return (::Centre(*first) + ::Centre(*second)) / 2; }
  double Left() const { return std::min(first->left, second->left); }
};

TPartnershipAnchor AnchorOf(TFamRep& box) {
  TPartnershipAnchor anchor;
  anchor.box = &box;
  const TIndiRep* husband = nullptr;
  const TIndiRep* wife = nullptr;
  if (box.connectorList)
    for (const TRep* item : *box.connectorList) {
      auto* connector = static_cast<const TConnectorRep*>(item);
      if (connector->connectorType != ConnectorHusband && connector->connectorType != ConnectorWife) continue;
      if (connector->endRep != &box) continue;
      if (connector->jump) return anchor;
      auto* partner = dynamic_cast<const TIndiRep*>(connector->startRep);
      if (connector->connectorType == ConnectorHusband && !husband) husband = partner;
      if (connector->connectorType == ConnectorWife && !wife) wife = partner;
    }
  if (!husband || !wife) return anchor;
  const bool husbandSeveral = HasSeveralPartnerConnectors(*husband);
  const bool wifeSeveral = HasSeveralPartnerConnectors(*wife);
  anchor.first = anchor.husband = husband;
  anchor.second = anchor.wife = wife;
  if (husbandSeveral && !wifeSeveral) anchor.first = anchor.second = wife;
  else if (wifeSeveral && !husbandSeveral) anchor.first = anchor.second = husband;
  return anchor;
}

}  // namespace

void TGraphTree::MakeRoomForPartnershipBoxes() {
  constexpr double tolerance = 1e-4;
  const double spacing = Spacing();
  const double leftEdge = LeftEdge();
  std::vector<TPartnershipAnchor> anchors;
  std::vector<std::size_t> rowStarts;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    rowStarts.push_back(anchors.size());
    for (TRep* rep : PartnershipRow(g))
      if (auto* box = dynamic_cast<TFamRep*>(rep)) anchors.push_back(AnchorOf(*box));
  }
  rowStarts.push_back(anchors.size());
  if (anchors.empty()) return;

  // Every person box from x on, in every row, moves right by d; partnership boxes keep their
  // place relative to their partners. The box of a jumping partner line stays: it stands
  // wherever its row has room.
  std::vector<double> centres(anchors.size());
  auto openColumn = [&](double x, double d) {
    for (std::size_t i = 0; i < anchors.size(); ++i)
      if (anchors[i].Anchored()) centres[i] = anchors[i].Centre();
    for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
      for (TRep* rep : PersonRow(g))
        if (rep->left >= x - tolerance) rep->left += d;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
      TFamRep& box = *anchors[i].box;
      if (anchors[i].Anchored()) box.left += anchors[i].Centre() - centres[i];
    }
  };
  // How far a box moves when the column opens at x by 1.
  auto share = [&](const TPartnershipAnchor* anchor, double x) {
    if (!anchor || !anchor->Anchored()) return 0.0;
    return ((anchor->first->left >= x - tolerance ? 0.5 : 0.0) + (anchor->second->left >= x - tolerance ? 0.5 : 0.0));
  };
  // The box under the middle of its couple (or under the partner it stands under); where it
  // already stands between its partners' centres, it keeps its place.
  auto place = [](const TPartnershipAnchor* anchor) {
    return anchor->Anchored() ? anchor->Centre() - anchor->box->width / 2 : anchor->box->left;
  };
  auto farthest = [](const TPartnershipAnchor* anchor) {
    return std::max(::Centre(*anchor->husband), ::Centre(*anchor->wife)) - anchor->box->width / 2;
  };
  auto wanted = [&](const TPartnershipAnchor* anchor) {
    if (!anchor->Anchored()) return anchor->box->left;
    const double left = anchor->box->left;
    const double nearest = std::min(::Centre(*anchor->husband), ::Centre(*anchor->wife)) - anchor->box->width / 2;
    return left >= nearest - tolerance && left <= farthest(anchor) + tolerance ? left : place(anchor);
  };

  std::vector<const TPartnershipAnchor*> row;
  // A room made in one row can bring boxes of another row closer: the rows are gone through
  // again until none needs room (each round only moves boxes right).
  for (int round = 0; round < 16; ++round) {
    bool moved = false;
    for (std::size_t r = 0; r + 1 < rowStarts.size(); ++r) {
      row.clear();
      for (std::size_t i = rowStarts[r]; i < rowStarts[r + 1]; ++i) row.push_back(&anchors[i]);
      std::stable_sort(row.begin(), row.end(), [&](const TPartnershipAnchor* a, const TPartnershipAnchor* b) {
        return wanted(a) < wanted(b);
      });
      const TPartnershipAnchor* previous = nullptr;
      auto bound = [&] {
        return previous ? previous->box->left + previous->box->width + spacing : leftEdge;
      };
      for (const TPartnershipAnchor* anchor : row) {
        TFamRep& box = *anchor->box;
        if (anchor->Anchored()) {
          // A box that the one before it would push beyond its couple makes room under the
          // middle of the couple: the column opens at the partner that moves this box most
          // against the box before it (the two can share partners).
          for (int attempt = 0; attempt < 4; ++attempt) {
            if (std::max(wanted(anchor), bound()) <= farthest(anchor) + tolerance) break;
            const double missing = bound() - place(anchor);
            double x = 0, gain = 0;
            for (const TRep* partner : {anchor->first, anchor->second}) {
              const double g = share(anchor, partner->left) - share(previous, partner->left);
              if (g > gain + tolerance) {
                gain = g;
                x = partner->left;
              }
            }
            if (gain <= tolerance) break;
            openColumn(x, missing / gain);
            moved = true;
          }
        }
        // Where no room can be made, the box stands clear of the one before it.
        const double left = std::max(wanted(anchor), bound());
        if (std::abs(box.left - left) > tolerance) {
          box.left = left;
          moved = true;
        }
        previous = anchor;
      }
    }
    if (!moved) break;
  }
}

// Each placement of a partnership box keeps it clear of the box before it in its row only;
// where the pass limit ends the balancing early (or the columns close), a box can still cover
// another one. Such a box moves right until it is clear; rows without overlaps keep every
// place.
void TGraphTree::SeparatePartnershipBoxes() {
  const double spacing = Spacing();
  std::vector<TRep*> boxes;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    const TRepList& row = PartnershipRow(g);
    boxes.assign(row.begin(), row.end());
    std::stable_sort(boxes.begin(), boxes.end(), [](const TRep* a, const TRep* b) { return a->left < b->left; });
    for (std::size_t k = 1; k < boxes.size(); ++k) {
      const TRep& before = *boxes[k - 1];
      if (boxes[k]->left < before.left + before.width) boxes[k]->left = before.left + before.width + spacing;
    }
  }
}

double TGraphTree::PlacePartnership(TFamRep& partnership, TIndiRep& husband, TIndiRep& wife, TIndiRep& a, TIndiRep& b,
                                    TFamRep* previous, bool jumpPartner) {
  TPartnerFacts facts;
  facts.husbandSeveral = HasSeveralPartnerConnectors(husband);
  facts.wifeSeveral = HasSeveralPartnerConnectors(wife);
  facts.aAlone = a.connectorList && a.connectorList->size() == 1;
  facts.aIndex = IndexInRow(&a, a.generation);
  facts.bIndex = IndexInRow(&b, a.generation);
  return PlacePartnership(partnership, husband, wife, a, b, previous, jumpPartner, facts);
}

double TGraphTree::PlacePartnership(TFamRep& partnership, TIndiRep& husband, TIndiRep& wife, TIndiRep& a, TIndiRep& b,
                                    TFamRep* previous, bool jumpPartner, const TPartnerFacts& facts) {
  double middle = -1e10;
  const double spacing = Spacing();
  if (facts.husbandSeveral && !facts.wifeSeveral) {
    partnership.left = Centre(wife) - partnership.width / 2;
  } else if (facts.wifeSeveral && !facts.husbandSeveral) {
    partnership.left = Centre(husband) - partnership.width / 2;
  } else if (jumpPartner) {
    partnership.left = -10.0;
  } else {
    // A partner without parents and other partnerships in the chart moves next to the other
    // one, unless a box of the row stands between them.
    if (a.left + a.width + spacing < b.left && facts.aAlone) {
      const std::int32_t ia = facts.aIndex, ib = facts.bIndex;
      if (ia >= 0 && ib >= 0 && std::abs(ib - ia) == 1) a.left = b.left - a.width - spacing;
    }
    middle = (Centre(husband) + Centre(wife)) / 2;
    partnership.left = middle - partnership.width / 2;
  }
  double shift = 0;
  const double leftEdge = LeftEdge();
  if (leftEdge > partnership.left) shift = leftEdge - partnership.left;
  if (previous && partnership.left + partnership.width > previous->left) {
    const double end = previous->left + previous->width + spacing;
    if (partnership.left < end) shift = end - partnership.left;
  }
  if (shift > 0) partnership.left += shift;
  return middle;
}

bool TGraphTree::BalanceGeneration(std::int32_t g) {
  const std::size_t row = static_cast<std::size_t>(g - lowestGeneration_);
  if (g >= lowestGeneration_ && row < balanceRows_.size()) return BalanceRow(g, balanceRows_[row]);
  return BalanceRow(g, MakeBalanceRow(g));
}

TGraphTree::TBalanceRow TGraphTree::MakeBalanceRow(std::int32_t g) const {
  TBalanceRow plan;
  auto partnerFacts = [this](TIndiRep& a, TIndiRep& b, bool aIsHusband) {
    TPartnerFacts facts;
    facts.husbandSeveral = HasSeveralPartnerConnectors(aIsHusband ? a : b);
    facts.wifeSeveral = HasSeveralPartnerConnectors(aIsHusband ? b : a);
    facts.aAlone = a.connectorList && a.connectorList->size() == 1;
    facts.aIndex = IndexInRow(&a, a.generation);
    facts.bIndex = IndexInRow(&b, a.generation);
    return facts;
  };

  // Part 1: couples over their children. A couple takes its first husband and first wife
  // line; the children it is centred over come by lines that do not jump, and are no child of
  // another line too.
  const TRepList& partnerships = PartnershipRow(g);
  for (std::size_t k = 0; k < partnerships.size(); ++k) {
    auto* p = static_cast<TFamRep*>(partnerships[k]);
    TBalanceCouple couple{};
    couple.box = p;
    couple.previous = k > 0 ? static_cast<TFamRep*>(partnerships[k - 1]) : nullptr;
    couple.childrenBegin = static_cast<std::uint32_t>(plan.coupleChildren.size());
    bool haveHusband = false, haveWife = false;
    if (p->connectorList) {
      for (TRep* item : *p->connectorList) {
        auto* connector = static_cast<TConnectorRep*>(item);
        if (connector->connectorType == ConnectorHusband && !haveHusband) {
          haveHusband = true;
          couple.husband = dynamic_cast<TIndiRep*>(connector->startRep);
          couple.jumpPartner = couple.jumpPartner || connector->jump;
        } else if (connector->connectorType == ConnectorWife && !haveWife) {
          haveWife = true;
          couple.wife = dynamic_cast<TIndiRep*>(connector->startRep);
          couple.jumpPartner = couple.jumpPartner || connector->jump;
        } else if (connector->connectorType == ConnectorChild && !connector->jump) {
          auto* child = dynamic_cast<TIndiRep*>(connector->endRep);
          if (!child || HasSeveralChildConnectors(*child)) continue;
          plan.coupleChildren.push_back({child, IndexInRow(child, g - 1)});
        }
      }
    }
    // Every partnership of a tree has both partners; one without is left where it is.
    if (!couple.husband || !couple.wife) {
      plan.coupleChildren.resize(couple.childrenBegin);
      continue;
    }
    couple.childrenEnd = static_cast<std::uint32_t>(plan.coupleChildren.size());
    couple.husbandIndex = IndexInRow(couple.husband, g);
    couple.wifeIndex = IndexInRow(couple.wife, g);
    couple.husbandLeft = partnerFacts(*couple.husband, *couple.wife, true);
    couple.wifeLeft = partnerFacts(*couple.wife, *couple.husband, false);
    plan.couples.push_back(couple);
  }

  // Part 2: single parents over their children: a person of the row with one parent line,
  // the parent of its first father or mother line, and all children of that parent's lines.
  for (TRep* item : PersonRow(g)) {
    auto* r = dynamic_cast<TIndiRep*>(item);
    if (!r || !r->connectorList || HasSeveralChildConnectors(*r)) continue;
    TIndiRep* q = nullptr;
    for (TRep* c : *r->connectorList) {
      auto* connector = static_cast<TConnectorRep*>(c);
      if ((connector->connectorType == ConnectorFather || connector->connectorType == ConnectorMother) &&
          connector->endRep == r) {
        q = dynamic_cast<TIndiRep*>(connector->startRep);
        break;
      }
    }
    if (!q || !q->connectorList) continue;
    TBalanceSingle single{q, IndexInRow(q, g + 1), static_cast<std::uint32_t>(plan.singleChildren.size()), 0};
    for (TRep* c : *q->connectorList) {
      auto* connector = static_cast<TConnectorRep*>(c);
      if ((connector->connectorType != ConnectorFather && connector->connectorType != ConnectorMother) ||
          connector->startRep != q || !connector->endRep)
        continue;
      plan.singleChildren.push_back({connector->endRep, IndexInRow(connector->endRep, g)});
    }
    single.childrenEnd = static_cast<std::uint32_t>(plan.singleChildren.size());
    if (single.childrenEnd == single.childrenBegin) continue;
    plan.singles.push_back(single);
  }
  return plan;
}

bool TGraphTree::BalanceRow(std::int32_t g, const TBalanceRow& plan) {
  bool moved = false;

  // Part 1: couples over their children, children under their couple.
  double childrenEnd = 0, partnersEnd = 0;
  for (const TBalanceCouple& couple : plan.couples) {
    TFamRep& p = *couple.box;
    TIndiRep* h = couple.husband;
    TIndiRep* w = couple.wife;
    double childMin = 1e10, childMax = -1e10;
    const TBalanceChild* lowestChild = nullptr;
    for (std::uint32_t i = couple.childrenBegin; i < couple.childrenEnd; ++i) {
      const TBalanceChild& child = plan.coupleChildren[i];
      if (child.rep->left < childMin) {
        childMin = child.rep->left;
        lowestChild = &child;
      }
      childMax = std::max(childMax, child.rep->left + child.rep->width);
    }
    const bool husbandFirst = !(h->left >= w->left);
    TIndiRep& a = husbandFirst ? *h : *w;
    TIndiRep& b = husbandFirst ? *w : *h;
    const TPartnerFacts& facts = &a == h ? couple.husbandLeft : couple.wifeLeft;
    const std::int32_t aIndex = &a == h ? couple.husbandIndex : couple.wifeIndex;
    double middle = PlacePartnership(p, *h, *w, a, b, couple.previous, couple.jumpPartner, facts);

    if (middle > 0 && middle + 0.01 < Centre(p)) {
      const double diff = Centre(p) - middle;
      if (diff > 0.01) {
        a.left += diff;
        PushRowRight(g, aIndex);
        middle = PlacePartnership(p, *h, *w, a, b, couple.previous, couple.jumpPartner, facts);
        moved = true;
      }
    }
    double s = childMin >= childrenEnd ? (childMin + childMax) / 2 - Centre(p) : 0;
    if (a.left < partnersEnd) s = 0;
    if (s > 0.01 && !couple.jumpPartner) {
      a.left += s;
      PushRowRight(g, aIndex);
      PlacePartnership(p, *h, *w, a, b, couple.previous, couple.jumpPartner, facts);
      moved = true;
    } else if (s < -0.01 && lowestChild) {
      lowestChild->rep->left += -s;
      PushRowRight(g - 1, lowestChild->index);
      moved = true;
      childMax += -s;
    }
    childrenEnd = std::max(childrenEnd, childMax);
    partnersEnd = std::max(partnersEnd, b.left + b.width);
  }

  // Part 2: single parents over their children.
  for (const TBalanceSingle& single : plan.singles) {
    TIndiRep* q = single.parent;
    const TBalanceChild* leftmost = nullptr;
    const TBalanceChild* rightmost = nullptr;
    for (std::uint32_t i = single.childrenBegin; i < single.childrenEnd; ++i) {
      const TBalanceChild& child = plan.singleChildren[i];
      if (!leftmost || child.rep->left < leftmost->rep->left) leftmost = &child;
      if (!rightmost || child.rep->left > rightmost->rep->left) rightmost = &child;
    }
    double s = (Centre(*leftmost->rep) + Centre(*rightmost->rep)) / 2 - Centre(*q);
    if (s > 0.01) {
      const std::int32_t iq = single.parentIndex;
      const double h = RowFreeSpace(g + 1, iq, iq + 1);
      s = std::min(s, h);
      q->left += s;
      // The boxes before the one moved are as far apart as before: the push from the start of
      // the row begins to move boxes only after it.
      PushRowRight(g + 1, shortPushes ? std::max(iq, 0) : 0);
      moved = true;
    } else if (s < -0.01) {
      const std::int32_t il = leftmost->index;
      const double h = RowFreeSpace(g, il, rightmost->index + 1);
      if (-s > h) s = -h;
      leftmost->rep->left += -s;
      PushRowRight(g, shortPushes ? std::max(il, 0) : 0);
      moved = true;
    }
  }
  return moved;
}

void TGraphTree::CloseEmptyColumns() {
  const double leftEdge = LeftEdge();
  const float spacing2 = static_cast<float>(2 * Spacing());
  bool any = false;
  double smallest = 0;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (const TRepList* row : {&PersonRow(g), &PartnershipRow(g)})
      if (!row->empty() && (!any || row->front()->left < smallest)) {
        smallest = row->front()->left;
        any = true;
      }
  if (!any) return;
  const double d = smallest - leftEdge;
  if (std::abs(d) > 0.01)
    for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
      for (const TRepList* row : {&PersonRow(g), &PartnershipRow(g)})
        for (TRep* rep : *row) rep->left -= d;

  // A partnership box keeps its place relative to the partner it is centred under, or to the
  // midpoint of both partners: closing a gap between the columns moves it with them, so it
  // never stays behind in a closed gap.
  struct TAnchoredBox {
    TRep* box;
    const TRep* first;
    const TRep* second;
    double centre;
  };
  auto anchorCentre = [](const TAnchoredBox& anchored) {
    return (Centre(*anchored.first) + Centre(*anchored.second)) / 2;
  };
  std::vector<TAnchoredBox> anchoredBoxes;
  std::unordered_set<const TRep*> anchored;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (TRep* rep : PartnershipRow(g)) {
      auto* box = dynamic_cast<TFamRep*>(rep);
      if (!box || !box->husbandRep || !box->wifeRep) continue;
      const bool husbandSeveral = HasSeveralPartnerConnectors(*box->husbandRep);
      const bool wifeSeveral = HasSeveralPartnerConnectors(*box->wifeRep);
      TAnchoredBox entry{box, box->husbandRep, box->wifeRep, 0};
      if (husbandSeveral && !wifeSeveral) entry.first = entry.second = box->wifeRep;
      else if (wifeSeveral && !husbandSeveral) entry.first = entry.second = box->husbandRep;
      entry.centre = anchorCentre(entry);
      anchoredBoxes.push_back(entry);
      anchored.insert(box);
    }

  // The columns: the stretches of x that person boxes of any row cover, boxes that touch or
  // overlap joined into one, from left to right.
  std::vector<TOccupiedspace> boxes;
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g)
    for (TRep* rep : PersonRow(g))
      boxes.push_back({static_cast<float>(rep->left), static_cast<float>(rep->left + rep->width)});
  std::sort(boxes.begin(), boxes.end(),
            [](const TOccupiedspace& x, const TOccupiedspace& y) { return x.from < y.from; });
  std::vector<TOccupiedspace> spans;
  for (const TOccupiedspace& box : boxes) {
    if (!spans.empty() && box.from <= spans.back().to) {
      spans.back().to = std::max(spans.back().to, box.to);
    } else {
      spans.push_back(box);
    }
  }

  // Each gap wider than twice the spacing closes to that width, from left to right: the boxes
  // right of the gap move left, and so do the columns after it.
  struct TGap {
    float thisTo, nextFrom, h;
  };
  std::vector<TGap> gaps;
  for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
    const float gap = spans[i + 1].from - spans[i].to;
    if (gap <= spacing2) continue;
    const float h = gap - spacing2;
    gaps.push_back({spans[i].to, spans[i + 1].from, h});
    for (std::size_t j = i + 1; j < spans.size(); ++j) {
      spans[j].from -= h;
      spans[j].to -= h;
    }
  }
  // A box moves at each gap that it stands right of at that moment, gap after gap. Where the
  // gaps' edges only grow from gap to gap, a box that stays at one gap stays at all later ones.
  auto rising = [&gaps](float TGap::*edge) {
    for (std::size_t i = 1; i < gaps.size(); ++i)
      if (!(gaps[i - 1].*edge <= gaps[i].*edge)) return false;
    return true;
  };
  const bool personsStop = rising(&TGap::thisTo);
  const bool boxesStop = rising(&TGap::nextFrom);
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    for (TRep* rep : PersonRow(g)) {
      double left = rep->left;
      for (const TGap& gap : gaps) {
        if (static_cast<float>(left) > gap.thisTo) left -= gap.h;
        else if (personsStop) break;
      }
      rep->left = left;
    }
    for (TRep* rep : PartnershipRow(g)) {
      if (anchored.count(rep)) continue;
      double left = rep->left;
      for (const TGap& gap : gaps) {
        if (static_cast<float>(left) >= gap.nextFrom) left -= gap.h;
        else if (boxesStop) break;
      }
      rep->left = left;
    }
  }
  for (const TAnchoredBox& entry : anchoredBoxes) entry.box->left += anchorCentre(entry) - entry.centre;
}

/*
 * Turns field paths into texts and counts for the boxes of a chart, and keeps each box's rectangle
 * and text runs. A box splits off the first step of a path, answers the tags that depend on its
 * place in the chart (numberings, page, linked boxes) and passes the others to a linked box or to
 * its record, so one path can travel through several boxes. Boxes enter themselves in their
 * record's list of reps when made and leave it when destroyed; searches for other boxes of the
 * same record walk that list. A malformed index raises EFieldPathError, which RepFieldText and
 * RepFieldCount turn into an empty text or 0.
 */
#include "chart/GraphRep.h"

#include "chart/RenderContent.h"
#include "model/FieldPaths.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <string>

namespace {

// The index of a step as a number; EFieldPathError when it is none.
std::int32_t IndexNumber(AnsiView index) {
  // The optional keeps a valid index 0 apart from a text that is no number; range checks are left
  // to the callers.
  std::optional<std::int32_t> value = ParseInt32(index);
  if (!value) throw EFieldPathError(index, EFieldPathError::NotANumber);
  return *value;
}

// The group heading of a witness's link event: the witness's role ("Godfather", "Marriage
// Witness", a free role text); without one, "Witness of" and the witnessed event's kind.
AnsiString WitnessHeading(const TEvent& link) {
  constexpr std::int32_t WitnessOfText = 8204, GodfatherText = 9201, GodmotherText = 9202,
                         MarriageWitnessText = 9203;
  AnsiString role;
  // A link without a witness record leaves the role empty and so ends at the "Witness of" text
  // below.
  if (const TWitnessRecord* record = link.GetWitnessRecord()) {
    switch (record->roleKind) {
      case WitnessGodparent:
        // A missing witness, or any sex letter other than F, gives the godfather text.
        role = LangText(record->witness && record->witness->SexLetter() == "F" ? GodmotherText : GodfatherText);
        break;
      case WitnessOfMarriage: role = LangText(MarriageWitnessText); break;
      default: role = TrimText(record->roleText); break;
    }
  }
  if (!role.empty()) return role;
  // Without a linked event nothing follows the blank, and the trim removes it.
  return TrimText(LangText(WitnessOfText) + " " +
                  (link.LinkedEvent() ? EventKindName(link.LinkedEvent()->kind) : AnsiString()));
}

// The n-th entry (from 1) of a list that may be missing; none beyond it.
TRep* Entry(const std::unique_ptr<TRepList>& list, std::int32_t n) {
  // The test for n < 1 must stay: with n = 0 the size comparison alone would pass and the index
  // below would be -1.
  if (!list || n < 1 || static_cast<std::size_t>(n) > list->size()) return nullptr;
  return (*list)[static_cast<std::size_t>(n - 1)];
}

AnsiString GraphRepDecimal(long long value) { return std::to_string(value); }

// Empty for generation 0, else padded on the left with blanks to 4 characters.
AnsiString GenerationText(std::int32_t generation) {
  return generation == 0 ? AnsiString() : FormatPaddedNumber(generation, 4);
}

// Looks at the opening quote alone, so a lone quote character counts as a literal too;
// LiteralWithoutQuotes turns that into an empty text.
bool IsQuotedLiteral(AnsiView text) { return !text.empty() && text.front() == '"'; }

// Drops the first and the last character. The length test keeps the unsigned size() - 2 from
// wrapping round on a text of one character.
AnsiString LiteralWithoutQuotes(AnsiView text) {
  return text.size() < 2 ? AnsiString() : AnsiString(text.substr(1, text.size() - 2));
}

// The pieces of a dotted numbering, each read as a number (0 for a piece that is none).
std::vector<std::int32_t> NumberingPieces(AnsiView numbering) {
  // "1.12.3" gives 1, 12, 3. An empty numbering gives a single 0, and a dot at the end adds a 0,
  // because the loop pushes a piece before it looks for the end.
  std::vector<std::int32_t> pieces;
  std::size_t at = 0;
  while (true) {
    std::size_t dot = numbering.find('.', at);
    AnsiView piece = numbering.substr(at, dot == AnsiView::npos ? AnsiView::npos : dot - at);
    pieces.push_back(ParseInt32(piece).value_or(0));
    if (dot == AnsiView::npos) break;
    at = dot + 1;
  }
  return pieces;
}

// Writes one sign per generation: piece n takes the n-th character of `signs`. With the modern
// signs "1.10.3" becomes "1A3". A piece of 0, a negative one or one beyond the last sign becomes
// '?', so the result keeps one character per piece.
AnsiString HenryNumber(AnsiView numbering, AnsiView signs) {
  if (numbering.empty()) return AnsiString();
  AnsiString text;
  for (std::int32_t piece : NumberingPieces(numbering))
    text += piece >= 1 && piece <= static_cast<std::int32_t>(signs.size()) ? signs[static_cast<std::size_t>(piece - 1)]
                                                                           : '?';
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TRep

TRep::TRep(TRenderContents* contents_, IRepOutput* output_, TRepList* ownerList_, std::int32_t number_)
    : contents(contents_), ownerList(ownerList_), output(output_), number(number_) {}

TRep::~TRep() = default;

// The rep owns its runs: a list set earlier is freed here, and a null pointer leaves the rep
// without runs.
void TRep::SetRenderList(std::unique_ptr<TRenderList> list) { renderList_ = std::move(list); }
// Hands ownership to the caller; the rep has no runs afterwards.
std::unique_ptr<TRenderList> TRep::TakeRenderList() { return std::move(renderList_); }

// The bottom edge is left out while the other three count as inside. Of two stacked boxes sharing
// an edge the lower one is hit: with top 10 and height 5, y = 15 misses the box, and the next one
// with top 15 takes it.
bool TRep::HitTest(std::int32_t page_, double x, double y) const {
  return page_ == page && left <= x && x <= left + width && top <= y && y < top + height;
}

// Edges may coincide: a box exactly as large as the rectangle lies in it.
bool TRep::LiesInRect(std::int32_t page_, double rectLeft, double rectTop, double rectWidth, double rectHeight) const {
  return page_ == page && left >= rectLeft && top >= rectTop && left + width <= rectLeft + rectWidth &&
         top + height <= rectTop + rectHeight;
}

// Boxes that merely touch the rectangle count as overlapping: a box from 0 to 10 overlaps a
// rectangle that starts at 10.
bool TRep::OverlapsRect(std::int32_t page_, double rectLeft, double rectTop, double rectWidth,
                        double rectHeight) const {
  return page_ == page && left <= rectLeft + rectWidth && rectLeft <= left + width && top <= rectTop + rectHeight &&
         rectTop <= top + height;
}

// Leaves `page` as it is. The width and height of -1 put the right edge at -2, left of the left
// edge at -1, so HitTest finds no point in a cleared box.
void TRep::ClearLayout() {
  renderList_.reset();
  left = top = width = height = -1.0;
}

// The entry point for callers that want no exception: a bad path anywhere along the chain of boxes
// ends here as an empty text. Other exceptions pass through.
AnsiString RepFieldText(TRep* rep, AnsiView path) {
  if (!rep) return AnsiString();
  try {
    return rep->GetFieldText(path);
  } catch (const EFieldPathError&) {
    return AnsiString();
  }
}

// Counterpart of RepFieldText for counts; a missing rep and a bad path both count 0.
std::int32_t RepFieldCount(TRep* rep, AnsiView path) {
  if (!rep) return 0;
  try {
    return rep->GetFieldCount(path);
  } catch (const EFieldPathError&) {
    return 0;
  }
}

// ---------------------------------------------------------------------------------------
// Numberings

AnsiString FormatKekuleNumber(std::int64_t number) {
  // Grouping works on the digits alone, so a minus sign is cut off first and put back in front;
  // otherwise it would count as a digit.
  const AnsiString decimal = std::to_string(number);
  const bool negative = !decimal.empty() && decimal.front() == '-';
  const AnsiView digits = AnsiView(decimal).substr(negative ? 1 : 0);
  const char separator = CurrentLocale().ThousandsSeparator();
  AnsiString text = negative ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before a digit when a multiple of three digits is still to come: for
    // 1234567 that is at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567 where the locale uses
    // a comma. A locale without a separator gets the plain digits.
    if (i > 0 && (digits.size() - i) % 3 == 0 && separator != '\0') text += separator;
    text += digits[i];
  }
  // Right-aligns to 25 characters, the width of the largest 64-bit number: 19 digits and 6
  // separators. 1,234,567 has 9 characters and gets 16 blanks in front.
  if (text.size() < 25) text.insert(0, 25 - text.size(), ' ');
  return text;
}

// Puts a generation letter before the numbering, counted from its dots: "1" becomes "A1", and
// "1.2.3" with two dots becomes "C1.2.3". An empty numbering stays empty rather than becoming "A".
AnsiString DAbovilleNumber(AnsiView numbering) {
  if (numbering.empty()) return AnsiString();
  std::size_t dots = 0;
  for (char c : numbering)
    if (c == '.') ++dots;
  AnsiString text(1, static_cast<char>('A' + dots % 256));
  text += numbering;
  return text;
}

// X stands for the tenth child and is therefore missing from its place between W and Y: 10 gives
// X, 11 gives A, 35 gives Z. The order of the signs is the numbering itself.
AnsiString HenryClassicNumber(AnsiView numbering) { return HenryNumber(numbering, "123456789XABCDEFGHIJKLMNOPQRSTUVWYZ"); }
// Here the letters follow the digits without a gap: 10 gives A, 11 gives B, 35 gives Z.
AnsiString HenryModernNumber(AnsiView numbering) { return HenryNumber(numbering, "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"); }

// Children from the tenth on are written as numbers in parentheses, so there is no upper limit:
// "1.12.3" becomes "1(12)3".
AnsiString HenryModifiedNumber(AnsiView numbering) {
  if (numbering.empty()) return AnsiString();
  AnsiString text;
  for (std::int32_t piece : NumberingPieces(numbering)) {
    // NumberingPieces reads a piece that is no number as 0, so such a piece shows up here as '?'.
    if (piece <= 0)
      text += '?';
    else if (piece <= 9)
      text += static_cast<char>('0' + piece);
    else
      text += "(" + GraphRepDecimal(piece) + ")";
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Persons

TIndiRep::TIndiRep(TIndividual* individual, TRenderContents* contents_, IRepOutput* output_, TRepList* ownerList_,
                   std::int32_t number_)
    : TRep(contents_, output_, ownerList_, number_), individual_(individual) {
  // Entering the record's list lets SelfRefs and TEventRep::IndexedReps find this box. The
  // destructor must undo it, or the list would keep a dangling pointer.
  if (individual_) individual_->AddRep(this);
}

TIndiRep::~TIndiRep() {
  if (individual_) individual_->RemoveRep(this);
}

// The other boxes of the same person in the same list, in the order of the record's list. The n-th
// entry is what SELFREFS[n] refers to.
std::vector<TIndiRep*> TIndiRep::SelfRefs() const {
  std::vector<TIndiRep*> reps;
  if (!individual_) return reps;
  for (TRecordRep* rep : individual_->Reps()) {
    // The record's list also holds reps of other kinds, such as the TIndividualLink of an output,
    // so the cast is needed to filter them out.
    auto* person = dynamic_cast<TIndiRep*>(rep);
    if (person && person != this && person->ownerList == ownerList) reps.push_back(person);
  }
  return reps;
}

// Tags are tried in order: those of the box and its linked boxes first, then the person's own
// fields. A FATHER, MOTHER, POINT_TO or PARTNERSHIP step without a linked box matches nothing here
// and reaches the person with its whole path.
AnsiString TIndiRep::GetFieldText(AnsiView path) {
  const TFieldPathStepGuard step;
  // A box without a person answers nothing at all, not even through its linked boxes.
  if (!individual_) return AnsiString();
  const auto [tag, index, rest] = SplitFieldPath(path);
  // Every index is read as a number first, so "[ALL]" raises here.
  const std::int32_t n = IndexNumber(index);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "FATHER" && fatherRep) return fatherRep->GetFieldText(rest);
  if (tag == "MOTHER" && motherRep) return motherRep->GetFieldText(rest);
  if (tag == "POINT_TO" && pointTo) return pointTo->GetFieldText(rest);
  if (tag == "PARTNERSHIP" && partnership) return partnership->GetFieldText(rest);
  // With no such entry in the box's list the step goes on to the person's own PARENTS field,
  // unlike OTHERFAMS below, which then ends empty.
  if (tag == "PARENTS") {
    if (TRep* rep = Entry(parentsList, n)) return rep->GetFieldText(rest);
  }
  // Path indices count from 1 and the family list from 0, hence n - 1 below. An index out of range
  // is left to the person.
  if (tag == "MARRIAGES" && n >= 1 && n <= individual_->GetFamilyCount()) {
    TFamily* family = individual_->GetFamily(n - 1);
    const TFieldPathStep next = SplitFieldPath(rest);
    // The partner is taken from the family tree and not from a box, so it also works for a spouse
    // the chart does not show.
    if (next.tag == "PARTNER") {
      TIndividual* spouse = individual_->GetSpouse(n - 1);
      return spouse ? spouse->GetFieldText(next.rest) : AnsiString();
    }
    // A family box in the same list is preferred because it knows what the record does not, such
    // as FAM_NO and PARTNER_NO.
    if (TFamRep* rep = FamilyRepInList(family, ownerList)) return rep->GetFieldText(rest);
    return family ? family->GetFieldText(rest) : AnsiString();
  }
  if (tag == "KEKULE") {
    // The point-to link is followed once: the ancestor pages make two reps point to each other.
    if (kekuleNumber > 0 || !pointTo) return OwnKekuleText();
    return pointTo->OwnKekuleText();
  }
  if (tag == "SARAGOSSA") return numbering;
  if (tag == "DABOVILLE") return DAbovilleNumber(numbering);
  if (tag == "HENRY_CLASSIC") return HenryClassicNumber(numbering);
  if (tag == "HENRY_MODERN") return HenryModernNumber(numbering);
  if (tag == "HENRY_MODIFIED") return HenryModifiedNumber(numbering);
  if (tag == "PAGE_NO") {
    // No page has been given to the box yet, so there is no number to show.
    if (page <= 0) return AnsiString();
    // Inside a book the pages run on: page 3 of a section with offset 40 shows 43.
    return GraphRepDecimal(static_cast<long long>(page) + (output ? output->BookPageOffset() : 0));
  }
  if (tag == "INDI_NO") {
    if (individualNumber > 0) return GraphRepDecimal(individualNumber);
    // Reads the number of the linked box directly instead of asking for its INDI_NO, so two boxes
    // pointing to each other cannot recurse without end.
    if (pointTo && pointTo->individualNumber > 0) return GraphRepDecimal(pointTo->individualNumber);
    return AnsiString();
  }
  if (tag == "GENERATION") return GenerationText(generation);
  // Four blanks are as wide as the padded generation number, so the text after them stays aligned
  // for persons off the direct line.
  if (tag == "GENERATION_DIRECT") return directLine ? GenerationText(generation) : AnsiString(4, ' ');
  if (tag == "SELFREFS") {
    const std::vector<TIndiRep*> reps = SelfRefs();
    if (n >= 1 && static_cast<std::size_t>(n) <= reps.size()) return reps[static_cast<std::size_t>(n - 1)]->GetFieldText(rest);
    return AnsiString();
  }
  if (tag == "OTHERFAMS") {
    if (TRep* rep = Entry(otherFamiliesList, n)) return rep->GetFieldText(rest);
    return AnsiString();
  }
  // Counts the father's children through all his families in order. With families of 2 and 3
  // children, the second child of the second family is number 4. The father comes from the linked
  // box, so without one the field is empty.
  if (tag == "FATHERS_CHILD_NO") {
    TIndividual* father = fatherRep ? fatherRep->Individual() : nullptr;
    if (!father) return AnsiString();
    long long place = 0;
    for (const TFamily* family : father->Families()) {
      for (int i = 0; i < family->children.GetCount(); ++i) {
        ++place;
        if (family->children.GetChild(i) == individual_) return GraphRepDecimal(place);
      }
    }
    // The person is not among the father's recorded children and is numbered after the last one: 6
    // after 5 children.
    return GraphRepDecimal(place + 1);
  }
  // The "1" only marks the field as filled; a living person gives an empty text.
  if (tag == "DECEASED") return individual_->IsLiving() ? AnsiString() : AnsiString("1");
  // The whole path is passed on, not `rest`, because the person has to read the tag again.
  return individual_->GetFieldText(path);
}

// Empty without a number and outside generations -61 to 60.
AnsiString TIndiRep::OwnKekuleText() const {
  if (kekuleNumber <= 0 || generation < -61 || generation > 60) return AnsiString();
  // The suffix follows the padded number, so the digits stay aligned with or without it.
  return FormatKekuleNumber(kekuleNumber) + kekuleSuffix;
}

// Follows the same links as GetFieldText, but does not read the index up front, so "[ALL]" is
// accepted here where GetFieldText raises.
std::int32_t TIndiRep::GetFieldCount(AnsiView path) {
  const TFieldPathStepGuard step;
  if (!individual_) return 0;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine || tag == "KEKULE" || tag == "INDI_NO" || tag == "GENERATION" || tag == "GENERATION_DIRECT")
    return 1;
  if (tag == "FATHER" && fatherRep) return fatherRep->GetFieldCount(rest);
  if (tag == "MOTHER" && motherRep) return motherRep->GetFieldCount(rest);
  if (tag == "POINT_TO" && pointTo) return pointTo->GetFieldCount(rest);
  if (tag == "PARTNERSHIP" && partnership) return partnership->GetFieldCount(rest);
  // Counts the entries whatever the index; without a list the person's own count applies.
  if (tag == "PARENTS" && parentsList) return static_cast<std::int32_t>(parentsList->size());
  if (tag == "SELFREFS") return static_cast<std::int32_t>(SelfRefs().size());
  if (tag == "OTHERFAMS") {
    if (!otherFamiliesList) return 0;
    // "ALL" counts the families themselves; a number asks that one family how many values the rest
    // of the path has.
    if (index == "ALL") return static_cast<std::int32_t>(otherFamiliesList->size());
    TRep* rep = Entry(otherFamiliesList, IndexNumber(index));
    return rep ? rep->GetFieldCount(rest) : 0;
  }
  return individual_->GetFieldCount(path);
}

std::unique_ptr<TIndiRep> CreateRep(TIndividual* individual, TRenderContents* contents, IRepOutput* output,
                                    TRepList* ownerList, std::int32_t number) {
  return std::make_unique<TIndiRep>(individual, contents, output, ownerList, number);
}

// ---------------------------------------------------------------------------------------
// Families

TFamRep::TFamRep(TFamily* family, TIndiRep* husbandRep_, TIndiRep* wifeRep_, TRenderContents* contents_,
                 IRepOutput* output_, TRepList* ownerList_, std::int32_t number_)
    : TRep(contents_, output_, ownerList_, number_), husbandRep(husbandRep_), wifeRep(wifeRep_), family_(family) {
  // FamilyRepInList depends on this entry in the family's list of reps.
  if (family_) family_->AddRep(this);
}

TFamRep::~TFamRep() {
  if (family_) family_->RemoveRep(this);
}

// Finds the box through the family's reps rather than by a walk through the whole chart list. When
// the family has several boxes in that list, the first one in the family's own order wins.
TFamRep* FamilyRepInList(const TFamily* family, const TRepList* ownerList) {
  if (!family) return nullptr;
  for (TRecordRep* rep : family->Reps()) {
    auto* familyRep = dynamic_cast<TFamRep*>(rep);
    if (familyRep && familyRep->ownerList == ownerList) return familyRep;
  }
  return nullptr;
}

AnsiString TFamRep::GetFieldText(AnsiView path) {
  const TFieldPathStepGuard step;
  if (!family_) return AnsiString();
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "FAM_NO") return GraphRepDecimal(familyNumber);
  if (tag == "PARTNER_NO") return GraphRepDecimal(partnerNumber);
  if (tag == "HUSB") {
    // The partner's box comes before the partner's record, so numberings and other chart fields
    // work behind HUSB and WIFE; the record serves when the chart has no box for the partner.
    if (husbandRep) return husbandRep->GetFieldText(rest);
    return family_->husband ? family_->husband->GetFieldText(rest) : AnsiString();
  }
  if (tag == "WIFE") {
    if (wifeRep) return wifeRep->GetFieldText(rest);
    return family_->wife ? family_->wife->GetFieldText(rest) : AnsiString();
  }
  // Null means that the tag names none of the four lists. That differs from a list that was not
  // filled, which is a valid address of an empty pointer and gives an empty text.
  const std::unique_ptr<TRepList>* list = tag == "HUSBPARTNERSHIPS"   ? &husbandPartnerships
                                          : tag == "WIFEPARTNERSHIPS" ? &wifePartnerships
                                          : tag == "HUSBPARENTS"      ? &husbandParents
                                          : tag == "WIFEPARENTS"      ? &wifeParents
                                                                      : nullptr;
  if (list) {
    // A missing entry ends in an empty text and is not passed on to the family.
    if (TRep* rep = Entry(*list, IndexNumber(index))) return rep->GetFieldText(rest);
    return AnsiString();
  }
  // NOTES, PICTURES, EVENTS and SOURCES are the family's own fields.
  if (tag != "NOTES" && tag != "PICTURES" && tag != "EVENTS" && tag != "SOURCES") {
    if (int kind = EventTagIndex(tag); kind > 0) {
      // When the n-th event of this kind exists, nothing is decided here and the family answers at
      // the end.
      if (!family_->events.FindNthOfType(kind, IndexNumber(index))) {
        // A married (or divorced) couple without the event shows the literal of MARR."text".
        const bool statusSays = (kind == EventMarriage && (family_->status == StatusMarried ||
                                                           family_->status == StatusDivorced)) ||
                                (kind == EventDivorce && family_->status == StatusDivorced);
        // For a married couple without a marriage event, MARR."oo" gives oo, while MARR with any
        // unquoted rest gives an empty text. A divorced status answers for the marriage as well,
        // since it implies one.
        return statusSays && IsQuotedLiteral(rest) ? LiteralWithoutQuotes(rest) : AnsiString();
      }
    }
  }
  return family_->GetFieldText(path);
}

// A partner without a box and without a record falls through to the family's own count.
std::int32_t TFamRep::GetFieldCount(AnsiView path) {
  const TFieldPathStepGuard step;
  if (!family_) return 0;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine || tag == "FAM_NO" || tag == "PARTNER_NO") return 1;
  if (tag == "HUSB") {
    if (husbandRep) return husbandRep->GetFieldCount(rest);
    if (family_->husband) return family_->husband->GetFieldCount(rest);
  }
  if (tag == "WIFE") {
    if (wifeRep) return wifeRep->GetFieldCount(rest);
    if (family_->wife) return family_->wife->GetFieldCount(rest);
  }
  if (tag == "HUSBPARTNERSHIPS") return husbandPartnerships ? static_cast<std::int32_t>(husbandPartnerships->size()) : 0;
  if (tag == "WIFEPARTNERSHIPS") return wifePartnerships ? static_cast<std::int32_t>(wifePartnerships->size()) : 0;
  if (tag == "HUSBPARENTS") return husbandParents ? static_cast<std::int32_t>(husbandParents->size()) : 0;
  if (tag == "WIFEPARENTS") return wifeParents ? static_cast<std::int32_t>(wifeParents->size()) : 0;
  return family_->GetFieldCount(path);
}

// ---------------------------------------------------------------------------------------
// Events

TEventRep::TEventRep(TRecordWithGUID* owner, TEvent* event, TRenderContents* contents_, IRepOutput* output_,
                     TRepList* ownerList_, const IRepOutput* indexedOutput)
    : TRep(contents_, output_, ownerList_, 0),
      ownerIndividual_(dynamic_cast<TIndividual*>(owner)),
      ownerFamily_(dynamic_cast<TFamily*>(owner)),
      event_(event),
      indexedOutput_(indexedOutput) {
  // The box registers with the event alone, not with the owner. That is why RecordDeleted has to
  // drop the owner pointers too: no other notice of the owner's end would reach this box.
  if (event_) event_->AddRep(this);
}

TEventRep::~TEventRep() {
  if (event_) event_->RemoveRep(this);
}

// From here on the box answers empty texts and counts of 0, and its destructor no longer touches
// the freed event.
void TEventRep::RecordDeleted() {
  // The event goes with its owner or alone; either way the owner is not asked any more.
  event_ = nullptr;
  ownerIndividual_ = nullptr;
  ownerFamily_ = nullptr;
}

// The owner's boxes in the output that is being indexed, which is how an index line can reach the
// page numbers where the person appears. Events of a family have no owning person and give none.
std::vector<TRep*> TEventRep::IndexedReps() const {
  std::vector<TRep*> reps;
  if (!ownerIndividual_ || !indexedOutput_) return reps;
  for (TRecordRep* rep : ownerIndividual_->Reps()) {
    auto* chartRep = dynamic_cast<TRep*>(rep);
    if (chartRep && chartRep->output == indexedOutput_) reps.push_back(chartRep);
  }
  return reps;
}

AnsiString TEventRep::GetFieldText(AnsiView path) {
  const TFieldPathStepGuard step;
  if (!event_) return AnsiString();
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "INDI" && ownerIndividual_) return ownerIndividual_->GetFieldText(rest);
  if (tag == "FAM" && ownerFamily_) return ownerFamily_->GetFieldText(rest);
  if (tag == "INDEXREF") {
    const std::vector<TRep*> reps = IndexedReps();
    // An index that is no number becomes 0 and so gives an empty text, where other boxes raise
    // EFieldPathError.
    const std::int32_t n = StrToIntDef(index, 0);
    if (n >= 1 && static_cast<std::size_t>(n) <= reps.size()) return reps[static_cast<std::size_t>(n - 1)]->GetFieldText(rest);
    return AnsiString();
  }
  // The kind as a group heading: the role of a witness, the description of a generic event,
  // the name of the kind for every other event and attribute (an attribute's value, a title
  // or an occupation, is no kind) and when the description is empty.
  if (tag == "KIND") {
    const int kind = event_->kind;
    if (kind == EventWitnessLink) return WitnessHeading(*event_);
    AnsiString text = kind == EventOther ? TrimText(event_->description) : AnsiString();
    return text.empty() ? EventKindName(kind) : text;
  }
  return event_->GetFieldText(path, nullptr);
}

std::int32_t TEventRep::GetFieldCount(AnsiView path) {
  const TFieldPathStepGuard step;
  if (!event_) return 0;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return 1;
  if (tag == "INDI" && ownerIndividual_) return ownerIndividual_->GetFieldCount(rest);
  if (tag == "FAM" && ownerFamily_) return ownerFamily_->GetFieldCount(rest);
  // Must count the same boxes that INDEXREF[n] steps through in GetFieldText; both rely on
  // IndexedReps.
  if (tag == "INDEXREF") return static_cast<std::int32_t>(IndexedReps().size());
  if (tag == "KIND") return 1;
  return event_->GetFieldCount(path);
}

// The event comes before the owner here, the reverse of the constructor's order.
std::unique_ptr<TEventRep> CreateRep(TEvent* event, TRecordWithGUID* owner, TRenderContents* contents,
                                     IRepOutput* output, TRepList* ownerList, const IRepOutput* indexedOutput) {
  return std::make_unique<TEventRep>(owner, event, contents, output, ownerList, indexedOutput);
}

// ---------------------------------------------------------------------------------------
// Sources, places, tasks

TSourceRep::TSourceRep(TSource* source, TRenderContents* contents_, IRepOutput* output_, TRepList* ownerList_,
                       std::int32_t number_)
    : TRep(contents_, output_, ownerList_, number_), source_(source) {
  if (source_) source_->AddRep(this);
}

TSourceRep::~TSourceRep() {
  if (source_) source_->RemoveRep(this);
}

// The line break token is answered by the box because it belongs to the layout, not to the source.
AnsiString TSourceRep::GetFieldText(AnsiView path) {
  if (!source_) return AnsiString();
  if (SplitFieldPath(path).tag == FieldNewLine) return AnsiString(FieldNewLine);
  return source_->GetFieldText(path);
}

std::int32_t TSourceRep::GetFieldCount(AnsiView path) {
  if (!source_) return 0;
  if (SplitFieldPath(path).tag == FieldNewLine) return 1;
  return source_->GetFieldCount(path);
}

TLocationRep::TLocationRep(AnsiView placeName, TRenderContents* contents_, IRepOutput* output_, TRepList* ownerList_,
                           std::int32_t number_)
    : TRep(contents_, output_, ownerList_, number_),
      placeName_(placeName),
      place_(FamTree ? FamTree->places.FindByName(placeName) : nullptr) {
  // A name without a place record is allowed: the box then registers nowhere and still shows its
  // name.
  if (place_) place_->AddRep(this);
}

// For callers that already have the place; it skips the search by name and uses the pointer as
// given, which may be null.
TLocationRep::TLocationRep(AnsiView placeName, TLocation* place, TRenderContents* contents_, IRepOutput* output_,
                           TRepList* ownerList_, std::int32_t number_)
    : TRep(contents_, output_, ownerList_, number_), placeName_(placeName), place_(place) {
  if (place_) place_->AddRep(this);
}

TLocationRep::~TLocationRep() {
  if (place_) place_->RemoveRep(this);
}

// The flag separates a place that was deleted from one that was never found. After a deletion even
// NAME is empty, though the name is still stored.
void TLocationRep::RecordDeleted() {
  place_ = nullptr;
  detached_ = true;
}

AnsiString TLocationRep::GetFieldText(AnsiView path) {
  if (detached_) return AnsiString();
  const AnsiView tag = SplitFieldPath(path).tag;
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  // The name given at construction is shown, not the one in the place record.
  if (tag == "NAME") return placeName_;
  return place_ ? place_->GetFieldText(path) : AnsiString();
}

std::int32_t TLocationRep::GetFieldCount(AnsiView path) {
  if (detached_) return 0;
  if (place_) return place_->GetFieldCount(path);
  const AnsiView tag = SplitFieldPath(path).tag;
  // Without a place these are the two tags for which GetFieldText has an answer.
  return tag == "NAME" || tag == FieldNewLine ? 1 : 0;
}

TTaskRep::TTaskRep(TTask* task, TRenderContents* contents_, IRepOutput* output_, TRepList* ownerList_,
                   std::int32_t number_)
    : TRep(contents_, output_, ownerList_, number_), task_(task) {
  if (task_) task_->AddRep(this);
}

TTaskRep::~TTaskRep() {
  if (task_) task_->RemoveRep(this);
}

// Adds no tags of its own: every path goes to the task whole, and a box without a task is empty.
AnsiString TTaskRep::GetFieldText(AnsiView path) { return task_ ? task_->GetFieldText(path) : AnsiString(); }
std::int32_t TTaskRep::GetFieldCount(AnsiView path) { return task_ ? task_->GetFieldCount(path) : 0; }

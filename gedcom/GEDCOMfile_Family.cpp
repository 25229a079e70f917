// The reader of family records: partners, children with their relations, the family
// status, and civil and religious marriages with their witnesses.
#include "gedcom/GEDCOMfile_Internal.h"

#include "model/TextRoutines.h"

namespace {

// ADDR makes a new event of this kind, and PHON looks for the first event of the same kind, so
// both cases have to go on using this constant.
constexpr int GEDCOMfileFamilyKindResidence = 34;
constexpr const char* FamilyMarriageWitnessRole = "WITNESS_OF_MARRIAGE";

// A single digit from 0 to 5 is taken as the relation code itself, so "2" gives 2. Otherwise the
// German or English word is compared without regard to case. Empty or unlisted text gives
// RelationUnknown.
int RelationCode(AnsiView value) {
  AnsiString trimmed = TrimText(value);
  if (trimmed.size() == 1 && trimmed[0] >= '0' && trimmed[0] <= '5') return trimmed[0] - '0';
  AnsiString upper = UpperCaseText(trimmed);
  if (upper == "LEIBLICH" || upper == "NATURAL") return RelationNatural;
  if (upper == "ADOPTIERT" || upper == "ADOPTED") return RelationAdopted;
  if (upper == "FOSTER") return RelationFoster;
  if (upper == "STIEFKIND" || upper == "STEP") return RelationStep;
  if (upper == "UNCERTAIN") return RelationUncertain;
  return RelationUnknown;
}

// Takes a digit as RelationCode does, here from 0 to 4, but compares the words exactly as written:
// "MARRIED" gives StatusMarried, while "married" falls through to StatusUnknown.
int StatusCode(AnsiView value) {
  AnsiString trimmed = TrimText(value);
  if (trimmed.size() == 1 && trimmed[0] >= '0' && trimmed[0] <= '4') return trimmed[0] - '0';
  if (trimmed == "Verheiratet (2)" || trimmed == "MARRIED") return StatusMarried;
  if (trimmed == "UNMARRIED" || trimmed == "Befreundet (3)" || trimmed == "In ehe\xE4hnlicher Gemeinschaft (1)")
    return StatusNotMarried;
  if (trimmed == "DIVORCED") return StatusDivorced;
  if (trimmed == "UNCERTAIN") return StatusUncertain;
  return StatusUnknown;
}

}  // namespace

void TGedcomReadSession::ReadFamily() {
  TFamily* family = NewFamily();
  TFamilyXREF* xref = family->CreateXref(StripGedcomPointer(Line().value));
  if (mergeSource) {
    auto citation = std::make_unique<TSourceCit>();
    citation->SetSource(mergeSource);
    family->AddCitation(std::move(citation));
  }
  const int head = Line().level;
  TLevelCodes codes;
  codes.Set(head, TagFAM);
  // The marriage read from the latest TagX_RMARR line, or made for a TagX_RWITN line that found
  // none. The witness cases need it to tell the religious marriage from the civil one. The event
  // list of the family owns the event.
  TEvent* religiousMarriage = nullptr;

  auto addEvent = [&](std::unique_ptr<TEvent> event) {
    // The count is taken before the event is added, so the first event of an empty list gets 0.
    event->sequenceNumber = family->events.Count();
    return family->events.Add(std::move(event));
  };
  // A witness line with no fitting marriage would lose its witness, so a marriage is made to carry
  // it and the log says so.
  auto newMarriage = [&] {
    LogCurrentLine(2, LogImplicitMarr, family, false);
    auto event = std::make_unique<TEvent>(EventMarriage);
    event->CreateXref();
    return addEvent(std::move(event));
  };
  // The witness is kept as identifier text in the load record of the event, so that record is made
  // first where the event has none.
  auto addWitness = [&](TEvent* event) {
    if (!event->Xref()) event->CreateXref();
    event->Xref()->AddWitness(TrimGedcomPointer(Line().value), FamilyMarriageWitnessRole);
  };
  // Gives the number of children so far. Zero means that a relation line came before the first
  // CHIL, when children.back() must not be called.
  auto lastChild = [&]() -> std::size_t { return xref->children.size(); };

  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    const std::uint8_t code = line.code;
    const std::uint8_t parent = codes.Parent(line.level);
    // The code is stored under its level so that a deeper line can ask for its parent, as DATE
    // does below TagX_CREAT.
    codes.Set(line.level, code);
    switch (code) {
      case TagHUSB: xref->husband = TrimGedcomPointer(line.value); break;
      case TagWIFE: xref->wife = TrimGedcomPointer(line.value); break;
      case TagCHIL: {
        AnsiString child = TrimGedcomPointer(line.value);
        // The comparison sees the partners whose lines came before this one. The child is still
        // added to the list below.
        if (!child.empty() && (child == xref->husband || child == xref->wife)) {
          // Not followed when the links are resolved; said here, where the line is known.
          LogNotice(1, LogChilOwnFamily);
          refusedChildLinksLogged_.insert(xref->identifier);
        }
        // Both relations start as natural. The relation lines that follow change the last entry of
        // the list, so children have to be appended in file order.
        xref->AddChild(child, RelationNatural, RelationNatural, "");
        break;
      }
      case TagX_FREL:
        if (lastChild()) xref->children.back().fatherRelation = static_cast<std::uint8_t>(RelationCode(line.value));
        break;
      case TagX_MREL:
        if (lastChild()) xref->children.back().motherRelation = static_cast<std::uint8_t>(RelationCode(line.value));
        break;
      case TagCSTA: {
        if (!lastChild()) break;
        AnsiString value(line.value);
        // Cuts two characters in front and one behind: "@C3@" has length 4, so substr(2, 1) gives
        // "3". Values shorter than three characters give 0, and the clamp keeps the index into
        // childStatusNames between 0 and 9.
        int number = value.size() >= 3 ? IntegerOr(AnsiView(value).substr(2, value.size() - 3), 0) : 0;
        number = std::clamp(number, 0, 9);
        const AnsiString& name = childStatusNames[static_cast<std::size_t>(number)];
        AnsiString upper = UpperCaseText(name);
        // The words for adopted and foster child set the relation to both parents; another name is
        // kept as a note of the child.
        if (upper == "ADOPTIERT") {
          xref->children.back().fatherRelation = xref->children.back().motherRelation = RelationAdopted;
        } else if (upper == "PFLEGEKIND") {
          xref->children.back().fatherRelation = xref->children.back().motherRelation = RelationFoster;
        } else {
          xref->children.back().note = name;
        }
        break;
      }
      case TagX_STAT:
      case TagX_MSTAT: family->status = static_cast<std::uint8_t>(StatusCode(line.value)); break;
      case TagX_MARR:
        // "N" is the one value acted on; other text leaves the status as an earlier line set it.
        if (TrimText(line.value) == "N") family->status = StatusNotMarried;
        break;
      case TagADDR: {
        auto event = std::make_unique<TEvent>(GEDCOMfileFamilyKindResidence);
        event->CreateXref();
        event->SetAddress(ReadAddress());
        addEvent(std::move(event));
        break;
      }
      case TagPHON: {
        TEvent* residence = nullptr;
        // The number joins the first residence of the family. If there is none yet, one is made,
        // so a PHON line without an ADDR line before it is kept as well.
        for (TEvent* event : family->events)
          if (event->kind == GEDCOMfileFamilyKindResidence) {
            residence = event;
            break;
          }
        if (!residence) {
          auto event = std::make_unique<TEvent>(GEDCOMfileFamilyKindResidence);
          event->CreateXref();
          residence = addEvent(std::move(event));
        }
        residence->NeedAddress().phones.emplace_back(line.value);
        break;
      }
      case TagCLAW:
      case TagX_LIV: {
        std::unique_ptr<TEvent> event = ReadEvent(*family, true);
        // Kind and description are set after ReadEvent, so they replace what it put there.
        event->kind = EventOther;
        event->description = code == TagCLAW ? "Standesamtliche Eheschlie\xDFung" : "Lebensgemeinschaft";
        addEvent(std::move(event));
        break;
      }
      case TagORDI:
        if (dialect.proGen) {
          std::unique_ptr<TEvent> event = ReadEvent(*family, true);
          event->kind = EventMarriage;
          addEvent(std::move(event));
        } else {
          LogCurrentLine(2, LogUnknownInFamily, family, true);
        }
        break;
      case TagX_RMARR: {
        std::unique_ptr<TEvent> event = ReadEvent(*family, true);
        event->kind = EventMarriage;
        religiousMarriage = addEvent(std::move(event));
        break;
      }
      case TagX_RWITN:
        if (!religiousMarriage) religiousMarriage = newMarriage();
        addWitness(religiousMarriage);
        break;
      case TagX_MWITN: {
        // Looks for a marriage other than the religious one. If the family has just a religious
        // marriage, the first hit is that one, a second is not found, and a new marriage is made.
        // The next such witness line then finds this new one as the second marriage.
        TEvent* marriage = family->events.FindByType(EventMarriage);
        if (marriage && marriage == religiousMarriage) marriage = family->events.FindNthOfType(EventMarriage, 2);
        if (marriage == religiousMarriage) marriage = nullptr;
        if (!marriage) marriage = newMarriage();
        addWitness(marriage);
        break;
      }
      case TagX_WITN: {
        // This tag does not say which marriage is meant, so the first one serves, religious or
        // not.
        TEvent* marriage = family->events.FindByType(EventMarriage);
        if (!marriage) marriage = newMarriage();
        addWitness(marriage);
        break;
      }
      case TagNOTE:
      case TagCOMM:
      case TagX_COMM:
      case TagCONT: ReadNote(family, &xref->notes); break;
      case TagSOUR: family->AddCitation(ReadCitation()); break;
      case TagOBJE: {
        AnsiString medium = ReadMedia();
        if (!medium.empty()) xref->media.push_back(medium);
        break;
      }
      case TagX_UID: family->AddGUIDText(TrimText(line.value)); break;
      case TagRIN: family->SetRIN(TrimText(line.value)); break;
      case TagCHAN: ReadChangeInto(*family, false); break;
      case TagCREA: ReadChangeInto(*family, true); break;
      case TagX_CREAT: family->SetCreated(GedcomDateToDateTime(TrimText(line.value))); break;
      case TagX_PREF: break;
      case TagAFN:
      case TagRFN:
      case TagREFN: ReadRefNumber(*family, LogUnknownInFamily); break;
      default: {
        if (code == TagDATE && parent == TagX_CREAT) {
          family->SetCreated(GedcomDateToDateTime(TrimText(line.value)));
          break;
        }
        if (IsEventTagCode(code)) {
          std::unique_ptr<TEvent> event = ReadEvent(*family, true);
          // A marriage described as "NOT MARRIED" or a divorce described as "N" denies the event.
          // It becomes a family status, and the event is dropped with its pointer instead of being
          // added.
          if (event->kind == EventMarriage && event->description == "NOT MARRIED") {
            family->status = StatusNotMarried;
          } else if (event->kind == EventDivorce && event->description == "N") {
            family->status = StatusMarried;
          } else {
            addEvent(std::move(event));
          }
          break;
        }
        // Tags that the file's schema declares are looked up in upper case. The label found there
        // becomes the description of a general event.
        auto schema = schemaFamilyTags.find(UpperCaseText(line.tag));
        if (schema != schemaFamilyTags.end()) {
          AnsiString label = schema->second;
          std::unique_ptr<TEvent> event = ReadEvent(*family, true);
          event->kind = EventOther;
          event->description = label;
          addEvent(std::move(event));
        } else {
          LogCurrentLine(2, LogUnknownInFamily, family, true);
        }
        break;
      }
    }
  }
}

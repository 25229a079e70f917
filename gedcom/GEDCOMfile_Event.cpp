// The reader of one event or attribute of a person or family, with the extra tags of other
// programs and the church-book citations that German programs spread over several lines.
#include "gedcom/GEDCOMfile_Internal.h"
#include "gedcom/GEDCOMwrite.h"

#include "model/Language.h"
#include "model/TextRoutines.h"

namespace {

// The Kind numbers here are compared with event->kind, so they must stay in step with the values
// that EventTypeOfTag returns.
constexpr int KindReligion = 33;
// The words of GEDCOM's QUAY 0 (unreliable) to 3 (direct and primary evidence).
constexpr int EventQualityTexts = 30700;
constexpr int KindResidence = 34;
constexpr int KindRetirement = 22;
constexpr int KindAnnulment = 37;
constexpr int KindSealingToSpouse = 51;
constexpr int WitnessText = 30871;  // "Witness"
constexpr const char* MarriageWitnessRole = "WITNESS_OF_MARRIAGE";

// Attributes are the kinds 24 to 36, both ends included. The same range is written out again in
// several places in ReadEvent, so a change here has to be made there too.
bool GEDCOMfileEventIsAttributeKind(int kind) { return kind >= 24 && kind <= 36; }

// The family events that keep their kind; the others become EVEN.
bool FamilyKeepsKind(int kind) {
  return kind == EventOther || kind == EventCensus || kind == KindResidence || kind == KindReligion ||
         (kind >= 37 && kind <= 45) || kind == KindSealingToSpouse;
}

// Whole degrees, minutes or seconds of the _LAD.. lines (0 when no number).
void AddCoordinatePart(double& coordinate, AnsiView value, double divisor, bool first) {
  double part = IntegerOr(value, 0) / divisor;
  // Without a degrees line the coordinate still holds the marker NoLoadCoordinate; the part then
  // replaces it, since adding to the marker would give a meaningless number.
  if (first || coordinate == NoLoadCoordinate)
    coordinate = part;
  else
    coordinate += part;
}

}  // namespace

// Makes a new source on every call, even for a title seen before, and links the citation to it
// directly by pointer. The caller owns the returned citation.
std::unique_ptr<TSourceCit> TGedcomReadSession::MakeChurchBookCitation(AnsiView title, AnsiView page) {
  TSource* source = NewSource();
  source->CreateXref("");
  source->title.emplace_back(title);
  auto citation = std::make_unique<TSourceCit>();
  citation->SetSource(source);
  citation->page = AnsiString(page);
  return citation;
}

// Expects the reader to stand on the event's own line and reads on through all deeper lines.
// Values go straight into the event, while identifiers of notes, media, witnesses and places are
// gathered in collected for resolving after the load. Only when the block is read are church-book
// parts flushed and kinds the owner cannot hold turned into EVEN. The event is returned and not
// added to the owner, yet the owner may change: a RELI line can add a religion event and a DIV
// line sets the family's status.
std::unique_ptr<TEvent> TGedcomReadSession::ReadEvent(TRecordWithGUID& owner, bool ownerIsFamily) {
  auto event = std::make_unique<TEvent>();
  bool tagNamesEvent = false;  // the description is the tag of an event of another program
  // Most events point to nothing: the identifiers are collected here, and the event gets a
  // load record only when there is something to resolve at the end of the load.
  TEventXREF collected;
  TEventXREF* xref = &collected;
  const int head = Line().level;
  const std::uint64_t eventLine = input_->LineNumber();
  {
    const AnsiView tag = Line().tag;
    const AnsiView value = TrimView(Line().value);
    int kind = EventTypeOfTag(tag, Line().code);
    // A tag without a kind of its own becomes a general event described by its tag. tagNamesEvent
    // remembers this, so that a later TYPE simply replaces the tag and does not keep it as detail.
    if (kind == 0) {
      event->kind = EventOther;
      event->description = tag;
      tagNamesEvent = true;
    } else {
      event->kind = static_cast<std::uint8_t>(kind);
      // "1 DEAT Y" only says that the event took place, so the Y becomes a flag and not a
      // description. On an EVEN line the Y stays as text.
      if (kind != EventOther && value == "Y")
        event->asserted = true;
      else
        event->description = value;
    }
  }
  // The casts are unchecked: ownerIsFamily must match the real type of owner.
  TEvents& ownerEvents = ownerIsFamily ? static_cast<TFamily&>(owner).events : static_cast<TIndividual&>(owner).events;

  // Parts of a church-book citation gathered from _CHUR, _STAM and _REGNR lines until a SOUR line
  // takes them up, a repeated part forces them out, or the event ends.
  AnsiString churchFirst, churchSecond, churchPage;
  // Kept apart from the texts because a line with an empty value still counts as read.
  bool firstPending = false, secondPending = false, pagePending = false;
  TNote* godparentNote = nullptr;
  TNote* depositionNote = nullptr;
  // Uses the page gathered so far but clears nothing; each caller in the loop must reset the parts
  // it has used, or they would be cited again.
  auto flushChurchBook = [&](AnsiView title) {
    event->AddCitation(MakeChurchBookCitation(title, churchPage));
  };
  // The trim removes the blank that is left over when one of the two parts is missing.
  auto joinedParts = [&] { return TrimText(churchFirst + " " + churchSecond); };
  auto clearChurchBook = [&] {
    churchFirst.clear();
    churchSecond.clear();
    churchPage.clear();
    firstPending = secondPending = pagePending = false;
  };
  // Returns the note so that CONC, CONT or TYPE lines further down can extend it. It always has
  // one line of text, which makes text.back() valid for them.
  auto addNote = [&](AnsiString text) {
    TNote* note = NewNote();
    note->text.push_back(std::move(text));
    event->AddNote(note);
    return note;
  };

  bool typeRead = false;
  bool witnessFromLine = false;  // the last _WITN line named a person
  TNote* witnessNote = nullptr;  // the note of the last _WITN line that named none
  TLevelCodes codes;
  // The event's own line is entered as 0, so lines directly below it have no parent tag and the
  // tests on parent fail for them.
  codes.Set(head, 0);
  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    const std::uint8_t code = line.code;
    const std::uint8_t parent = codes.Parent(line.level);
    const bool directlyBelow = line.level == head + 1;
    // Done for every line before the switch, also for tags that are then ignored or logged,
    // because lines below them ask for their parent.
    codes.Set(line.level, code);
    const int kind = event->kind;
    switch (code) {
      case TagTYPE:
        // A TYPE below a witness gives that witness's role and must not rename the event. The role
        // belongs to the witness added last.
        if (parent == TagX_WTN || (parent == TagX_WITN && witnessFromLine)) {
          if (!xref->witnessRoles.empty()) xref->witnessRoles.back() = TrimText(line.value);
        } else if (parent == TagX_WITN && witnessNote) {
          witnessNote->text.back() += " (" + TrimText(line.value) + ")";
        } else if (parent != TagASSO) {
          // "EVEN farm" with "TYPE sale" ends as description "sale" and detail "farm"; if both
          // texts are equal, no detail is made. An attribute with a value works the other way
          // round: the value stays and the TYPE becomes the detail. A TYPE "Lebenslauf" never
          // displaces a description that is already there.
          AnsiString value = TrimText(line.value);
          if (typeRead) {
            // One TYPE per event: a second one is kept in the log only.
            LogNotice(1, LogSecondType);
          } else if (GEDCOMfileEventIsAttributeKind(kind) && !event->description.empty()) {
            // An attribute keeps its value and its type.
            event->SetDetail(value);
          } else if (value != "Lebenslauf" || event->description.empty()) {
            // The TYPE names the event; the value of the event line stays beside it.
            if (!tagNamesEvent && !event->description.empty() && event->description != value)
              event->SetDetail(event->description);
            event->description = std::move(value);
          }
          typeRead = true;
        }
        break;
      case TagDATE: {
        const AnsiView value = TrimView(line.value);
        // This text is no date; it describes the event, and the event's date stays as it was.
        if (value == "NOT MARRIED")
          event->description = value;
        else
          ReadDateValue(event->date, value);
        CheckReadDate(event->date);
        break;
      }
      case TagSTAT:
        // Below a DATE the letter only changes the qualifier of the date just read. The letters
        // are case-sensitive, and "!" is accepted without any effect.
        if (parent == TagDATE) {
          AnsiString value = TrimText(line.value);
          if (value == "c" || value == "u")
            event->date.qualifier = DateAbout;
          else if (value == "n")
            event->date.qualifier = DateAfter;
          else if (value == "v")
            event->date.qualifier = DateBefore;
          else if (value == "?")
            event->date.qualifier = DateEstimated;
          else if (value == "R")
            event->date.qualifier = DateCalculated;
          else if (value != "!")
            LogCurrentLine(1, LogUnknownEventValue, event.get(), true);
        } else {
          // The status of an ordinance, with a date of its own below it, has no place in the
          // event: the event keeps its own date, and the status goes to the log (and to a
          // note when unknown data are kept).
          LogCurrentLine(1, LogStatusNotKept, event.get(), true);
        }
        break;
      case TagPLAC: {
        const AnsiView value = TrimView(line.value);
        // In this dialect an attribute carries its value on the PLAC line. The CONC case below
        // makes the same test, so that a continuation goes to the same field; the two must be
        // changed together.
        if (kind >= 24 && kind <= 36 && dialect.ftw)
          event->description = value;
        else if (StartsWith(value, "@P"))
          xref->place = StripGedcomPointer(value);
        else
          event->place = value;
        break;
      }
      case TagCONC:
        // Continued text belongs to whatever its parent line started. Only a CONC directly below
        // the event extends the description; any other one is logged.
        if (parent == TagPLAC) {
          if (kind >= 24 && kind <= 36 && dialect.ftw)
            event->description += TrimText(line.value);
          else
            event->place += TrimText(line.value);
        } else if (parent == TagX_GODP && godparentNote) {
          godparentNote->text.back() += line.value;
        } else if (parent == TagX_DEP && depositionNote) {
          depositionNote->text.back() += line.value;
        } else if (directlyBelow) {
          event->description += line.value;
        } else {
          LogCurrentLine(2, LogUnknownInEvent, event.get(), true);
        }
        break;
      case TagCONT:
        // CONT starts a new line in the note, whereas CONC above lengthens its last line.
        if (parent == TagX_GODP && godparentNote) {
          godparentNote->text.emplace_back(line.value);
        } else if (parent == TagX_DEP && depositionNote) {
          depositionNote->text.emplace_back(line.value);
        } else if (dialect.ahnenwin40) {
          // Puts the line back for whoever reads after this event and ends the event early. The
          // goto is needed because break would only leave the switch; the clean-up after the label
          // still runs.
          input_->Unread();
          goto endOfEvent;
        } else {
          LogCurrentLine(2, LogUnknownInEvent, event.get(), true);
        }
        break;
      case TagNOTE:
      case TagCOMM:
        // In this dialect a NOTE below PLAC is a further part of the place name, so it is joined
        // on with a comma.
        if (parent == TagPLAC && dialect.proSAhn) {
          event->place += ", ";
          event->place += line.value;
        } else {
          ReadNote(event.get(), &xref->notes);
        }
        break;
      case TagLABL: ReadNote(event.get(), &xref->notes); break;
      case TagX_COU:
        event->place += ", ";
        event->place += line.value;
        break;
      case TagX_SIC:
        if (parent == TagPLAC) {
          event->place += ' ';
          event->place += line.value;
        } else {
          LogCurrentLine(2, LogUnknownInEvent, event.get(), true);
        }
        break;
      case TagX_LOC: xref->place = TrimGedcomPointer(line.value); break;
      case TagPOST: xref->postalCode = TrimText(line.value); break;
      case TagLATI: xref->latitude = ReadCoordinate(90); break;
      case TagLONG: xref->longitude = ReadCoordinate(180); break;
      case TagX_LAD: AddCoordinatePart(xref->latitude, line.value, 1, true); break;
      case TagX_LAM: AddCoordinatePart(xref->latitude, line.value, 60, false); break;
      case TagX_LAS: AddCoordinatePart(xref->latitude, line.value, 3600, false); break;
      case TagX_LOD: AddCoordinatePart(xref->longitude, line.value, 1, true); break;
      case TagX_LOM: AddCoordinatePart(xref->longitude, line.value, 60, false); break;
      case TagX_LOS: AddCoordinatePart(xref->longitude, line.value, 3600, false); break;
      // These lines carry nothing that is stored, but they are already entered in codes, so an AGE
      // below HUSB or WIFE knows whose age it is.
      case TagMAP:
      case TagHUSB:
      case TagWIFE:
      case TagX_COR: break;
      case TagAGE:
        // Tested before any of the Need calls, so an empty AGE line leaves the event's ages
        // untouched.
        if (TrimText(line.value).empty())
          break;  // no age
        else if (parent == TagHUSB)
          ParseAge(event->NeedHusbandAge(), TrimText(line.value));
        else if (parent == TagWIFE)
          ParseAge(event->NeedWifeAge(), TrimText(line.value));
        else
          ParseAge(event->NeedAge(), TrimText(line.value));
        break;
      case TagCAUS:
        // Only these three kinds keep a cause of their own. The long spelling CAUSE below an
        // occupation holds the occupation itself; everywhere else the text is saved as a note.
        if (kind == EventDeath || kind == KindRetirement || kind == KindAnnulment)
          event->SetCause(line.value);
        else if (kind == EventOccupation && line.tag == "CAUSE")
          event->description = AnsiString(line.value);
        else {
          TNote* note = NewNote("EXCEPTION_CAUSE");
          note->text.emplace_back(line.value);
          event->AddNote(note);
        }
        break;
      case TagAGNC: event->SetAgency(line.value); break;
      case TagTEMP: event->SetTemple(line.value); break;
      case TagRESN: {
        // Upper or lower case makes no difference here. An unknown word is logged and leaves the
        // restriction as it was.
        AnsiString value = UpperCaseText(TrimText(line.value));
        if (value == "CONFIDENTIAL")
          event->restriction = 1;
        else if (value == "LOCKED")
          event->restriction = 2;
        else if (value == "PRIVACY")
          event->restriction = 3;
        else
          LogCurrentLine(1, LogUnknownEventValue, event.get(), true);
        break;
      }
      case TagQUAY: {
        AnsiString value = TrimText(line.value);
        // This dialect uses QUAY to qualify the date and not to rate the evidence, so it is
        // handled before the digits 0 to 3.
        if (dialect.gesw) {
          if (value == "r")
            event->date.qualifier = DateCalculated;
          else if (value == "u")
            event->date.qualifier = DateAbout;
          else
            LogCurrentLine(1, LogUnknownEventValue, event.get(), true);
        } else if (value.size() == 1 && value[0] >= '0' && value[0] <= '3') {
          // The event keeps the quality as a note in GEDCOM's words for it.
          addNote(LangText(EventQualityTexts + (value[0] - '0')));
        } else {
          addNote("QUAY: " + value);
        }
        break;
      }
      case TagX_PRI: event->preferred = true; break;
      case TagADDR: {
        std::unique_ptr<TAddress> address = ReadAddress();
        if (!event->Address()) {
          event->SetAddress(std::move(address));
        } else {
          // A second ADDR adds to the first: lines and phones are appended, and the web address is
          // taken only if there is none yet.
          TAddress& target = *event->Address();
          target.lines.insert(target.lines.end(), address->lines.begin(), address->lines.end());
          target.phones.insert(target.phones.end(), address->phones.begin(), address->phones.end());
          if (target.web.empty()) target.web = address->web;
        }
        break;
      }
      case TagEMAIL:
      case TagX_EMAIL: SetFirstAddressValue(event->NeedAddress().email, event.get()); break;
      case TagFAX: SetFirstAddressValue(event->NeedAddress().fax, event.get()); break;
      case TagPHON: event->NeedAddress().phones.emplace_back(line.value); break;
      case TagX_TYPE:
        // The kind of a phone is put in brackets behind the number read last, so the list must not
        // be empty.
        if (parent == TagPHON && event->Address() && !event->Address()->phones.empty()) {
          event->Address()->phones.back() += " (" + AnsiString(line.value) + ")";
        } else {
          LogCurrentLine(2, LogUnknownInEvent, event.get(), true);
        }
        break;
      case TagURL:
      case TagWWW: SetFirstAddressValue(event->NeedAddress().web, event.get()); break;
      case TagASSO:
      // The role starts empty and is filled in by a TYPE line below _WTN or a RELA line below
      // ASSO.
      case TagX_WTN: xref->AddWitness(TrimGedcomPointer(line.value), ""); break;
      case TagRELA:
        if (parent == TagASSO && !xref->witnessRoles.empty()) {
          xref->witnessRoles.back() = TrimText(line.value);
        } else {
          LogCurrentLine(2, LogUnknownInEvent, event.get(), true);
        }
        break;
      case TagX_GODP:
        godparentNote = addNote(LangText(9201) + "/" + LangText(9202) + ": " + AnsiString(line.value));
        break;
      case TagX_DEP: depositionNote = addNote(LangText(9203) + ": " + AnsiString(line.value)); break;
      case TagX_WITN: {
        // A pointer names a person as witness; a text stays a note, which names a marriage
        // witness only on a marriage.
        const AnsiString value = TrimText(line.value);
        // At least one character must stand between the two @ signs: @I5@ is a pointer, while @@
        // is treated as text.
        witnessFromLine = value.size() > 2 && value.front() == '@' && value.back() == '@';
        // Forgets the note of an earlier _WITN line, so that a TYPE below this one cannot be added
        // to the wrong witness.
        witnessNote = nullptr;
        if (witnessFromLine)
          xref->AddWitness(StripGedcomPointer(value), kind == EventMarriage ? MarriageWitnessRole : "");
        else
          witnessNote = addNote(LangText(kind == EventMarriage ? 9203 : WitnessText) + ": " + AnsiString(line.value));
        break;
      }
      case TagDIV:
        if (ownerIsFamily && TrimText(line.value) == "Y")
          static_cast<TFamily&>(owner).status = StatusDivorced;
        else
          LogCurrentLine(2, LogUnknownInEvent, event.get(), true);
        break;
      case TagRELI: {
        AnsiString value(line.value);
        bool present = false;
        // A religion named below an event becomes an event of the owner. It is skipped if the
        // owner already has any religion event, even with another value, or an event of any kind
        // with the same description.
        for (TEvent* other : ownerEvents)
          if (other->kind == KindReligion || other->description == value) present = true;
        if (!present) {
          TEvent* religion = ownerEvents.AddNew(KindReligion);
          religion->description = value;
        }
        break;
      }
      case TagOBJE: {
        AnsiString medium = ReadMedia();
        if (!medium.empty()) xref->media.push_back(medium);
        break;
      }
      case TagX_CHUR:
        // A second _CHUR means that a new citation begins, so the previous part is written first.
        // With _CHUR A, _REGNR 5, _CHUR B this makes a source A with page 5, and B waits for its
        // own page.
        if (firstPending) {
          flushChurchBook(churchFirst);
          churchFirst.clear();
          churchPage.clear();
          firstPending = pagePending = false;
        }
        // This dialect names the agency on this line, so no church-book part is started.
        if (dialect.proGen) {
          event->SetAgency(line.value);
        } else {
          churchFirst = AnsiString(line.value);
          firstPending = true;
        }
        break;
      case TagX_STAM:
        if (secondPending) {
          flushChurchBook(churchSecond);
          churchSecond.clear();
          churchPage.clear();
          secondPending = pagePending = false;
        }
        churchSecond = AnsiString(line.value);
        secondPending = true;
        break;
      case TagX_REGNR:
        // A second page closes the citation so far: _CHUR A, _STAM B, _REGNR 5, _REGNR 6 gives
        // source "A B" with page 5, and all parts are cleared before 6 is stored.
        if (pagePending) {
          flushChurchBook(joinedParts());
          clearChurchBook();
        }
        churchPage = AnsiString(line.value);
        pagePending = true;
        break;
      case TagSOUR: {
        std::unique_ptr<TSourceCit> citation = ReadCitation();
        // A page from a _REGNR line replaces the page read with the citation.
        if (pagePending) citation->page = churchPage;
        if (firstPending || secondPending) {
          // A citation may have no load record, hence the test for null before its identifier is
          // looked up.
          TSourceCitXREF* citationXref = citation->Xref();
          TSource* source = citationXref ? FindSourceByIdentifier(citationXref->source) : nullptr;
          if (source) {
            AnsiString parts = joinedParts();
            // Makes sure there is a line to extend, because back() on an empty title would be
            // undefined.
            if (source->title.empty()) source->title.emplace_back();
            source->title.back() = TrimText(source->title.back() + " " + parts);
            SetSourceAbbreviation(*source, TrimText(source->abbreviation + " " + parts));
          }
        }
        // Runs whether or not the parts were used, so that they cannot also be flushed as a
        // separate source at the end of the event.
        clearChurchBook();
        event->AddCitation(std::move(citation));
        break;
      }
      case TagCHAN: ReadChangeInto(*event, false); break;
      case TagCREA: ReadChangeInto(*event, true); break;
      default:
        if (line.tag == "FROM") {
          if (!ParseGedcomDate(event->date, "FROM " + AnsiString(line.value))) LogNotice(1, LogDateAsPhrase);
        } else if (line.tag == "TO") {
          // A start date is already there, so this line supplies the second half: after FROM 1850,
          // TO 1860 fills the second date and makes the qualifier DateFromTo. With no such start,
          // or with one kept as a phrase, the line is parsed as a TO date of its own.
          if (event->date.qualifier != DateExact && event->date.phrase.empty()) {
            TDate second = TDate::Temporary();
            if (!ParseGedcomDate(second, line.value) || second.IsEmpty()) {
              // The whole period becomes the phrase, so that nothing of it is lost.
              AnsiString period = FormatGedcomDate(event->date) + " TO " + AnsiString(line.value);
              ParseGedcomDate(event->date, period);
              LogNotice(1, LogDateAsPhrase);
              // Leaves the switch, so the fields of the failed second date are not copied.
              break;
            }
            event->date.day2 = second.day;
            event->date.month2 = second.month;
            event->date.year2 = second.year;
            event->date.bc2 = second.bc;
            event->date.dualYear2 = second.dualYear;
            event->date.qualifier = DateFromTo;
          } else if (!ParseGedcomDate(event->date, "TO " + AnsiString(line.value))) {
            LogNotice(1, LogDateAsPhrase);
          }
        } else if (line.tag == "SITE") {
          event->NeedAddress().lines.emplace_back(line.value);
        } else {
          LogCurrentLine(2, LogUnknownInEvent, event.get(), true);
        }
        break;
    }
  }
endOfEvent:
  // Parts that no SOUR line took up still become a citation, also after the early jump to this
  // label.
  if (firstPending || secondPending || pagePending) flushChurchBook(joinedParts());

  int kind = event->kind;
  // Decided only after the loop, because the cases above depend on the kind as read. A person
  // keeps the kinds up to 36 and 47 to 50; 51, for example, becomes EVEN on a person but stays on
  // a family.
  bool becomesOther = ownerIsFamily ? !FamilyKeepsKind(kind) : kind > 36 && !(kind >= 47 && kind <= 50);
  if (becomesOther) {
    // The event is written as EVEN with its kind's name as TYPE; a value it had ("1 NCHI 42")
    // stays as the value of the EVEN line.
    if (!event->description.empty() && event->Detail().empty()) event->SetDetail(event->description);
    event->kind = EventOther;
    // Uses the saved kind, since event->kind has just been overwritten.
    event->description = EventKindName(kind);
  }
  // A bare event line ("1 DEAT", also with only skipped lines below it) asserts the event;
  // one that names notes, media, witnesses or a place record, or gives coordinates or a postal
  // code for its place, holds those.
  const bool namesRecords = !xref->notes.empty() || !xref->media.empty() || !xref->witnesses.empty() ||
                            !xref->place.empty() || xref->latitude > NoLoadCoordinate ||
                            xref->longitude > NoLoadCoordinate || !xref->postalCode.empty();
  if (event->IsEmpty() && !namesRecords) event->asserted = true;
  // An attribute's value is its assertion ("1 OCCU Y" followed by CONC text).
  if (event->kind >= 24 && event->kind <= 36 && !event->description.empty()) event->asserted = false;
  // Has to follow the test of namesRecords, because the move empties collected, to which xref
  // still points.
  if (!collected.HoldsNothing())
    *event->CreateXref() = std::move(collected);
  else if (event->CitationCount() > 0)
    event->loadRecord = std::make_unique<TXrefRecord>();  // only the citations to resolve
  return event;
}

// The reader of individual records: names with the conventions of other programs, address
// lines, ages and causes of death, godparents, notes with name markers, and the events.
#include "gedcom/GEDCOMfile_Internal.h"

#include <algorithm>

#include "model/DateFormat.h"
#include "model/TextRoutines.h"

namespace {

constexpr int GEDCOMfileIndividualKindResidence = 34;
constexpr int KindTitle = 36;

TEvent* FirstEventOfKind(TEvents& events, int kind) {
  for (TEvent* event : events)
    if (event->kind == kind) return event;
  return nullptr;
}

// An event of the person made by the reader itself, with a load record.
TEvent* AddEventWithXref(TIndividual& person, int kind) {
  TEvent* event = person.events.AddNew(kind);
  event->CreateXref();
  // Counted after the event is added, so the first event of a person gets 1.
  event->sequenceNumber = person.events.Count();
  return event;
}

// On return the residence has both a load record and an address, whichever way it was made.
// Callers such as the PLAC case rely on this and use Xref() without a test.
TEvent& NeedFirstResidence(TIndividual& person) {
  TEvent* residence = FirstEventOfKind(person.events, GEDCOMfileIndividualKindResidence);
  if (!residence) residence = AddEventWithXref(person, GEDCOMfileIndividualKindResidence);
  if (!residence->Xref()) residence->CreateXref();
  residence->NeedAddress();
  return *residence;
}

// The slashes mark the surname in a GEDCOM name, so "Schulz" becomes "/Schulz/" and is not read as
// a given name.
AnsiString Slashed(AnsiView name) { return "/" + AnsiString(name) + "/"; }

// A married name as other programs write it: a bare surname, or a name whose surname
// already stands between slashes ("Berta /Schulz/"), which is taken as it stands.
AnsiString MarriedNameText(AnsiView value) {
  return value.find('/') != AnsiView::npos ? AnsiString(TrimView(value)) : Slashed(value);
}

// Replaces the first occurrence of `what` in `text`.
void ReplaceFirst(AnsiString& text, AnsiView what, AnsiView with) {
  std::size_t at = text.find(what);
  if (at != AnsiString::npos) text.replace(at, what.size(), with);
}

// Gives one more line than there are breaks: "a\r\nb" gives two lines, a break at the end gives an
// empty last line, and empty text gives one empty line.
std::vector<AnsiString> SplitAtLineBreaks(const AnsiString& text) {
  std::vector<AnsiString> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
    if (end == AnsiString::npos) return lines;
    start = end + 2;
  }
}

void RemoveBlankLines(std::vector<AnsiString>& lines) {
  std::erase_if(lines, [](const AnsiString& line) { return TrimText(line).empty(); });
}

}  // namespace

// Serves family and individual records alike; the caller passes the message for lines that do not
// belong here. AFN and RFN lines name their own type, while a REFN line takes it from a TYPE line
// one level below and has an empty type without one.
void TGedcomReadSession::ReadRefNumber(TRecordWithGUID& record, TImportLogText unknownMessage) {
  const TGedcomLine& line = Line();
  if (line.code != TagREFN) {
    record.AddRefNumber(TrimText(line.value), line.code == TagAFN ? "AFN" : "RFN");
    return;
  }
  // Value and level are copied before the loop, because NextInBlock moves Line() on to the lines
  // below.
  AnsiString value = TrimText(line.value), type;
  const int level = line.level;
  while (NextInBlock(level)) {
    if (Line().code == TagTYPE && Line().level == level + 1)
      type = TrimText(Line().value);
    else
      LogCurrentLine(2, unknownMessage, &record, true);
  }
  record.AddRefNumber(value, type);
}

namespace {

// The letters and digits of a name part, upper-cased, in words: blanks and punctuation set
// aside ("John, Henry" and "John Henry" give JOHN HENRY).
std::vector<AnsiString> NameWords(AnsiView text) {
  std::vector<AnsiString> words;
  AnsiString word;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Bytes from 0xC0 up count as letters, so accented letters of the single-byte text stay inside
    // their word. Other characters end the word: "O'Brien" gives O and BRIEN.
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || byte >= 0xC0) {
      word += UpperCaseChar(c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Whether a GIVN or SURN line repeats the part of its NAME line: equal once blanks and
// punctuation are set aside; a surname also without the words of its prefix in front
// ("Medici" for "de Medici").
bool SameNamePart(AnsiView namePart, AnsiView lineValue, bool surname) {
  const std::vector<AnsiString> name = NameWords(namePart), line = NameWords(lineValue);
  // A line without letters or digits has nothing to add to the name, so it counts as a repetition.
  if (line.empty()) return true;
  if (name == line) return true;
  if (!surname || line.size() >= name.size()) return false;
  // Compares from the last word backwards: DE MEDICI and MEDICI agree in their last word, which is
  // as far as the line goes. The size test above ensures that the name has enough words for this.
  return std::equal(line.rbegin(), line.rend(), name.rbegin());
}

}  // namespace

// Reads the record line by line. The first plain NAME line sets the main name and later lines add
// to it or make further names, so the order of the lines matters. Pointers to families, associates
// and media go into the load record as identifiers. A cause of death read before its event is held
// back until the record ends.
void TGedcomReadSession::ReadIndividual() {
  TIndividual* person = NewIndividual();
  TIndividualXREF* xref = person->CreateXref(StripGedcomPointer(Line().value));
  EnterRecord("INDI", Line().value.substr(0, 64), person);
  // With a merge source set, the person cites it as well as the sources named by the record's own
  // SOUR lines.
  if (mergeSource) {
    auto citation = std::make_unique<TSourceCit>();
    citation->SetSource(mergeSource);
    person->AddCitation(std::move(citation));
  }
  const int head = Line().level;
  TLevelCodes codes;
  codes.Set(head, TagINDI);
  // Holds the text of a CAUS line that came before there was a death event. The flag is separate
  // so that an empty cause also counts as one that was read.
  AnsiString pendingCause;
  bool causePending = false;
  TMultimedia* lastPhoto = nullptr;
  int levelOneCode = 0;
  // The further name that the last NAME line made, or null when it set the main name.
  TName* lastNameLine = nullptr;

  auto addEvent = [&](std::unique_ptr<TEvent> event) {
    TEvent* added = person->events.Add(std::move(event));
    added->sequenceNumber = person->events.Count();
    return added;
  };

  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    const std::uint8_t code = line.code;
    const std::uint8_t parent = codes.Parent(line.level);
    codes.Set(line.level, code);
    if (line.level == head + 1) levelOneCode = code;
    switch (code) {
      case TagNAME: {
        AnsiString value(line.value);
        lastNameLine = nullptr;
        // The numbers cut off the prefix: "marr. /Schulz/" loses six characters and adds
        // "/Schulz/" as a married name. A plain NAME line sets the main name while that is still
        // empty; after that, it adds an alias.
        if (StartsWith(value, "a.k.a. "))
          lastNameLine = person->AddMoreName(NameAlias, AnsiView(value).substr(7));
        else if (StartsWith(value, "marr. "))
          lastNameLine = person->AddMoreName(NameMarried, AnsiView(value).substr(6));
        else if (StartsWith(value, "VARIATION "))
          lastNameLine = person->AddMoreName(NameVariation, AnsiView(value).substr(10));
        else if (!person->FirstNames().empty() || !person->LastName().empty())
          lastNameLine = person->AddMoreName(NameAlias, value);
        else
          person->SetGedcomName(value);
        break;
      }
      case TagSOUR:
        // A citation below a NAME line cites the name of that line, not one that its GIVN
        // or SURN lines added.
        if (line.level == head + 2 && parent == TagNAME)
          person->AddNameCitation(lastNameLine ? person->IndexOfMoreName(lastNameLine) : -1, ReadCitation());
        else
          person->AddCitation(ReadCitation());
        break;
      case TagNICK: person->AddMoreName(NameNickname, line.value); break;
      case TagTYPE:
        // A TYPE line directly below NICK is read as one more nickname; elsewhere it is logged as
        // unknown.
        if (parent == TagNICK && line.level == head + 2)
          person->AddMoreName(NameNickname, line.value);
        else
          LogCurrentLine(2, LogUnknownInIndividual, person, true);
        break;
      case TagX_AKA:
      case TagALIA:
      case TagX_ALIA: {
        TName* alias = person->AddMoreName(NameAlias, line.value);
        // "1 ALIA @I2@" names another record of the person: the further name takes that
        // record's name once every record is read.
        AnsiString trimmed = TrimText(line.value);
        if (code != TagX_AKA && trimmed.size() > 2 && trimmed.front() == '@' && trimmed.back() == '@')
          aliasLinks_.push_back({person, alias, StripGedcomPointer(trimmed), Input().LineNumber()});
        break;
      }
      case TagX_AKAN: person->AddMoreName(NameVariation, Slashed(line.value)); break;
      case TagX_MARNM: person->AddMoreName(NameMarried, MarriedNameText(line.value)); break;
      case TagGIVN: {
        AnsiString value(line.value), trimmed = TrimText(line.value);
        // Under a NAME line that made a further name, GIVN is compared with that name, otherwise
        // with the main name.
        const AnsiString& first = parent == TagNAME && lastNameLine ? lastNameLine->firstNames : person->FirstNames();
        // A variation is added when the value is not already part of the given names. With "Anna
        // Maria Luise", the value "Maria" is found between blanks and adds nothing, while "Marie"
        // adds "Marie//", a name with an empty surname.
        if (first != value && !StartsWith(first, trimmed + " ") && first.find(" " + trimmed + " ") == AnsiString::npos &&
            !EndsWith(first, " " + trimmed) && !SameNamePart(first, trimmed, false))
          person->AddMoreName(NameVariation, trimmed + "//");
        break;
      }
      case TagSPFX: {
        // The surname prefix belongs in front of the surname of its NAME line, unless the
        // surname already begins with it; never into the given names.
        AnsiString prefix = TrimText(line.value);
        if (prefix.empty()) break;
        const AnsiString& surname = lastNameLine ? lastNameLine->lastName : person->LastName();
        AnsiString upper = UpperCaseText(surname), upperPrefix = UpperCaseText(prefix);
        // The prefix has to end at a word boundary. "von" is found in "von Berg", but in
        // "Vonderau" the next character is D, so the prefix is still put in front. A prefix ending
        // in an apostrophe, as in "d'Angelo", needs no blank after it.
        if (StartsWith(upper, upperPrefix) &&
            (upper.size() == upperPrefix.size() || upper[upperPrefix.size()] == ' ' || upperPrefix.back() == '\''))
          break;
        // "von" and "Berg" are joined with a blank, "d'" and "Angelo" without one. With no surname
        // yet, the prefix alone becomes the surname.
        AnsiString joined = surname.empty() ? prefix : prefix.back() == '\'' ? prefix + surname : prefix + " " + surname;
        if (lastNameLine) {
          // The field is written directly and not through a method of the person, so the change is
          // marked here.
          lastNameLine->lastName = joined;
          MarkTreeModified();
        } else {
          person->SetLastName(joined);
        }
        break;
      }
      case TagSURB:
        // The name given here becomes the surname, and the old one is kept as a married name:
        // "Schulz" followed by SURB "Meier" gives the married name "/Schulz/" and the surname
        // "Meier". The old surname has to be saved before it is overwritten.
        if (person->LastName() != line.value) {
          person->AddMoreName(NameMarried, Slashed(person->LastName()));
          person->SetLastName(line.value);
        }
        break;
      case TagSURN:
      case TagX_SURN: {
        const AnsiString& surname = parent == TagNAME && lastNameLine ? lastNameLine->lastName : person->LastName();
        if (surname != line.value && !SameNamePart(surname, line.value, true))
          person->AddMoreName(NameVariation, Slashed(line.value));
        break;
      }
      case TagSEX: {
        // Text continued below the sex ("1 SEX F" / "2 CONT see the parish register") is
        // kept as a note of the person.
        const AnsiView value = line.value;
        const std::size_t lineBreak = value.find("\r\n");
        if (lineBreak == AnsiView::npos) {
          person->SetGedcomSex(value);
          break;
        }
        AnsiString text(TrimView(value.substr(lineBreak + 2)));
        person->SetGedcomSex(value.substr(0, lineBreak));
        LogImportMessage(1, LogTextBelowSex, "SEX", text, nullptr, false, Input().LineNumber());
        if (!text.empty()) {
          TNote* note = NewNote();
          // Cuts the text into note lines at the line breaks; the piece after the last break is
          // stored before the loop ends.
          for (std::size_t from = 0;;) {
            const std::size_t end = text.find("\r\n", from);
            note->text.push_back(text.substr(from, end == AnsiString::npos ? AnsiString::npos : end - from));
            if (end == AnsiString::npos) break;
            from = end + 2;
          }
          person->AddNote(note);
        }
        break;
      }
      case TagFAMC: {
        AnsiString family = TrimGedcomPointer(line.value);
        // The comparison sees the FAMS lines read before this one. The family is still stored
        // below, as the first parent family or as a further one.
        if (std::find(xref->ownFamilies.begin(), xref->ownFamilies.end(), family) != xref->ownFamilies.end()) {
          // Not followed when the links are resolved; said here, where the line is known.
          LogNotice(1, LogFamcOwnFamily);
          refusedChildLinksLogged_.insert(family);
        }
        if (xref->firstParentFamily.empty())
          xref->firstParentFamily = family;
        else
          xref->parentFamilies.push_back(family);
        break;
      }
      case TagFAMS: xref->ownFamilies.push_back(TrimGedcomPointer(line.value)); break;
      case TagASSO:
        // The two lists run in parallel: an empty relation is added with each associate, so that
        // equal indexes belong together even when no RELA line follows.
        xref->associations.push_back(TrimGedcomPointer(line.value));
        xref->associationRelations.emplace_back();
        break;
      case TagRELA:
        // RELA fills the entry that the latest ASSO line added; outside an ASSO line there is no
        // entry it could belong to.
        if (parent == TagASSO && !xref->associationRelations.empty())
          xref->associationRelations.back() = AnsiString(line.value);
        else
          LogCurrentLine(1, TLogText(LogRelaOutsideAsso, {person->GetListName()}), person, false);
        break;
      case TagOBJE: {
        AnsiString medium = ReadMedia();
        if (!medium.empty()) xref->media.push_back(medium);
        break;
      }
      case TagAUDIO:
      case TagDOC:
      case TagPHOTO: {
        // The object has no identifier in the file, so one is made from a counter that outlives
        // this record. The load record then refers to it as it does to other media.
        AnsiString identifier = "PHOTO" + std::to_string(inlineObjectCounter++);
        AnsiString value(line.value);
        // What stands before the first blank is dropped. Of the rest, the last four characters are
        // taken as dot and extension: "foto.jpg" gives the file name "foto" and the format "JPG".
        std::size_t blank = value.find(' ');
        AnsiString part = blank == AnsiString::npos ? value : value.substr(blank + 1);
        TMultimedia* medium = NewMultimedia(identifier);
        // Values shorter than the extension are kept whole.
        medium->fileName = part.size() > 4 ? part.substr(0, part.size() - 4) : part;
        medium->format = UpperCaseText(part.size() > 3 ? part.substr(part.size() - 3) : part);
        lastPhoto = medium;
        xref->media.push_back(identifier);
        break;
      }
      case TagX_TITRE:
        // The title belongs to the latest inline object; without one before it, the line has no
        // effect.
        if (lastPhoto) lastPhoto->title = AnsiString(line.value);
        break;
      case TagADDR:
        // An ADDR line directly below EMAI holds an e-mail address. Another ADDR line starts a new
        // residence of its own, even if the person already has one.
        if (line.level == head + 2 && parent == TagEMAI) {
          NeedFirstResidence(*person).NeedAddress().email = AnsiString(line.value);
        } else {
          TEvent* residence = AddEventWithXref(*person, GEDCOMfileIndividualKindResidence);
          residence->SetAddress(ReadAddress());
        }
        break;
      // The values are appended in file order; the digit in the tag plays no part.
      case TagADR1:
      case TagADR2:
      case TagADR3:
      case TagADR4:
      case TagEMAI: NeedFirstResidence(*person).NeedAddress().lines.emplace_back(line.value); break;
      case TagEMA:
      case TagEMAIL:
      case TagX_EMAIL: SetFirstAddressValue(NeedFirstResidence(*person).NeedAddress().email, person); break;
      case TagFAX: SetFirstAddressValue(NeedFirstResidence(*person).NeedAddress().fax, person); break;
      case TagPHON: NeedFirstResidence(*person).NeedAddress().phones.emplace_back(line.value); break;
      case TagPLAC: {
        TEvent& residence = NeedFirstResidence(*person);
        AnsiString value = TrimText(line.value);
        // A value beginning with "@P" is a pointer to a place record and is kept in the load
        // record as an identifier. Other text is the place itself and is stored untrimmed.
        if (StartsWith(value, "@P"))
          residence.Xref()->place = StripGedcomPointer(value);
        else
          residence.place = AnsiString(line.value);
        break;
      }
      case TagAGE: {
        AnsiString value(line.value);
        std::size_t years = value.find("Jahre");
        std::size_t months = value.find("Mon.");
        // Tested before the death event is looked up, so that an age in another form does not give
        // the person a death.
        if (years == AnsiString::npos && months == AnsiString::npos) {
          LogCurrentLine(2, LogUnknownInIndividual, person, true);
          break;
        }
        TEvent* death = FirstEventOfKind(person->events, EventDeath);
        if (!death) death = AddEventWithXref(*person, EventDeath);
        death->SetAge(std::make_unique<TAge>());
        TAge& age = *death->Age();
        // "72Jahre+3Mon." has "Jahre" at position 2, so "72" gives the years. The rest after those
        // five letters is "+3Mon."; after the plus sign, the text before "Mo" is "3", the months.
        // "5Mon." has no years and gives five months.
        if (years != AnsiString::npos) {
          age.years = IntegerOr(AnsiView(value).substr(0, years), 0);
          AnsiString rest = value.substr(years + 5);
          std::size_t plus = rest.find('+');
          if (plus != AnsiString::npos) rest = rest.substr(plus + 1);
          std::size_t mo = rest.find("Mo");
          age.months = IntegerOr(AnsiView(rest).substr(0, mo), 0);
        } else {
          age.months = IntegerOr(AnsiView(value).substr(0, months), 0);
        }
        break;
      }
      case TagCAUS: {
        TEvent* death = FirstEventOfKind(person->events, EventDeath);
        // Goes straight to a death event that is already there. Otherwise the cause waits, and a
        // later waiting CAUS line replaces an earlier one.
        if (death) {
          death->SetCause(line.value);
        } else {
          pendingCause = AnsiString(line.value);
          causePending = true;
        }
        break;
      }
      case TagX_CWITN:
      case TagX_GODF: {
        // Godparents are stored as witnesses of the christening, which is made and logged if no
        // such event has been read yet.
        TEvent* christening = person->events.FindByType(EventChristening);
        if (!christening) {
          LogCurrentLine(2, LogImplicitChr, person, false);
          christening = AddEventWithXref(*person, EventChristening);
        }
        if (!christening->Xref()) christening->CreateXref();
        christening->Xref()->AddWitness(TrimGedcomPointer(line.value), "GODPARENT");
        break;
      }
      case TagNOTE:
      case TagCOMM:
      case TagX_COMM:
      case TagCONT:
      case TagMEDI: {
        AnsiString value(line.value);
        // A note line that begins with a tab can carry a name: a tab and "1  NAME marr. /Schulz/"
        // add the married name "/Schulz/". The extra character skipped is the blank after the
        // marker.
        if (value.size() >= 2 && value[0] == '\t') {
          AnsiView rest = AnsiView(value).substr(1);
          static const std::pair<const char*, int> markers[] = {
              {"1  NAME VARIATION", NameVariation}, {"1  NAME marr.", NameMarried}, {"1  NAME a.k.a.", NameAlias}};
          bool matched = false;
          for (const auto& [marker, kind] : markers) {
            AnsiView prefix(marker);
            if (StartsWith(rest, prefix)) {
              person->AddMoreName(kind, rest.size() > prefix.size() ? rest.substr(prefix.size() + 1) : AnsiView());
              matched = true;
              break;
            }
          }
          // The break in the loop leaves just the search for markers; this one ends the case, so
          // the line does not become a note as well.
          if (matched) break;
        }
        AnsiString trimmed = TrimText(value);
        // In this dialect the note gives the birth name. As with SURB, the current surname is
        // saved as a married name before the new one is set; 13 is the length of "Geburtsname: ".
        if (dialect.birthNameNotes && StartsWith(trimmed, "Geburtsname: ")) {
          person->AddMoreName(NameMarried, Slashed(person->LastName()));
          person->SetLastName(TrimText(AnsiView(trimmed).substr(13)));
          break;
        }
        TNote* note = ReadNote(person, &xref->notes);
        // The note is passed by reference and may come back null, when its whole text was turned
        // into data.
        if (note && dialect.genMaster30) ApplyNoteMarkers(*person, note);
        break;
      }
      case TagRIN: person->SetRIN(TrimText(line.value)); break;
      case TagCHAN: ReadChangeInto(*person, false); break;
      case TagCREA: ReadChangeInto(*person, true); break;
      case TagX_CREAT: person->SetCreated(GedcomDateToDateTime(TrimText(line.value))); break;
      case TagX_MODIF: person->SetChanged(GedcomDateToDateTime(TrimText(line.value))); break;
      case TagX_UID: person->AddGUIDText(TrimText(line.value)); break;
      case TagX_TODO: ReadTask(person); break;
      case TagX_WITNC:
      case TagX_WITNM:
      case TagX_WITNR: break;
      case TagAFN:
      case TagRFN:
      case TagREFN: ReadRefNumber(*person, LogUnknownInIndividual); break;
      default: {
        // The creation date may stand on a DATE line below TagX_CREAT instead of on that line
        // itself.
        if (code == TagDATE && parent == TagX_CREAT) {
          person->SetCreated(GedcomDateToDateTime(TrimText(line.value)));
          break;
        }
        if (IsEventTagCode(code)) {
          std::unique_ptr<TEvent> event = ReadEvent(*person, false);
          // Made a christening here so that the godparent lines, which look for that kind, find
          // this event.
          if (event->kind == EventBaptism && dialect.genDaWin) event->kind = EventChristening;
          addEvent(std::move(event));
          break;
        }
        AnsiString tag(line.tag);
        auto schema = schemaIndividualTags.find(UpperCaseText(tag));
        if (schema != schemaIndividualTags.end()) {
          AnsiString label = schema->second;
          std::unique_ptr<TEvent> event = ReadEvent(*person, false);
          event->kind = EventOther;
          event->description = label;
          addEvent(std::move(event));
        } else if (tag == "_MILI") {
          addEvent(ReadEvent(*person, false));
        } else if (tag == "_LEBENSORT" || tag == "_BUERGERORT") {
          // Made without a load record; NeedFirstResidence adds one if a later address line needs
          // it.
          TEvent* residence = person->events.AddNew(GEDCOMfileIndividualKindResidence);
          residence->description = tag == "_LEBENSORT" ? "Lebensort" : "B\xFCrgerort";
          residence->place = AnsiString(line.value);
          residence->sequenceNumber = person->events.Count();
        } else if (tag == "_DIVERSES") {
          ReadTitleBlock(*person);
        } else if (tag == "_TITL2" || tag == "_TITL3") {
          // Copied before ReadEvent, which goes on to read the block of this line, and then set as
          // the description of the title.
          AnsiString value(line.value);
          std::unique_ptr<TEvent> event = ReadEvent(*person, false);
          event->kind = KindTitle;
          event->description = value;
          addEvent(std::move(event));
        } else {
          LogCurrentLine(2, LogUnknownInIndividual, person, true);
        }
        break;
      }
    }
  }
  (void)levelOneCode;

  // Done after the last line, because the death event may follow the CAUS line. If the record has
  // none, the cause itself is taken as a sign of death, and the log says that the event was added.
  if (causePending) {
    TEvent* death = FirstEventOfKind(person->events, EventDeath);
    if (!death) {
      LogCurrentLine(2, LogImplicitDeat, person, false);
      death = AddEventWithXref(*person, EventDeath);
    }
    death->SetCause(pendingCause);
  }
}

// Turns the TITL lines directly below the current line into title events. A NOTE line goes to the
// title before it; a note ahead of the first title has no event to go to and is passed over.
void TGedcomReadSession::ReadTitleBlock(TIndividual& person) {
  const int head = Line().level;
  TEvent* lastTitle = nullptr;
  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    if (line.level != head + 1) continue;
    if (line.tag == "TITL") {
      lastTitle = AddEventWithXref(person, KindTitle);
      lastTitle->description = AnsiString(line.value);
    } else if (line.tag == "NOTE" && !line.value.empty() && lastTitle) {
      // The load record is there, since AddEventWithXref made it together with the event.
      ReadNote(lastTitle, &lastTitle->Xref()->notes);
    }
  }
}

// Turns the German phrases that this dialect writes into notes back into names, events and
// sources. Phrases become marker lines, marker lines become data and are emptied, and what is left
// stays as the note. If nothing is left, the note is deleted and the caller's pointer set to null.
void TGedcomReadSession::ApplyNoteMarkers(TIndividual& person, TNote*& note) {
  AnsiString text;
  for (std::size_t i = 0; i < note->text.size(); ++i) {
    if (i) text += "\r\n";
    text += note->text[i];
  }
  // Each marker starts a new line and is "%" followed by exactly six characters, because the loop
  // below cuts the line at fixed positions. A new entry has to keep that length.
  static const std::pair<const char*, const char*> phrases[] = {
      {" Geburtsname: ", "\r\n%MAIDEN"},
      {" Registriernummer Geburtsurkunde: ", "\r\n%BIRT-R"},
      {" Registriernummer Taufurkunde: ", "\r\n%CHR--R"},
      {" Grabnr.: ", "\r\n%DEAT-G"},
      {" Todesursache: ", "\r\n%DEAT-C"},
      {" Registriernummer Sterbeurkunde: ", "\r\n%DEAT-R"},
      {" Kommunion: ", "\r\n%KOMM--"},
      {" Registriernummer Kommunion: ", "\r\n%KOMM-R"},
  };
  for (const auto& [phrase, marker] : phrases) ReplaceFirst(text, phrase, marker);
  std::vector<AnsiString> lines = SplitAtLineBreaks(text);
  RemoveBlankLines(lines);

  auto eventOfKind = [&](int kind) {
    TEvent* event = person.events.FindByType(kind);
    return event ? event : person.events.AddNew(kind);
  };
  auto personLine = [&](const TEvent& event) {
    return person.FirstNames() + " " + person.LastName() + " " + FormatDisplayDate(event.date);
  };
  // Makes a new source for the marker and hangs it on the event through a citation. The repository
  // may be null when the text names none.
  auto cite = [&](TEvent& event, AnsiView abbreviation, AnsiView textLine, TRepository* repository) {
    TSource* source = NewSource();
    SetSourceAbbreviation(*source, abbreviation);
    source->text.emplace_back(textLine);
    source->repository = repository;
    auto citation = std::make_unique<TSourceCit>();
    citation->SetSource(source);
    event.AddCitation(std::move(citation));
  };
  auto communion = [&] {
    // Communion has no kind of its own here: it is a general event, found and made by its
    // description.
    TEvent* event = person.events.FindCustom("Kommunion");
    if (!event) {
      event = person.events.AddNew(EventOther);
      event->description = "Kommunion";
    }
    return event;
  };

  for (AnsiString& line : lines) {
    if (line.empty() || line[0] != '%') continue;
    AnsiString marker = line.substr(1, 6);
    AnsiString value = line.size() > 7 ? TrimText(AnsiView(line).substr(7)) : AnsiString();
    AnsiString placePart;
    // The six characters "  in  " part the value from a place. " Grabnr.: 12  in  Friedhof"
    // becomes "%DEAT-G12  in  Friedhof", which gives the marker DEAT-G, the value "12" and the
    // place "Friedhof".
    std::size_t in = value.find("  in  ");
    if (in != AnsiString::npos) {
      placePart = TrimText(AnsiView(value).substr(in + 6));
      value = TrimText(AnsiView(value).substr(0, in));
    }
    TRepository* repository = nullptr;
    if (!placePart.empty() && (marker == "BIRT-R" || marker == "CHR--R" || marker == "DEAT-R" ||
                               marker == "DEAT-G" || marker == "KOMM-R")) {
      // For certificates and graves the place names a repository. One with exactly the same name
      // is used again, so that several persons can share it; otherwise a new one is made.
      for (TRepository* candidate : tree.repositories)
        if (candidate->name == placePart) {
          repository = candidate;
          break;
        }
      if (!repository) {
        repository = NewRepository();
        repository->name = placePart;
        repository->CreateXref("@zz@");
      }
    }
    if (marker == "MAIDEN") {
      // The married name is taken from the surname before the maiden name replaces it.
      person.AddMoreName(NameMarried, Slashed(person.LastName()));
      person.SetLastName(value);
    } else if (marker == "BIRT-R") {
      TEvent* event = eventOfKind(EventBirth);
      cite(*event, "Geburtsurkunde " + personLine(*event), "Registriernummer " + value, repository);
    } else if (marker == "CHR--R") {
      TEvent* event = eventOfKind(EventChristening);
      cite(*event, "Taufurkunde " + personLine(*event), "Registriernummer " + value, repository);
    } else if (marker == "DEAT-R") {
      TEvent* event = eventOfKind(EventDeath);
      cite(*event, "Sterbeurkunde " + personLine(*event), "Registriernummer " + value, repository);
    } else if (marker == "DEAT-G") {
      TEvent* event = eventOfKind(EventDeath);
      cite(*event, "Grab " + personLine(*event), value, repository);
    } else if (marker == "DEAT-C") {
      eventOfKind(EventDeath)->SetCause(value);
    } else if (marker == "KOMM--") {
      TEvent* event = communion();
      // Here the text after "  in  " is the place of the event and not a repository.
      event->place = placePart;
      ParseDateInput(event->date, value);
    } else if (marker == "KOMM-R") {
      TEvent* event = communion();
      cite(*event, "Registriernummer Kommunion " + personLine(*event), "Registriernummer " + value, nullptr);
    } else {
      // A line with "%" but no known marker skips the clearing below and so stays in the note.
      continue;
    }
    // The line is now held as data; emptied here, it is dropped by RemoveBlankLines after the
    // loop, without disturbing the iteration.
    line.clear();
  }
  RemoveBlankLines(lines);
  note->text = std::move(lines);
  if (note->text.empty()) {
    // The person lets go of the note before the tree deletes it, so no pointer to a deleted note
    // stays behind in the person's list.
    person.RemoveNote(note);
    tree.DeleteNote(note);
    note = nullptr;
  }
}

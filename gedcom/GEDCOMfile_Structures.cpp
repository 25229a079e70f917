// The readers of the structures inside many records: notes (also as records), source
// citations, media links and media records, addresses, and change dates.
#include "gedcom/GEDCOMfile_Internal.h"

#include "model/TextRoutines.h"

#include <algorithm>

namespace {

// Reads the structures that many records share: notes, citations, media, addresses and change
// dates. Each reader starts with its head line current and takes the lines below it. Most loop
// with NextInBlock, while the note reader steps through the input itself and puts back the line
// that ends the note. The readers call one another, as a note can hold a change date or a
// citation, and a citation can hold notes and media. What they cannot place goes to the import
// log, often with the block below it skipped.
AnsiString JoinLines(const std::vector<AnsiString>& lines) {
  AnsiString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

bool IsBlank(const AnsiString& line) {
  // Control characters count as blank, as does an empty line. The conversion to a byte keeps
  // characters above 127 from comparing as negative.
  for (char c : line)
    if (AnsiByte(c) > ' ') return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Notes

TNote* TGedcomReadSession::ReadNote(TRecordWithNotes* owner, TIdentifierList* noteIds) {
  // Returns the note, or null for a link and for a note without any text. In each case the lines
  // that belong to it have been read.
  const int head = Line().level;
  std::uint8_t headCode = Line().code;
  // A tag that merely begins with NOTE, with text run into it, still opens a note.
  if (headCode == TagNone && StartsWith(Line().tag, "NOTE")) headCode = TagNOTE;

  TNote* note = nullptr;
  if (head == 0 && (headCode == TagCOMM || headCode == TagX_COMM || headCode == TagLABL || headCode == TagNOTE)) {
    note = NewNote(StripGedcomPointer(Line().value));
    // At level 0 the value is the note's identifier and not its text. The empty line gives a first
    // CONC line something to join and is trimmed at the end if it stays blank.
    note->text.emplace_back();
    // Text run into the tag starts at its sixth character: "NOTE:abc" gives "abc".
    if (Line().tag.size() > 5) note->text.emplace_back(Line().tag.substr(5));
  } else {
    AnsiString trimmed = TrimText(Line().value);
    if (!trimmed.empty() && trimmed.front() == '@') {
      // A link makes no note here, so the loop below reads past its lines without storing them.
      if (noteIds)
        noteIds->push_back(TrimText(StripGedcomPointer(trimmed)));
      else
        LogCurrentLine(1, LogNoteLinkDropped, nullptr, false);
    } else {
      note = NewNote();
      if (owner) owner->AddNote(note);
      note->text.emplace_back(Line().value);
    }
  }

  for (;;) {
    // Next and not NextInBlock, because a CONT line on the head's own level still continues the
    // note.
    input_->Next();
    const TGedcomLine& line = Line();
    std::uint8_t code = line.code;
    AnsiView value = line.value;
    // "1 @N1@ CONT text": a continuation that an exporter gave the note's identifier.
    if (code == TagNone && line.tag.size() > 2 && line.tag.front() == '@' && line.tag.back() == '@' &&
        (value.starts_with("CONT") || value.starts_with("CONC")) && (value.size() == 4 || value[4] == ' ')) {
      LogNotice(1, LogIdentifierBeforeCont);
      code = value[3] == 'T' ? TagCONT : TagCONC;
      // "CONT text" leaves "text". A bare "CONT" has four characters, so the bound keeps the cut
      // inside the value.
      value.remove_prefix(std::min<std::size_t>(5, value.size()));
    }
    // Changed before the level test below, so in this dialect a NOTE line on the head's level
    // continues the note instead of ending it.
    if (dialect.familiendatei && (code == TagNOTE || (code == TagMEDI && headCode == TagMEDI))) code = TagCONT;
    if (dialect.genMaster30 && code == TagCONT) code = TagCONC;
    bool deeper = line.level > head;
    if (!deeper && code != TagCONT) {
      // The line belongs to the caller, whose next read gets it again.
      input_->Unread();
      break;
    }
    bool handled = deeper || (line.level == head && note);
    if (!handled || !note) continue;
    switch (code) {
      case TagCONC:
        if (note->text.empty()) note->text.emplace_back();
        note->text.back() += value;
        break;
      case TagCONT:
      case TagNOTE: note->text.emplace_back(value); break;
      // The title becomes the first line of the text, even when other lines were read before it.
      case TagTITL: note->text.emplace(note->text.begin(), line.value); break;
      case TagRIN: note->SetRIN(TrimText(line.value)); break;
      case TagCHAN: ReadChangeInto(*note, false); break;
      case TagCREA: ReadChangeInto(*note, true); break;
      case TagSOUR:
        // A note holds no citations, so the citation goes to the owner if that can take one. The
        // message skips nothing, as ReadCitation still has to read the block. Without a fitting
        // owner, or with none, the block is logged and skipped.
        if (auto* holder = dynamic_cast<TRecordWithMMandNotesAndSources*>(owner)) {
          LogCurrentLine(1, LogSourceNoteMoved, nullptr, false);
          holder->AddCitation(ReadCitation());
        } else {
          LogCurrentLine(1, LogUnknownInNote, owner, true);
        }
        break;
      default:
        // A line without a level is taken as text of the note that lost its CONT.
        if (line.level == NoGedcomLevel)
          note->text.emplace_back(line.value);
        else if (line.tag != "COLR")
          LogCurrentLine(1, LogUnknownInNote, owner, true);
        break;
    }
  }
  if (!note) return nullptr;

  std::vector<AnsiString>& lines = note->text;
  // Blank lines are removed at both ends; those between lines of text stay.
  std::size_t first = 0;
  while (first < lines.size() && IsBlank(lines[first])) ++first;
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
  while (!lines.empty() && IsBlank(lines.back())) lines.pop_back();
  // A leading "~" marks the note as restricted and is no part of its text.
  if (!lines.empty() && !lines.front().empty() && lines.front().front() == '~') {
    note->restriction = 1;
    lines.front().erase(0, 1);
  }
  if (lines.empty()) {
    // The note was attached before its text was known, so the owner has to let go of it before the
    // tree deletes it.
    if (owner) owner->RemoveNote(note);
    tree.DeleteNote(note);
    return nullptr;
  }
  return note;
}

// ---------------------------------------------------------------------------------------
// Citations

namespace {
// Expects upper case. Known roles count from 1, so "WIFE" gives 3; anything else gives RoleText,
// and the caller then keeps the words.
int CitationRoleCode(const AnsiString& upper) {
  static const char* const roles[] = {"CHIL", "HUSB", "WIFE", "MOTH", "FATH", "SPOU"};
  for (int i = 0; i < 6; ++i)
    if (upper == roles[i]) return i + 1;
  return RoleText;
}
}  // namespace

// Reads a citation that either links to a source record or carries the source's title on its own
// line. In the second case inlineSource is set, and notes, media and title pieces below go to that
// source instead of the citation. Without a value there is no source, and the citation keeps the
// details itself.
std::unique_ptr<TSourceCit> TGedcomReadSession::ReadCitation() {
  auto citation = std::make_unique<TSourceCit>();
  TSourceCitXREF* xref = citation->CreateXref();
  const int head = Line().level;
  TSource* inlineSource = nullptr;
  const AnsiString headValue(Line().value);
  AnsiString value = TrimText(headValue);
  bool titleJoined = false;
  if (!value.empty() && value.front() == '@') {
    xref->source = StripGedcomPointer(value);
  } else if (!value.empty()) {
    // Titles of more than nine characters are looked up, so that repeated citations share one
    // source. Shorter ones get a new source each time.
    if (value.size() > 9) inlineSource = FindSourceByAbbreviation(value);
    if (!inlineSource) {
      inlineSource = NewSource();
      inlineSource->CreateXref("INLINESOURCE" + std::to_string(inlineSourceCounter));
      inlineSource->title.push_back(value);
      SetSourceAbbreviation(*inlineSource, value);
    }
    // A source that was found may have no xref yet, and the notes and media below are stored
    // through it.
    if (!inlineSource->Xref()) inlineSource->CreateXref("");
    citation->SetSource(inlineSource);
    ++inlineSourceCounter;
  }

  TLevelCodes codes;
  codes.Set(head, TagSOUR);
  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    const std::uint8_t code = line.code;
    const std::uint8_t parent = codes.Parent(line.level);
    codes.Set(line.level, code);
    switch (code) {
      // AGE ends the citation: it is put back so that the caller reads it as its own line.
      case TagAGE: input_->Unread(); return citation;
      case TagPAGE: citation->page = AnsiString(line.value); break;
      case TagX_ZUS:
        citation->page += ' ';
        citation->page += line.value;
        break;
      case TagQUAY: citation->quality = IntegerOr(line.value, NoQuality); break;
      case TagDATE:
        // Reading comes before checking, and both report against this same DATE line.
        ReadDateValue(citation->recordedDate, line.value);
        CheckReadDate(citation->recordedDate);
        break;
      case TagEVEN: citation->recordedEvent = static_cast<std::uint8_t>(EventTypeOfTag(TrimText(line.value))); break;
      case TagROLE: {
        AnsiString role = TrimText(line.value);
        citation->roleCode = static_cast<std::uint8_t>(CitationRoleCode(UpperCaseText(role)));
        if (citation->roleCode == RoleText) {
          // "(Godfather)" is stored as "Godfather". A known role is kept by its code and has no
          // text.
          if (role.size() >= 2 && role.front() == '(' && role.back() == ')') role = TrimText(AnsiView(role).substr(1, role.size() - 2));
          citation->roleText = role;
        } else {
          citation->roleText.clear();
        }
        break;
      }
      case TagTEXT:
      case TagX_ORI:
      case TagCONT: citation->text.emplace_back(line.value); break;
      case TagCONC:
        // A CONC line continues the quoted text below TEXT, or the title when it stands directly
        // below the head of an inline source. Anywhere else it has nothing to join and is skipped.
        if (parent == TagTEXT || parent == TagX_ORI) {
          if (citation->text.empty()) citation->text.emplace_back();
          citation->text.back() += line.value;
        } else if (line.level == head + 1 && inlineSource) {
          if (inlineSource->title.empty()) inlineSource->title.emplace_back();
          // CONC joins the lines exactly: the blanks that end the first line stay.
          if (!titleJoined && inlineSource->title.size() == 1 && inlineSource->title.back() == value)
            inlineSource->title.back() = headValue.substr(std::min(headValue.find_first_not_of(' '), headValue.size()));
          // Done once: "Church book " was stored trimmed and gets its last blank back, so that
          // "Berlin" joins as "Church book Berlin". Repeating it later could undo pieces already
          // joined.
          titleJoined = true;
          inlineSource->title.back() += line.value;
          // The abbreviation was made from the first piece of the title and has to follow its
          // growth.
          SetSourceAbbreviation(*inlineSource, JoinLines(inlineSource->title));
        } else {
          SkipGEDCOMBlock(citation.get(), nullptr);
        }
        break;
      case TagSTAT:
        if (inlineSource)
          SetSourceAbbreviation(*inlineSource, inlineSource->abbreviation + " (" + TrimText(line.value) + ")");
        else
          LogCurrentLine(2, LogUnknownInCitationDash, citation.get(), true);
        break;
      case TagNOTE:
        if (inlineSource) {
          // In this dialect the note holds the real title as long as the source has nothing but
          // its abbreviation; later notes are read as notes.
          if (dialect.proSAhn && inlineSource->title.size() == 1 && inlineSource->title[0] == inlineSource->abbreviation)
            inlineSource->title[0] = AnsiString(line.value);
          else
            ReadNote(inlineSource, &inlineSource->Xref()->notes);
        } else {
          ReadNote(citation.get(), &xref->notes);
        }
        break;
      case TagOBJE: {
        AnsiString medium = ReadMedia();
        if (medium.empty()) break;
        if (inlineSource)
          inlineSource->Xref()->media.push_back(medium);
        else
          xref->media.push_back(medium);
        break;
      }
      case TagCHAN: ReadChangeInto(*citation, false); break;
      case TagCREA: ReadChangeInto(*citation, true); break;
      // DATA just groups lines; the DATE and TEXT below it come through this same loop.
      case TagDATA: break;
      default:
        if (inlineSource)
          LogCurrentLine(2, LogUnknownInInlineSource, inlineSource, true);
        else
          LogCurrentLine(2, LogUnknownInCitation, citation.get(), true);
        break;
    }
  }
  return citation;
}

// ---------------------------------------------------------------------------------------
// Media

AnsiString TGedcomReadSession::ReadMedia() {
  const int head = Line().level;
  TMultimedia* medium = nullptr;
  AnsiString identifier;
  AnsiString value = TrimText(Line().value);
  // A record at level 0 brings its identifier, a value with "@" is a link to one, and anything
  // else is a medium described in place, which gets a numbered identifier. A link creates no
  // medium.
  if (head == 0 && Line().code == TagOBJE) {
    identifier = StripGedcomPointer(Line().value);
    medium = NewMultimedia(identifier);
  } else if (!value.empty() && value.front() == '@') {
    identifier = StripGedcomPointer(value);
  } else {
    identifier = "INLINEOBJECT" + std::to_string(inlineObjectCounter++);
    medium = NewMultimedia(identifier);
  }
  bool fileRead = false;
  while (NextInBlock(head)) {
    if (!medium) continue;  // below a link there is no medium to take the lines
    const TGedcomLine& line = Line();
    switch (line.code) {
      case TagNOTE:
      case TagREFN:
      case TagRIN: LogCurrentLineAsOwnNote(1, LogMediumLineNotKept); break;
      case TagCHAN: medium->changed = ReadChange(); break;
      case TagCREA: medium->created = ReadChange(); break;
      case TagFILE:
        // A medium is one file: a further FILE line and the lines below it are logged.
        if (fileRead) {
          LogCurrentLine(1, LogFurtherFile, nullptr, true);
          break;
        }
        medium->fileName = AnsiString(line.value);
        fileRead = true;
        break;
      case TagFORM: medium->format = UpperCaseText(TrimText(line.value)); break;
      case TagTITL: medium->title = AnsiString(line.value); break;
      default:
        if (line.code == TagX_TYPE && line.value == "PHOTO") break;
        LogCurrentLine(2, LogUnknownInMedium, nullptr, true);
        break;
    }
  }
  // Comes after the loop because FORM may follow FILE; a format given in the file takes precedence
  // over the ending of the file name.
  if (medium && medium->format.empty()) medium->format = MediumFormatFromFileName(medium->fileName);
  return identifier;
}

// ---------------------------------------------------------------------------------------
// Addresses and change dates

std::unique_ptr<TAddress> TGedcomReadSession::ReadAddress() {
  auto address = std::make_unique<TAddress>();
  const int head = Line().level;
  bool first = true;
  while (first || NextInBlock(head)) {
    // The first pass handles the head line itself, as the value of ADDR is the first line of the
    // address.
    first = false;
    const TGedcomLine& line = Line();
    switch (line.code) {
      case TagADDR:
      case TagADR1:
      case TagADR2:
      case TagADR3:
      case TagCITY:
      case TagCONT:
      case TagCTRY:
      case TagGIVN:
      case TagPLAC:
      case TagX_PLZ:
      case TagPOST:
      case TagSTAE:
      case TagX_STR:
      case TagSURN: {
        // An address line continued by CONT lines ("2 ADR1 ..." / "3 CONT ...") is as many
        // lines of the address, as a save writes them.
        const AnsiView value = line.value;
        // "A\r\nB" gives the lines "A" and "B"; a value without a break gives one line, even when
        // it is empty.
        for (std::size_t from = 0;;) {
          const std::size_t end = value.find("\r\n", from);
          address->lines.push_back(TrimText(value.substr(from, end == AnsiView::npos ? AnsiView::npos : end - from)));
          if (end == AnsiView::npos) break;
          from = end + 2;
        }
        break;
      }
      case TagCONC:
        // A piece of the line before (the writer never splits next to a blank).
        if (address->lines.empty()) address->lines.emplace_back();
        address->lines.back() += TrimText(line.value);
        break;
      case TagPHON: address->phones.push_back(TrimText(line.value)); break;
      case TagWWW:
        // The first web address is kept, the same one again is ignored, and a different one is
        // logged.
        if (address->web.empty())
          address->web = AnsiString(line.value);
        else if (address->web != line.value)
          LogCurrentLine(1, LogFurtherAddressValue, nullptr, true);
        break;
      default: LogCurrentLine(2, LogUnknownInAddress, nullptr, true); break;
    }
  }
  // "1 ADDR" without a value before its parts ("2 ADR1 ...", "2 CITY ...") is no empty first
  // line of the address: its lines begin with the first part.
  if (address->lines.size() > 1 && address->lines.front().empty()) address->lines.erase(address->lines.begin());
  return address;
}

double TGedcomReadSession::ReadChange() {
  const int head = Line().level;
  // Date and time are added up, so their order does not matter. A block without either gives 0.
  double stamp = 0;
  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    if (line.code == TagDATE)
      stamp += GedcomDateToDateTime(TrimText(line.value));
    else if (line.code == TagTIME)
      stamp += GedcomTimeToDateTime(TrimText(line.value));
    else
      LogCurrentLine(1, LogUnknownInChange, nullptr, true);
  }
  return stamp;
}

void TGedcomReadSession::ReadChangeInto(TRecord& record, bool creation) {
  // The block is read before the choice, so its lines are used up for both kinds of stamp.
  double stamp = ReadChange();
  if (creation)
    record.SetCreated(stamp);
  else
    record.SetChanged(stamp);
}

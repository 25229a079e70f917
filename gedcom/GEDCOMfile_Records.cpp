// The readers of source, repository, place and task records.
#include "gedcom/GEDCOMfile_Internal.h"

#include "model/Language.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

namespace {

// The words of GEDCOM's QUAY 0 (unreliable) to 3 (direct and primary evidence).
constexpr int SourceQualityTexts = 30700;

void AppendToLast(std::vector<AnsiString>& lines, AnsiView text) {
  // A CONC line may come before any text line; the empty line gives it something to join, as
  // back() needs an element.
  if (lines.empty()) lines.emplace_back();
  lines.back() += text;
}

TAddress& GEDCOMfileRecordsNeedAddress(std::unique_ptr<TAddress>& address) {
  // Creates the address on first use, so that a PHON or WWW line works without an ADDR line before
  // it.
  if (!address) address = std::make_unique<TAddress>();
  return *address;
}

// A date typed in the user's short date format: its numbers in the order of the pattern's
// letters d, M and y. 0 when it is no valid date.
double ParseShortDate(AnsiView text, const ILocale& locale) {
  AnsiString pattern = locale.ShortDatePattern();
  std::vector<char> order;
  for (char c : pattern) {
    char lower = LowerCaseChar(c);
    // Each letter counts once, at its first place: "dd.MM.yyyy" gives the order d, m, y.
    if ((lower == 'd' || lower == 'm' || lower == 'y') && std::find(order.begin(), order.end(), lower) == order.end())
      order.push_back(lower);
  }
  std::vector<int> numbers;
  AnsiString digits;
  // Runs one step past the end so that a number closing the text is stored too: "5.3.24" gives 5,
  // 3 and 24.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      digits += text[i];
    } else if (!digits.empty()) {
      // More than six digits become -1 instead of being converted, as no part of a date is that
      // long.
      numbers.push_back(digits.size() > 6 ? -1 : IntegerOr(digits, -1));
      digits.clear();
    }
  }
  // Order and numbers are matched by position, so anything but three of each is no date.
  if (order.size() != 3 || numbers.size() != 3) return 0;
  int day = 0, month = 0, year = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (order[i] == 'd') day = numbers[i];
    if (order[i] == 'm') month = numbers[i];
    if (order[i] == 'y') year = numbers[i];
  }
  if (year >= 0 && year < 100) {
    int max = locale.TwoDigitYearMax();
    // Puts a short year into the century of the locale's upper limit, then steps back if it lies
    // beyond. With a limit of 2049, 24 becomes 2024, while 75 becomes 2075 and then 1975.
    year += max / 100 * 100;
    if (year > max) year -= 100;
  }
  if (!IsValidGregorianDate(year, month, day)) return 0;
  return EncodeDate(year, month, day);
}

// A number typed with the user's decimal separator; 0 when it is no number.
double ParseLocaleNumber(AnsiView text, const ILocale& locale) {
  AnsiString value = TrimText(text);
  // The number parser is given a point as separator: with a decimal comma, "12,5" is handed on as
  // "12.5".
  for (char& c : value)
    if (c == locale.DecimalSeparator()) c = '.';
  std::optional<double> number = ParseFileNumber(value);
  return number ? *number : 0.0;
}

AnsiString WithoutMarkupCharacters(AnsiView text) {
  // Used for a name set inside a link in a task's text, where these characters would be taken for
  // markup.
  AnsiString result;
  for (char c : text)
    if (c != '<' && c != '>' && c != '"') result += c;
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Sources

void TGedcomReadSession::ReadSource() {
  // Reads the source record whose head line is current. Each line is matched by its path below the
  // head, such as "DATA.EVEN.DATE", so the same tag can mean different things at different depths.
  // The head's identifier has to be taken before the loop moves on to other lines.
  AnsiString identifier = TrimGedcomPointer(Line().value);
  TSource* source = NewSource();
  TSourceXREF* xref = source->CreateXref(identifier);
  RegisterSourceIdentifier(identifier, *source);
  const int head = Line().level;
  TRecordPath paths(head);
  // The call number that a following MEDI line describes; the list in the source owns it.
  TSourceCallNumber* callNumber = nullptr;
  // Set when a REPO line without a value made a repository of its own. The notes below REPO then
  // belong to that repository and not to the source.
  bool ownRepository = false;
  int listStart = 0;  // the first recorded event of the last DATA.EVEN line

  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    // Has to run for each line, as the path of a deeper line builds on the lines above it.
    const AnsiString& path = paths.Enter(line);
    // A copy, since the nested readers called below move the input on to other lines.
    AnsiString value(line.value);
    if (path == "ABBR") {
      SetSourceAbbreviation(*source, value);
    } else if (path == "RIN") {
      source->SetRIN(TrimText(value));
    } else if (path == "TITL" || path == "TITL.CONT") {
      // TITL and CONT each begin a new line of the title, while CONC continues the last one.
      // Author, text and publication follow the same rule.
      source->title.push_back(value);
    } else if (path == "TITL.CONC") {
      AppendToLast(source->title, value);
    } else if (path == "AUTH" || path == "AUTH.CONT") {
      source->author.push_back(value);
    } else if (path == "AUTH.CONC") {
      AppendToLast(source->author, value);
    } else if (path == "TEXT" || path == "TEXT.CONT") {
      source->text.push_back(value);
    } else if (path == "TEXT.CONC") {
      AppendToLast(source->text, value);
    } else if (path == "PUBL" || path == "PUBL.CONT") {
      source->publication.push_back(value);
    } else if (path == "PUBL.CONC") {
      AppendToLast(source->publication, value);
    } else if (path == "REPO") {
      // With a value, REPO is a link and its identifier is kept; without one, the details stand
      // below it and need a new record.
      if (!TrimText(value).empty()) {
        xref->repository = TrimGedcomPointer(value);
      } else {
        source->repository = NewRepository();
        ownRepository = true;
      }
    } else if (path == "REPO.NOTE") {
      if (ownRepository && source->repository) {
        TRepository* repository = source->repository;
        TRepositoryXREF* repositoryXref = repository->Xref();
        // Created at the first note and found again for the next, so that all notes of this
        // repository share one list.
        if (!repositoryXref) repositoryXref = repository->CreateXref(FTWRepositoryIdentifier);
        ReadNote(repository, &repositoryXref->notes);
      } else {
        ReadNote(source, &xref->notes);
      }
    } else if (path == "REPO.CALN" || path == "CALN") {
      auto number = std::make_unique<TSourceCallNumber>();
      number->callNumber = value;
      callNumber = source->callNumbers.Add(std::move(number));
    } else if (path == "REPO.CALN.MEDI" || path == "CALN.MEDI") {
      // An unknown medium gives 0 and is logged without a skip; the call number itself stays.
      int type = CallNumberMediaFromTag(UpperCaseText(TrimText(value)));
      if (callNumber && type)
        callNumber->mediaType = static_cast<std::uint8_t>(type);
      else
        LogCurrentLine(1, LogUnknownCallNumberMedium, source, false);
    } else if (path == "DATA") {
    } else if (path == "DATA.AGNC" || path == "AGNC") {
      source->agency = value;
    } else if (path == "DATA.EVEN") {
      // A list of events ("BIRT, DEAT, MARR") becomes one recorded event each; the date and
      // place below the line belong to all of them.
      listStart = source->recordedEvents.Count();
      AnsiView rest = value;
      bool any = false;
      // Runs at least once, so an EVEN line without a value still gets one event of kind 0 to
      // carry its date and place. "BIRT, DEAT" gives BIRT, leaves " DEAT" and then gives DEAT; an
      // empty item after the first is passed over.
      while (!rest.empty() || !any) {
        const std::size_t comma = rest.find(',');
        AnsiString item = TrimText(rest.substr(0, comma));
        rest = comma == AnsiView::npos ? AnsiView() : rest.substr(comma + 1);
        if (item.empty() && any) continue;
        any = true;
        auto recorded = std::make_unique<TSourceEvent>();
        recorded->kind = static_cast<std::uint8_t>(EventTypeOfTag(item));
        // An unknown event keeps its entry with kind 0, so its date and place are not lost. An
        // empty item is no reason for a notice.
        if (recorded->kind == 0 && !item.empty()) {
          LogNotice(1, LogUnknownRecordedEvent);
        }
        source->recordedEvents.Add(std::move(recorded));
      }
    } else if (path == "DATA.EVEN.DATE") {
      bool phrase = false;
      // The value is parsed anew for each event of the list, and a single notice follows however
      // many there are.
      for (int i = listStart; i < source->recordedEvents.Count(); ++i)
        phrase |= !ParseGedcomDate(source->recordedEvents.GetItem(i)->period, value);
      if (phrase) LogNotice(1, LogDateAsPhrase);
    } else if (path == "DATA.EVEN.PLAC") {
      for (int i = listStart; i < source->recordedEvents.Count(); ++i) source->recordedEvents.GetItem(i)->place = value;
    } else if (path == "NOTE" || path == "DATA.NOTE") {
      ReadNote(source, &xref->notes);
    } else if (path == "OBJE") {
      AnsiString medium = ReadMedia();
      // ReadMedia gives an identifier for links and for media described in place alike, so both
      // are stored the same way.
      if (!medium.empty()) xref->media.push_back(medium);
    } else if (path == "CHAN") {
      ReadChangeInto(*source, false);
    } else if (path == "CREA") {
      ReadChangeInto(*source, true);
    } else if (path == "QUAY") {
      // GEDCOM's words for the quality, as an event's QUAY note has them.
      AnsiString quality = TrimText(value);
      // "2" takes text 30702. Anything but a single digit from 0 to 3 is kept as it was written,
      // after "QUAY: ".
      if (quality.size() == 1 && quality[0] >= '0' && quality[0] <= '3')
        source->publication.push_back(LangText(SourceQualityTexts + (quality[0] - '0')));
      else
        source->publication.push_back("QUAY: " + value);
    } else if (path == "REFN" || path == "REFN.TYPE" || path == "TYPE" || path == "MEDI") {
      // These lines have no field of their own in a source; they are kept as publication lines,
      // and those below go to title or author with a label.
      source->publication.push_back(value);
    } else if (path == "DATE") {
      source->title.push_back("Date: " + value);
    } else if (path == "PAGE") {
      source->title.push_back("Page: " + value);
    } else if (path == "FILE") {
      source->title.push_back("Filename: " + value);
    } else if (path == "FILN") {
      source->title.push_back("Filenumber: " + value);
    } else if (path == "PLAC") {
      source->title.push_back("Locality: " + value);
    } else if (path == "INTE") {
      source->author.push_back("Interviewee: " + value);
    } else if (path == "INTV") {
      source->author.push_back("Interviewer: " + value);
    } else if (path == "LOCA") {
      // A source that already has a repository, as a record or as a link, keeps it, and the
      // location becomes a line of text. Otherwise the location names a new repository.
      if (source->repository || !xref->repository.empty()) {
        source->text.push_back("Location of Source :" + value);
      } else {
        source->repository = NewRepository();
        source->repository->CreateXref("GENREPOSITORY");
        source->repository->name = value;
      }
    } else if (path == "KTIT" || path == "_KTIT") {
      // A value with "@" is not taken as an abbreviation.
      if (value.find('@') == AnsiString::npos) SetSourceAbbreviation(*source, value);
    } else if (path == "_TYPE" && value == "Database GenDaWin") {
      source->publication.push_back(value);
    } else if (path == "_LEVEL") {
      source->publication.push_back("Level " + value);
    } else {
      // Logs the path rather than the bare tag, so that the user sees where in the record the line
      // stood. The lines below it are skipped with it.
      LogImportMessage(2, LogUnknownInSource, path, value, source, true, Input().LineNumber());
    }
  }
  // Waits for the end of the record because ABBR may come after TITL. Without an ABBR the first
  // line of the title serves.
  if (source->abbreviation.empty() && !source->title.empty()) SetSourceAbbreviation(*source, source->title.front());
}

// ---------------------------------------------------------------------------------------
// Repositories

void TGedcomReadSession::ReadRepository() {
  TRepository* repository = NewRepository();
  // The identifier is on the head line, so it is read before the loop replaces that line.
  TRepositoryXREF* xref = repository->CreateXref(TrimGedcomPointer(Line().value));
  const int head = Line().level;
  TRecordPath paths(head);
  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    const AnsiString& path = paths.Enter(line);
    if (path == "NAME") {
      repository->name = AnsiString(line.value);
    } else if (path == "RIN") {
      repository->SetRIN(TrimText(line.value));
    } else if (path == "ADDR") {
      std::unique_ptr<TAddress> address = ReadAddress();
      // PHON, EMAIL, FAX or WWW may have come before ADDR and already made an address. Its phones
      // go in front of the new ones. Email and fax are carried over because ReadAddress does not
      // read them, and the old web address counts if the new block has none.
      if (repository->address) {
        address->phones.insert(address->phones.begin(), repository->address->phones.begin(),
                               repository->address->phones.end());
        address->email = repository->address->email;
        address->fax = repository->address->fax;
        if (address->web.empty()) address->web = repository->address->web;
      }
      repository->address = std::move(address);
    } else if (path == "PHON") {
      GEDCOMfileRecordsNeedAddress(repository->address).phones.emplace_back(line.value);
    } else if (path == "EMAIL" || path == "_EMAIL") {
      // The first address is kept; a different one is logged, with the repository as the owner of
      // a note made from it.
      SetFirstAddressValue(GEDCOMfileRecordsNeedAddress(repository->address).email, repository);
    } else if (path == "FAX") {
      SetFirstAddressValue(GEDCOMfileRecordsNeedAddress(repository->address).fax, repository);
    } else if (path == "WWW") {
      SetFirstAddressValue(GEDCOMfileRecordsNeedAddress(repository->address).web, repository);
    } else if (path == "NOTE") {
      ReadNote(repository, &xref->notes);
    } else if (path == "CHAN") {
      ReadChangeInto(*repository, false);
    } else if (path == "CREA") {
      ReadChangeInto(*repository, true);
    } else {
      LogImportMessage(2, LogUnknownInRepository, path, line.value, repository, true, Input().LineNumber());
    }
  }
}

// ---------------------------------------------------------------------------------------
// Places

void TGedcomReadSession::ReadPlace() {
  TLocation* place = NewLocation();
  TLocationXREF* xref = place->CreateXref(TrimGedcomPointer(Line().value));
  const int head = Line().level;
  // Lines are told apart by tag alone, whatever their depth. Notes, media, citations and change
  // dates take the lines below them in their own readers, so a TITL inside one of them does not
  // become the place's name.
  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    switch (line.code) {
      case TagNAME:
      case TagPLAC:
      case TagTITL: place->name = TrimText(line.value); break;
      case TagPOST: place->postalCode = TrimText(line.value); break;
      // A latitude outside -90 to 90 is logged and stored as -1000, the mark for no coordinate.
      case TagLATI: place->latitude = static_cast<float>(ReadCoordinate(90)); break;
      case TagLONG: place->longitude = static_cast<float>(ReadCoordinate(180)); break;
      case TagNOTE: ReadNote(place, &xref->notes); break;
      case TagOBJE: {
        AnsiString medium = ReadMedia();
        if (!medium.empty()) xref->media.push_back(medium);
        break;
      }
      case TagSOUR: place->AddCitation(ReadCitation()); break;
      case TagCHAN: ReadChangeInto(*place, false); break;
      case TagCREA: ReadChangeInto(*place, true); break;
      default: break;  // other lines of places are passed over; their sub-lines are read
    }
  }
}

// ---------------------------------------------------------------------------------------
// Tasks

void TGedcomReadSession::ReadTask(TIndividual* individual) {
  // The task stays with this method until the end, where the tree takes it over.
  std::unique_ptr<TTask> task = NewTask();
  TTaskXREF* xref = task->CreateXref();
  const int head = Line().level;
  // A task inside a person's record carries its text on its own line ("1 _TODO Find the
  // will"); a task record carries its identifier there.
  if (individual && !TrimView(Line().value).empty()) task->text.emplace_back(Line().value);
  TLevelCodes codes;
  // The head is entered as TagX_TASK whichever tag opened the block, so the parent of its direct
  // lines is known.
  codes.Set(head, TagX_TASK);
  const ILocale& locale = CurrentLocale();
  while (NextInBlock(head)) {
    const TGedcomLine& line = Line();
    const std::uint8_t code = line.code;
    const std::uint8_t parent = codes.Parent(line.level);
    codes.Set(line.level, code);
    AnsiString value(line.value);
    // A case that ends in continue has dealt with its line; one that breaks goes on to the
    // comparisons by tag name and, without a match there, to the log.
    switch (code) {
      case TagTITL: task->title = value; continue;
      case TagTEXT:
      case TagCONT: task->text.push_back(value); continue;
      case TagCONC: AppendToLast(task->text, value); continue;
      case TagNOTE: ReadNote(task.get(), &xref->notes); continue;
      case TagDATE: task->date = GedcomDateToDateTime(TrimText(value)); continue;
      case TagTIME:
        // A time counts just below a DATE that gave a date. It is added to the date, so on its own
        // it would yield a meaningless moment; such a line is logged as unknown.
        if (parent == TagDATE && task->date != 0) {
          task->date += GedcomTimeToDateTime(TrimText(value));
          continue;
        }
        break;
      case TagX_EXP: task->expenses = StrToFloatDot(value); continue;
      case TagX_PERC: task->progress = IntegerOr(value, 0); continue;
      case TagSTAT:
        // Other states are accepted without a message and leave the progress as it is.
        if (UpperCaseText(TrimText(value)) == "COMPLETED") task->progress = 100;
        continue;
      case TagX_PRIO: task->priority = IntegerOr(value, 1); continue;
      case TagX_AUTO:
        task->automatic = true;
        // The lower bound keeps a negative number from wrapping round in the unsigned field: -3
        // becomes 0 and not 4294967293.
        task->checkNumber = static_cast<std::uint32_t>(std::max(0, IntegerOr(value, 0)));
        continue;
      case TagX_REC: xref->subject = TrimGedcomPointer(value); continue;
      case TagREPO: xref->repository = TrimGedcomPointer(value); continue;
      case TagCHAN: ReadChangeInto(*task, false); continue;
      case TagCREA: ReadChangeInto(*task, true); continue;
      default: break;
    }
    AnsiView tag = line.tag;
    if (tag == "_CAT") {
      task->title = value;
    } else if (tag == "DESC") {
      task->text.push_back(value);
    } else if (tag == "DUE_DATE") {
      // Unlike DATE, this value is in the user's own short date format; an invalid one sets 0,
      // which means no date.
      task->date = ParseShortDate(TrimText(value), locale);
    } else if (tag == "EXPENSES") {
      task->expenses = ParseLocaleNumber(value, locale);
    } else if (tag == "PROGRESS") {
      task->progress = IntegerOr(value, 0);
    } else if (tag == "COMPLETE" && (value == "Yes" || value == "No")) {
      task->progress = value == "Yes" ? 100 : 0;
    } else if (tag == "PRIORITY") {
      // Five steps become three: 0 and 1 give 0, 2 gives 1, 3 and 4 give 2. Other numbers leave
      // the priority unchanged.
      int number = IntegerOr(value, 1);
      if (number == 0 || number == 1)
        task->priority = 0;
      else if (number == 2)
        task->priority = 1;
      else if (number == 3 || number == 4)
        task->priority = 2;
    } else if (tag == "PRTY") {
      int number = IntegerOr(value, 1);
      // This scale runs the other way: 1 gives 2, 5 gives 1 and 8 gives 0. Other numbers give the
      // middle value 1.
      task->priority = number == 1 ? 2 : number == 5 ? 1 : number == 8 ? 0 : 1;
    } else {
      LogCurrentLine(2, LogUnknownInTask, task.get(), true);
    }
  }
  if (individual) {
    // Links the task to its person as the last line of the text, so it is added after all lines
    // have been read.
    task->text.push_back("<A HREF=\"UID" + individual->GetFirstGUIDText() + "\">" +
                         WithoutMarkupCharacters(individual->GetFullName()) + "</A>");
  }
  // The tree owns the task from here on; neither the task nor its xref may be used through this
  // method afterwards.
  tree.AddTask(std::move(task));
}

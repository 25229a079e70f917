// Notes, media, addresses, submitters, tasks and places.
#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Internal.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace gedcom_classes;

// ---------------------------------------------------------------------------------------
// TNote

TNote::TNote(AnsiView noteIdentifier) : identifier(noteIdentifier) {}

TNote::~TNote() = default;

// Only the first line is shown; " ..." goes along as the suffix when further lines exist, so a
// reader can tell that the note is longer. An empty note has no front line to read, hence the
// early return.
AnsiString TNote::GetShortText(const TTextWidth* measure, int maxWidth) const {
  if (text.empty()) return AnsiString();
  return FitTextToWidth(text.front(), text.size() > 1 ? " ..." : "", measure, maxWidth);
}

// The lines with a comma between them and none at the ends: "a" and "b" give "a,b".
// SortNotesByText uses this as its key, so lines after the first also decide the order.
AnsiString TNote::JoinedText() const {
  AnsiString joined;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0) joined += ',';
    joined += text[i];
  }
  return joined;
}

// Each joined text is built once and kept beside its note, not rebuilt per comparison. The sort is
// stable: notes with equal texts keep their earlier order.
void SortNotesByText(TRefList<TNote>& notes) {
  const ILocale& locale = CurrentLocale();
  std::vector<std::pair<AnsiString, TNote*>> keyed;
  for (TNote* note : notes) keyed.emplace_back(note->JoinedText(), note);
  StableMergeSort(keyed, [&](const std::pair<AnsiString, TNote*>& a, const std::pair<AnsiString, TNote*>& b) {
    return locale.CompareText(a.first, b.first, false);
  });
  // The list only refers to notes, so clearing it frees none of them; the pointers wait in keyed
  // and come back in sorted order.
  notes.Clear();
  for (auto& entry : keyed) notes.Add(entry.second);
}

// ---------------------------------------------------------------------------------------
// TMultimedia

TMultimedia::TMultimedia(AnsiView mediumIdentifier) : identifier(mediumIdentifier) { MarkTreeModified(); }

// Freeing a medium changes the tree just as creating one does, whichever path frees it.
TMultimedia::~TMultimedia() { MarkTreeModified(); }

// Compares the stored format exactly with upper-case names. JPG, TIF and WMF are listed although
// MediumFormatFromFileName folds them, so a format set in another way is recognised too.
bool TMultimedia::IsPicture() const {
  static const char* const pictureFormats[] = {
      "BMP", "JPEG", "JPG", "EMF", "WMF", "TIF", "TIFF", "PIC", "PICT", "GIF", "CUT", "EPS", "FAX",
      "PCD", "RGB", "RGBA", "BW", "SGI", "TGA", "PSP", "PSD", "PBM", "PPM", "PGM", "PNG", "PCX",
  };
  for (const char* picture : pictureFormats)
    if (format == picture) return true;
  return false;
}

AnsiString MediumFormatFromFileName(AnsiView fileName) {
  std::size_t dot = fileName.find_last_of('.');
  std::size_t separator = fileName.find_last_of("/\\");
  // A dot before the last separator belongs to a folder name: "a.b/c" has no format, while
  // "a/b.png" gives "PNG". Both slash kinds count as separators.
  if (dot == AnsiView::npos || (separator != AnsiView::npos && dot < separator)) return AnsiString();
  AnsiString format = UpperCaseText(fileName.substr(dot + 1));
  // Spellings of one format share a single name, so "x.jpg" and "x.jpeg" both give "JPEG".
  if (format == "JPG") return "JPEG";
  if (format == "TIF") return "TIFF";
  if (format == "WMF") return "EMF";
  return format;
}

// ---------------------------------------------------------------------------------------
// TAddress

bool TAddress::IsEmpty() {
  // The test changes the address: empty lines and phones are erased for good, so later entries
  // move up and indexes taken before the call may no longer fit. Lines "" and "Main St" become
  // just "Main St".
  auto dropEmpty = [](std::vector<AnsiString>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const AnsiString& line) { return line.empty(); }),
               list.end());
  };
  dropEmpty(lines);
  dropEmpty(phones);
  return lines.empty() && phones.empty() && fax.empty() && email.empty() && web.empty();
}

// ---------------------------------------------------------------------------------------
// TSubmitter, TTask

TSubmitter::TSubmitter(AnsiView submitterIdentifier) : identifier(submitterIdentifier) {}

TSubmitter::~TSubmitter() = default;

TTask::TTask() = default;

TTask::~TTask() = default;

// ---------------------------------------------------------------------------------------
// TLocation

TLocation::TLocation() = default;

TLocation::~TLocation() = default;

bool TLocation::IsEmpty() const {
  // The name is not tested here: a place with a name but no coordinates, postal code or attached
  // records can still count as empty.
  return latitude == NoCoordinate && longitude == NoCoordinate && postalCode.empty() &&
         TRecordWithMMandNotesAndSources::IsEmpty();
}

TLocation* TLocations::FindByName(AnsiView name) const {
  for (TLocation* place : *this)
    if (place->name == name) return place;
  return nullptr;
}

TLocation* TLocations::FindByID(AnsiView identifier) const {
  // The identifier lives in the load record, so a place without one is passed over and cannot be
  // found this way.
  for (TLocation* place : *this)
    if (place->loadRecord && place->loadRecord->identifier == identifier) return place;
  return nullptr;
}

// The list owns the new place and stores pointers, so the result stays valid while the list grows,
// until that place is deleted. Names match exactly; a different spelling makes a second place.
TLocation* TLocations::FindOrAdd(AnsiView name) {
  if (TLocation* found = FindByName(name)) return found;
  TLocation* place = Add(std::make_unique<TLocation>());
  place->name = AnsiString(name);
  return place;
}

AnsiString FormatCoordinate(float degrees) {
  // Nothing sensible to show beyond the range of a whole number of degrees either.
  if (degrees == NoCoordinate || !std::isfinite(degrees) || std::fabs(degrees) > 1e9f) return AnsiString();
  long whole = static_cast<long>(std::trunc(degrees));
  // The part after the whole degrees, turned into minutes: 12.75 leaves 0.75, which is 45 minutes.
  float fraction = (degrees - static_cast<float>(whole)) * 60.0f;
  long minutes = static_cast<long>(std::trunc(fraction));
  long seconds = static_cast<long>(RoundHalfEven((fraction - static_cast<float>(minutes)) * 60.0f));
  // Rounding can yield 60 seconds, which must carry over. 10.99999 splits into 10 degrees, 59
  // minutes and about 59.96 seconds; that rounds to 60, so the minutes reach 60 as well and the
  // result is 11 degrees, 0 minutes, 0 seconds.
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
    if (minutes >= 60) {
      minutes -= 60;
      ++whole;
    }
  }
  return std::to_string(whole) + "\xB0 " + std::to_string(minutes) + "' " + std::to_string(seconds) + "\"";
}

namespace {

// A decimal number in the user's number format (its decimal separator, no thousands).
std::optional<double> ParseUserNumber(AnsiView text) {
  // With a comma as separator "12,5" becomes "12.5" for ParseFileNumber, and a typed "12.5" is
  // refused, not misread. With a point as separator the first branch takes it and nothing changes.
  char separator = CurrentLocale().DecimalSeparator();
  AnsiString normalized(text);
  for (char& c : normalized) {
    if (c == separator)
      c = '.';
    else if (c == '.')
      return std::nullopt;
  }
  return ParseFileNumber(normalized);
}

double RoundToFiveDecimals(double value) { return RoundHalfEven(value * 100000.0) / 100000.0; }

}  // namespace

// Reads either a plain decimal number or degrees with optional minutes and seconds; the degree
// sign decides which. Empty text or unreadable degrees give NoCoordinate, but unreadable minutes
// or seconds merely count as 0.
double ParseCoordinate(AnsiView text) {
  AnsiString trimmed = TrimText(text);
  if (trimmed.empty()) return NoCoordinate;
  std::size_t degreeSign = trimmed.find('\xB0');
  if (degreeSign == AnsiString::npos) {
    std::optional<double> value = ParseUserNumber(trimmed);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 1e9) return NoCoordinate;
    return RoundToFiveDecimals(*value);
  }
  std::optional<std::int32_t> degrees = ParseInt32(TrimText(AnsiView(trimmed).substr(0, degreeSign)));
  if (!degrees) return NoCoordinate;
  AnsiString rest = TrimText(AnsiView(trimmed).substr(degreeSign + 1));
  // Both stay 0 when no minute sign follows, so whole degrees alone are a complete coordinate.
  double minutes = 0, seconds = 0;
  std::size_t minuteSign = rest.find('\'');
  if (minuteSign != AnsiString::npos) {
    minutes = StrToIntDef(TrimText(AnsiView(rest).substr(0, minuteSign)), 0);
    AnsiString secondsText = TrimText(AnsiView(rest).substr(minuteSign + 1));
    if (!secondsText.empty()) {
      std::size_t quote = secondsText.find('"');
      // The closing quote is optional; anything after it is dropped. Seconds may have decimals in
      // the user's number format, unlike minutes.
      if (quote != AnsiString::npos) secondsText = TrimText(AnsiView(secondsText).substr(0, quote));
      std::optional<double> value = ParseUserNumber(secondsText);
      seconds = value && std::isfinite(*value) && std::fabs(*value) < 1e9 ? *value : 0;
    }
  }
  // The parts are added to the size of the degrees and the sign is applied last. For -12 degrees,
  // 30 minutes, 36 seconds that is 12 + 0.5 + 0.01 = 12.51, then -12.51; adding to -12 directly
  // would give -11.49.
  double value = std::fabs(static_cast<double>(*degrees)) + minutes / 60.0 + seconds / 3600.0;
  // The sign comes from the text, so that "-0° 30'" lies west or south.
  if (trimmed[0] == '-') value = -value;
  return RoundToFiveDecimals(value);
}

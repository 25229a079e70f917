#pragma once
// The places' logic below the windows: the place editor's coordinate fields (degrees,
// minutes, seconds and hemisphere), the Maidenhead locator, renaming a place in the events,
// and the places window's list, search and suggestions with its place commands.
#include "model/AnsiString.h"

#include <vector>

class TEvent;
class TFamTree;
class TIndividual;
class TLocation;

// Text numbers of the hemisphere letters a coordinate button shows.
constexpr int HemisphereEast = 5120;
constexpr int HemisphereWest = 5121;
constexpr int HemisphereNorth = 5122;
constexpr int HemisphereSouth = 5123;

// One coordinate as the editor holds it: degrees (-1000 for no value), minutes, seconds and
// the hemisphere factor (+1 north or east, -1 south or west).
struct TCoordinateParts {
  int degrees = -1000;
  int minutes = 0;
  int seconds = 0;
  int factor = 1;

  bool HasValue() const { return degrees != -1000; }
};

// A stored coordinate split for the fields: rounded to whole seconds, half a second added in
// the direction of the sign against cut-off digits; -1000 gives no value. A coordinate of
// exactly 0 gets the factor +1.
TCoordinateParts SplitCoordinate(double value);
struct TCoordinatesShown {
  TCoordinateParts latitude;
  TCoordinateParts longitude;
};
// Both coordinates of a place as the editor shows them.
TCoordinatesShown ShowCoordinates(double latitude, double longitude);
// The text number of the hemisphere letter for the factor.
int HemisphereText(const TCoordinateParts& parts, bool isLatitude);
// The texts of the degrees (its magnitude), minutes and seconds fields; all empty without
// value.
struct TCoordinateTexts {
  AnsiString degrees;
  AnsiString minutes;
  AnsiString seconds;
};
TCoordinateTexts CoordinateFieldTexts(const TCoordinateParts& parts);

// The degrees field left with this text while the button shows the negative hemisphere
// (S or W) or not: an empty or unreadable text is no value; a number with a fraction (or a
// degrees-minutes-seconds text) sets degrees, minutes and seconds; a whole number only the
// degrees. A negative number turns the hemisphere. "." is read as well as the user's decimal
// separator.
void DegreesFieldExit(TCoordinateParts& parts, AnsiView text, bool negativeHemisphereShown);
// The minutes or seconds field left: its number, 0 when the text is no number (not limited
// to 0..59).
int NumberFieldExit(AnsiView text);
// North or East (+1), South or West (-1) chosen from the hemisphere menu.
void ChooseHemisphere(TCoordinateParts& parts, bool negative);
// The stored coordinate: (|degrees| + minutes / 60 + seconds / 3600) x factor; -1000
// without value.
float StoredCoordinate(const TCoordinateParts& parts);

// A Maidenhead locator of 4 or 6 characters (any case) as the centre of its square; false for
// anything else, and then the outputs are not changed.
bool MaidenheadToLatLon(AnsiView locator, double& longitude, double& latitude);

// Gives every event of every individual and family whose place text is exactly the old name
// the new name. Renaming needs two names: with either empty nothing changes. Marks the tree
// when an event changed; answers the number of events changed.
int RenamePlaceInEvents(TFamTree* tree, AnsiView oldName, AnsiView newName);
// Gives the events that hold a place without a name by its record (coordinates read without
// a place name) the name it is given now; they keep the record. Nothing changes for an empty
// name; marks the tree when an event changed; answers the number of events changed.
int NamePlaceOfEvents(TFamTree* tree, const TLocation* place, AnsiView newName);
// The name the place record keeps when the editor closes: the trimmed typed name, or the
// old name when that is empty.
AnsiString PlaceNameToStore(AnsiView oldName, AnsiView typedName);

// The places window's search pattern: trimmed, upper-cased, leading "*" removed; when not
// empty one "*" in front and one behind unless it ends with one ("*ham", "ham" and "**ham"
// give "*HAM*").
AnsiString PlaceSearchPattern(AnsiView searchText);
// One entry of the places window: a distinct place text with the persons that use it (each
// once, sorted by list name); a place record no event names has none.
struct TPlaceEntry {
  AnsiString text;
  std::vector<TIndividual*> persons;
};
// Every distinct non-empty place text (case counting) of the events of individuals (with the
// individual), of families (with husband and wife; a family without partners adds nothing)
// and the names of the place records,
// those matching the pattern when it is not empty; sorted by text. Without persons the
// entries' lists stay empty (PlaceUsers gives them one by one).
std::vector<TPlaceEntry> CollectPlaceTexts(TFamTree* tree, AnsiView pattern, bool withPersons = true);
// The persons of one place text, as the text's entry of CollectPlaceTexts lists them.
// Overwrites the persons' visited flags (islandMark).
std::vector<TIndividual*> PlaceUsers(TFamTree* tree, AnsiView text);

// The completion of a place field: for a typed text of 3 characters or more, the distinct
// place texts of events and names of place records beginning with it (without regard to
// case), appended sorted when there are 1 to 19 of them; nothing otherwise.
void SuggestPlaceNames(TFamTree* tree, std::vector<AnsiString>& items, AnsiView typedText);

// Gives each event the place text; answers the number changed (the tree is marked then).
int SetPlaceOfEvents(const std::vector<TEvent*>& events, AnsiView place);
// Empties the place text of every event of the person, and of each family in which it is a
// partner, whose place text is exactly that place; answers the number changed.
int ClearPlaceOfPerson(TIndividual* person, AnsiView place);

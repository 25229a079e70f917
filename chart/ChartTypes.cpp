/*
 * Describes the chart types by number: a table gives each its group, name and two flags, and a
 * separate switch gives its image index. A row's position is its chart type, so moving or
 * inserting a row renumbers those after it.
 */
#include "chart/ChartTypes.h"

const std::array<TChartTypeRow, ChartTypeCount + 1> ChartTypeTable = {{
    {"", "", false, false},
    {"Trees", "AncestorsTree", true, false},
    {"Trees", "DescendentsTree", true, false},
    {"Trees", "AncestorsAndDescendentsTree", true, false},
    {"Trees", "SingleFamilyTree", true, false},
    {"Trees", "FullFamilyTree", true, false},
    {"Trees", "AncestorsPage", true, false},
    {"Lists", "AncestorList", true, false},
    {"Lists", "DescendentOutline", true, false},
    {"Lists", "DescendentList", true, false},
    {"Lists", "IndividualList", true, false},
    {"Lists", "FamilyList", true, false},
    {"Lists", "TopOfLineList", true, false},
    {"Lists", "FathersLineList", true, false},
    {"Lists", "MothersLineList", true, false},
    {"Lists", "Events", false, true},
    {"Lists", "IndiPages", true, false},
    {"Lists", "FamilyGroupSheets", true, false},
    {"Lists", "IndividualGroupList", true, false},
    {"Lists", "FamilyGroupList", true, false},
    {"Lists", "AddressList", false, false},
    {"Lists", "BirthdayList", true, false},
    {"Lists", "OccupationsList", false, true},
    {"Lists", "CauseOfDeathList", false, true},
    {"Lists", "SourceList", false, false},
    {"Lists", "LocationList", false, true},
    {"Lists", "TaskList", false, false},
    {"Lists", "TableOfContents", false, false},
    {"Lists", "WhitePage", false, false},
}};

// Zero, negative and too large numbers get row 0 with its empty texts, so the reference is valid
// for every argument.
const TChartTypeRow& ChartTypeRow(int chartType) {
  if (chartType < 1 || chartType > ChartTypeCount) return ChartTypeTable[0];
  return ChartTypeTable[static_cast<std::size_t>(chartType)];
}

int GraphTypeImageIndex(int chartType) {
  // Only the low seven bits count, so 136 is treated as 8 and gives 66. ChartTypeRow does no such
  // masking.
  switch (chartType & 0x7F) {
    case 7: case 12: case 13: case 14: return 65;
    case 8: case 9: return 66;
    case 10: case 16: return 68;
    case 24: return 205;
    case 25: return 206;
    case 26: return 207;
    case 21: return 208;
    case 22: return 209;
    // Takes the trees, 1 to 6, and the lists without a case, such as 11 and 15.
    default: return 70;
  }
}

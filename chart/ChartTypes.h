#pragma once
// The 28 chart types: for each the layout family (the layout-file section shared by the types
// of a family), its own layout section, and the two facts the book composer needs.
#include <array>
#include <cstdint>
#include <string_view>

struct TChartTypeRow {
  std::string_view family;      // "Trees" or "Lists"; empty for row 0 (a book)
  std::string_view sectionKey;  // the layout-file section of the type
  bool mayBeReferredTo = false; // a register list may point into a section of this type
  bool registerList = false;    // lists the persons of an earlier section of the book
};

constexpr int ChartTypeCount = 28;

// Rows 0..28; row 0 is empty and stands for a book or no type.
extern const std::array<TChartTypeRow, ChartTypeCount + 1> ChartTypeTable;

// The row of a chart type; every number outside 1..28 gives the empty row 0.
const TChartTypeRow& ChartTypeRow(int chartType);

// The icon of a chart type in the main window's image list. Only the low seven bits of the
// type are looked at.
int GraphTypeImageIndex(int chartType);

/*
 * Pins the table of chart types, where 1 to 6 are trees and 7 to 28 lists, with an empty row 0
 * that also answers for numbers outside that range, so a lookup needs no check of its own. The
 * picture index is tested apart from the table.
 */
#include "chart/ChartTypes.h"

#include <gtest/gtest.h>

TEST(ChartTypes, TableRowsFamiliesAndFlags) {
  EXPECT_EQ(ChartTypeTable.size(), 29u);
  EXPECT_TRUE(ChartTypeTable[0].family.empty());
  EXPECT_TRUE(ChartTypeTable[0].sectionKey.empty());
  for (int type = 1; type <= 6; ++type) EXPECT_EQ(ChartTypeRow(type).family, "Trees") << type;
  for (int type = 7; type <= 28; ++type) EXPECT_EQ(ChartTypeRow(type).family, "Lists") << type;
  EXPECT_EQ(ChartTypeRow(2).sectionKey, "DescendentsTree");
  EXPECT_EQ(ChartTypeRow(6).sectionKey, "AncestorsPage");
  EXPECT_EQ(ChartTypeRow(28).sectionKey, "WhitePage");
  // Register lists, and the types they may point into.
  for (int type : {15, 22, 23, 25}) {
    EXPECT_TRUE(ChartTypeRow(type).registerList) << type;
    EXPECT_FALSE(ChartTypeRow(type).mayBeReferredTo) << type;
  }
  for (int type : {20, 24, 26, 27, 28}) EXPECT_FALSE(ChartTypeRow(type).mayBeReferredTo) << type;
  EXPECT_TRUE(ChartTypeRow(21).mayBeReferredTo);
  // Anything outside 1..28 is the empty row.
  EXPECT_TRUE(ChartTypeRow(0).sectionKey.empty());
  EXPECT_TRUE(ChartTypeRow(29).sectionKey.empty());
  EXPECT_TRUE(ChartTypeRow(-1).sectionKey.empty());
}

TEST(ChartTypes, ImageIndexLooksAtTheLowSevenBits) {
  // The last two rows set higher bits: 149 and 391 masked with 127 are 21 and 7 again, giving 208
  // and 65. Types 0, 1 and 28 share picture 70.
  const std::pair<int, int> cases[] = {{7, 65},   {12, 65},  {13, 65},  {14, 65},  {8, 66},   {9, 66},
                                       {10, 68},  {16, 68},  {24, 205}, {25, 206}, {26, 207}, {21, 208},
                                       {22, 209}, {1, 70},   {28, 70},  {0, 70},   {21 + 128, 208}, {7 + 256 + 128, 65}};
  for (auto [type, image] : cases) EXPECT_EQ(GraphTypeImageIndex(type), image) << type;
}

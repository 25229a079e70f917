/*
 * Checks that zero is formatted with four decimals.
 */
#include "output/tnpdf.h"

#include <gtest/gtest.h>

TEST(PdfNumbers, FormatsFixedWithFourDecimals) {
  EXPECT_EQ(FormatPDFNumber(0), "0.0000");
}

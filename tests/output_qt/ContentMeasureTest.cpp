// Box sizes of the content engine with real fonts: measuring at three times the size makes the
// size in millimetres independent of the canvas density.
#include "chart/RenderContent.h"
#include "model/DateFormat.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "output/qt/QPainterCanvas.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

struct NoOutput : IRepOutput {
  int BookPageOffset() const override { return 0; }
};

TEST(ContentMeasure, StandardPersonBoxHasTheSameSizeAtTwoDensities) {
  TestApp();
  LoadLanguageFile(LanguageEnglish, {});
  FixedClock clock(EncodeDate(2026, 6, 1));
  ScopedClock clockScope(clock);
  FixedLocale locale;
  ScopedLocale localeScope(locale);
  TFamTree tree;
  TCurrentTreeScope treeScope(&tree);
  TIndividual* person = NewIndividual();
  person->SetFirstNames("Johann _Georg_ Friedrich");
  person->SetLastName("M\xFCller-Wagenknecht");
  person->sex = SexMale;
  TEvent* birth = person->events.AddNew(EventBirth);
  ParseGedcomDate(birth->date, "12 MAR 1850");
  birth->place = "Obernkirchen";
  TEvent* death = person->events.AddNew(EventDeath);
  ParseGedcomDate(death->date, "1 JAN 1920");
  death->place = "Hamburg";

  TRenderSettings layout;
  ASSERT_TRUE(layout.ReadLayoutForChartType("Standard", 1));
  TRenderContents& contents = layout.Contents(TRenderSettings::KindIndi);
  ASSERT_GT(contents.Count(), 0u);
  NoOutput output;
  TRepList list;

  double widths[2], heights[2];
  std::size_t lines = 0;
  const double densities[2] = {96, 300};
  for (int i = 0; i < 2; ++i) {
    QImage image(16, 16, QImage::Format_ARGB32);
    QPainter painter(&image);
    QPainterCanvas canvas(painter, densities[i], densities[i]);
    TIndiRep rep(person, &contents, &output, &list, 0);
    const double scale = densities[i] / 25.4;
    MeasureRep(contents, &canvas, &rep, -1, heights[i], widths[i], 0, 60, false, scale, scale);
    ASSERT_GT(rep.RenderList()->Count(), 1u);
    lines = 1;
    for (std::size_t r = 1; r < rep.RenderList()->Count(); ++r)
      if (rep.RenderList()->GetItem(r)->y != rep.RenderList()->GetItem(r - 1)->y) ++lines;
  }
  const double deviceUnit = 25.4 / densities[0];
  EXPECT_GT(widths[0], 10.0);
  EXPECT_NEAR(widths[0], widths[1], deviceUnit);
  // Line heights come from whole-pixel ascents and descents, so each line may differ by up
  // to one device unit of the coarser canvas.
  EXPECT_NEAR(heights[0], heights[1], deviceUnit * static_cast<double>(lines));
}

}  // namespace

#pragma once
// Frame pictures on a canvas: fitting a picture into its box and drawing only the part of it
// that can show. Bitmaps are stretched by nearest pixel into an off-screen bitmap of the
// visible part and composited over what lies below (their transparent pixels leave it
// visible); vector pictures are drawn by the canvas, or, when shaded, rasterised for the
// visible part first. A built-in frame picture keeps its border within the frame's margins:
// it is drawn in slices whose corners and ornaments keep their shape while the rest stretches.
// A box drawn whole takes its picture from a small cache of pictures already drawn at its
// size, so that boxes of one size share the work.
#include "chart/RenderSettings.h"
#include "output/CanvasTypes.h"
#include "output/PictureService.h"

#include <memory>
#include <optional>

class Canvas;
struct TFrameSlices;

// The colours of a shaded picture: red becomes the fill colour, green white, blue the line
// colour.
struct TShading {
  TLayoutColor fillColor;
  TLayoutColor lineColor;
};

// How a picture fills its box: a built-in frame picture with slices keeps its border within
// the frame's margin (the smallest of the four, in pixels); without slices or without a
// margin the picture stretches over the box.
struct TPictureFit {
  const TFrameSlices* slices = nullptr;
  double marginPixels = 0;
};
// The fit of a frame's picture at the given pixels per mm of the box.
TPictureFit PictureFitFor(const TRenderFrame& frame, double xPixelsPerMm, double yPixelsPerMm);

// Vector pictures are the same for the caches of drawn pictures when their texts are: the
// frames of a layout each hold their own copy of one picture. The hash of the text (0 for a
// bitmap), and whether two pictures' texts agree (always for bitmaps, which the caches tell
// apart by their data).
std::size_t PictureTextHash(const TPicture& picture);
bool SamePictureText(const TPicture& a, const TPicture& b);

// The picture's own size in pixels (a vector picture's width and height, or its viewBox);
// false when it has none.
bool PictureSize(const TPicture& picture, double& width, double& height);

// The target of a picture in the box: the box itself, or with keep aspect the largest part of
// it with the picture's proportions, centred in the other direction.
CanvasRect FitPictureTarget(const TPicture& picture, const CanvasRect& box, bool keepAspect);

// The visible part of the picture stretched into the target, recoloured when shaded.
void DrawPictureInto(Canvas& canvas, const TPicture& picture, const CanvasRect& target,
                     const std::optional<TShading>& shading, const TPictureFit& fit = {});

// For a shadow source: white where the picture is transparent (and grey where it is partly
// so), nothing where it is opaque.
void DrawPictureOutline(Canvas& canvas, const TPicture& picture, const CanvasRect& target,
                        const TPictureFit& fit = {});

// The visible part of the picture, stretched into the target, as an Argb32 bitmap of the
// size of `visible` (which must lie inside the target).
Bitmap RasterizePicturePart(const TPicture& picture, const CanvasRect& target, const CanvasRect& visible,
                            double pixelsPerInch, const TPictureFit& fit = {});
// The same drawn into `part`, an Argb32 bitmap of the size of `visible`, whose own pixels are
// all replaced.
void RasterizePictureInto(Bitmap& part, const TPicture& picture, const CanvasRect& target, const CanvasRect& visible,
                          double pixelsPerInch, const TPictureFit& fit = {});

// The whole picture stretched (or fitted) into a target of width x height pixels, recoloured
// when shaded. Boxes of one size share the result: it is kept in a small cache of pictures
// already drawn.
std::shared_ptr<const Bitmap> CachedPictureRaster(const TPicture& picture, int width, int height, double pixelsPerInch,
                                                  const std::optional<TShading>& shading, const TPictureFit& fit);
// The shadow source of a picture over the whole target: black where it is opaque, white where
// it is clear, grey between; cached alike.
std::shared_ptr<const Bitmap> PictureOutlineRaster(const TPicture& picture, int width, int height, double pixelsPerInch,
                                                   const TPictureFit& fit);
// Empties that cache (tests; pictures that change).
void ClearPictureRasterCache();

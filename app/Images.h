#pragma once
// The program's pictures, all drawn by the program itself: the image lists indexed by the
// image numbers that actions, toolbars and windows use, the shared button glyphs, the three
// sex pictures and the cursors 1 to 7.
//
// The image numbers used by the main window's actions have pictures of their own; any other
// number below ImageCount gets a neutral placeholder until the window that uses it draws one.
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <array>
#include <vector>

constexpr int ImageCount = 216;
constexpr int CursorCount = 7;

struct TImageLists {
  std::vector<QIcon> MenuImages;               // 16 pixels
  std::vector<QIcon> MenuImagesDeactivated;
  std::vector<QIcon> ButtonImages;             // 16 or 24 pixels
  std::vector<QIcon> ButtonImagesDeactivated;
  std::vector<QIcon> SmallImages;              // media kinds, 16 pixels
  std::vector<QIcon> LargeImages;              // media kinds, 32 pixels
  int buttonSize = 16;

  // The shared glyphs that other windows copy.
  QIcon AddDummy, DeleteDummy, EditDummy, SearchDummy, DummyGotoPerson, ArrowDummy;
  QPixmap Male, Female, UnknownSex;

  // The icon of a number with its disabled look; an empty icon outside the list.
  QIcon MenuIcon(int number) const;
  QIcon ButtonIcon(int number) const;
  // A speed button's glyph strip of a number: its 16-pixel picture and the deactivated one
  // (MakeGlyphBitmap); null outside the list.
  QImage Glyph(int number) const;
};

// The icon of a glyph strip of `count` square cells: the first cell as it is, the second (when
// there is one) as its disabled look.
QIcon GlyphStripIcon(const QImage& strip, int count);

// Fills the lists; large toolbar icons (24 pixels) when asked.
void LoadImages(TImageLists& images, bool largeIcons);
// The picture of an image number at a size (true: it has a picture of its own).
QPixmap DrawImage(int number, int size, bool* ownPicture = nullptr);
// The disabled look of a picture.
QPixmap DisabledImage(const QPixmap& picture);

// The cursors "HAND", "HAND2", "FINGER", "PFEIL", "PFEILA", "PFEILR", "PFEILL" as the
// program's cursors 1 to 7 (index 0 is the arrow).
std::array<QCursor, CursorCount + 1>& ProgramCursors();
void LoadCursors();

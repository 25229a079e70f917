#pragma once
// The pictures of the merge and duplicate windows, drawn by the program: the arrow between
// the two persons of the merge window and the three couple pictures of the duplicate list.
#include <QPixmap>

// The arrow from the person to merge to the person to keep (pointing left), 32 by 32.
QPixmap MergeArrowPicture();

enum class TCouplePicture { GuidPair, ScoredPair, ScoredSiblings };
// A couple picture, 24 by 24: two persons, with a key for a GUID pair and a shared bar for
// siblings.
QPixmap CouplePicture(TCouplePicture kind);

#pragma once
// The common forms of GEDCOM dates read apart from any date, so that a line thread can read
// a DATE line's value before the date it sets is made.
#include "model/AnsiString.h"

class TDate;

// A value of the common forms ("12 MAR 1850", "ABT 1850", "BET 1850 AND 1860") as read.
struct TQuickGedcomDate {
  struct TPart {
    int day = 0;
    int month = 0;
    int year = 0;
    bool bc = false;
    bool dualYear = false;
  };
  int qualifier = 0;
  TPart first, second;
};

// Reads a value of the common forms; false for every other value (ParseGedcomDate reads it).
bool ReadQuickGedcomDate(AnsiView text, TQuickGedcomDate& read);
// Sets the date exactly as ParseGedcomDate sets it from the value that was read, the tree's
// modified mark included.
void StoreQuickGedcomDate(TDate& date, const TQuickGedcomDate& read);

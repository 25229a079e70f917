#pragma once
// window-probe --strict: what a shown window lacks.
#include <string>
#include <vector>

class QWidget;

// Builds the window's menus (each gets its aboutToShow), then lists the look-ups that found
// nothing since the start (pictures, texts, hints), the picture-only buttons and actions of
// the window without a hint, the labels and buttons whose caption is wider than their
// rectangle and the tab bars that need scroll arrows. One line per finding.
std::vector<std::string> StrictFindings(QWidget* window);

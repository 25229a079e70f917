#pragma once
// The two fonts of every window: InterfaceFont (face and size of the system's general font)
// and InterfaceHeadingFont (the same face, 12 points, bold unless the face is "Segoe UI").
#include <QFont>

class QWidget;

const QFont& InterfaceFont();
const QFont& InterfaceHeadingFont();
// Gives the window the face and size of InterfaceFont (its other font properties stay).
void ApplyInterfaceFont(QWidget* window);

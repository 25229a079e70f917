#pragma once
// The QString side of the Windows-1252 codec. Never QString::fromLatin1 / toLatin1 on model text.
#include "model/AnsiString.h"

#include <QString>
#include <cstddef>

QString AnsiToQString(AnsiView text);
// A character outside Windows-1252 becomes "?", counted in *replaced when given.
AnsiString QStringToAnsi(const QString& text, std::size_t* replaced = nullptr);

#pragma once
// The Targa picture format of the program's picture readers.
#include <QString>

class QImageReader;

// Makes QImageReader read Targa files of every usual kind under the format name "targa"
// (TargaImagePlugin.h). Call once at start; further calls do nothing.
void RegisterTargaFormat();

// True for the suffixes of Targa files (".tga", ".targa", ".icb", ".vda", ".vst"), in any case.
bool IsTargaFileName(const QString& fileName);

// Points a reader made on a file name at the program's own reader for the file's kind where
// Qt's would be picked and reads less (Targa files). Call before the reader is used.
void PreferOwnPictureReader(QImageReader& reader);

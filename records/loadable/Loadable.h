#pragma once
// The parts of the viewers that live in libraries of their own, loaded on first use (see
// records/MediaPlayer.h and records/Media_Scanner.h, which load them): the media player on Qt
// Multimedia with its video panel, and the scanner on SANE. Each library has C entries of the
// names below; the functions of the same kind are what the entries call, for tests that link
// the code directly.
#include "records/MediaPlayer.h"
#include "records/Media_Scanner.h"

#include <QObject>
#include <QString>
#include <QWidget>

// The files of the libraries, looked for where ProgramLibraryFolders (gedcom/PluginLib.h) says.
inline constexpr const char* MediaLibraryName = "libzelm-media.so";
inline constexpr const char* ScannerLibraryName = "libzelm-scanner.so";

// failedText: the error of a file that cannot be played when Qt names none.
using TMediaCreatePlayer = IMediaPlayer* (*)(QObject* parent, const QString& failedText);
using TMediaCreateVideoPanel = QWidget* (*)(QWidget* parent);
// noDeviceText: what an operation that needs an open device says without one.
using TScannerCreate = IScanner* (*)(QObject* parent, const QString& noDeviceText);

IMediaPlayer* CreateQtMultimediaPlayer(QObject* parent, const QString& failedText);
QWidget* CreateQtVideoPanel(QWidget* parent);
IScanner* CreateSaneScannerBackend(QObject* parent, const QString& noDeviceText);

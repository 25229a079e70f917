/* The interface between Zelm and its plug-ins.
 *
 * A plug-in is a shared library ("*.so") in the program's folder or in the user's plug-in
 * folder ($XDG_DATA_HOME/Korp/Zelm/plugins, by default ~/.local/share/Korp/Zelm/plugins). The
 * program loads only libraries that belong to the user or to root and that neither the group
 * nor others may write, in a folder of the same kind, and every folder above it up to the root
 * too (a folder that others may write, such as /tmp, only with the sticky bit and owned by
 * root); a symbolic link is followed and its folders checked as well. They are loaded in name
 * order.
 *
 * Every plug-in exports ZelmPluginV1Info (a library without it is not loaded) and, to call the
 * program back, ZelmPluginV1SetHost; then either the import interface (it converts a file of
 * another program into a GEDCOM file) or the action interface (it adds commands to the menus and
 * the toolbar). All functions are plain C functions with the default calling convention.
 *
 * - Texts are zero-terminated UTF-8; file paths are the bytes of the path.
 * - Text buffers that the program hands over are ZELM_PLUGIN_TEXT_SIZE bytes, zeroed; the
 *   program reads up to the first zero byte and never past the buffer.
 * - Window handles are uintptr_t (an X11 window id, or 0).
 * - Pictures are ZelmBitmapV1: 32-bit pixels 0xAARRGGBB; the pixels stay the plug-in's and must
 *   stay valid until its next call.
 *
 * Build a plug-in with g++ or clang++ with -fno-gnu-unique (and preferably -fvisibility=hidden
 * with ZELM_PLUGIN_EXPORT on the entry points): without it, static data of inline functions
 * and templates becomes "unique" symbols, and a library that holds one cannot be unloaded.
 * The program unloads a plug-in before its file is replaced (a download of a newer version);
 * when the old library stays in memory, loading the same path again gives the old code.
 */
#ifndef ZELM_PLUGIN_H
#define ZELM_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
#define ZELM_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
extern "C" {
#else
#define ZELM_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#define ZELM_PLUGIN_TEXT_SIZE 256

/* What a plug-in says about itself. The program zeroes the record and sets `size` to the size
 * it knows; a plug-in fills only fields that lie within `size`. */
typedef struct ZelmPluginInfoV1 {
  uint32_t size;
  uint16_t major;
  uint16_t minor;
  uint16_t release;
  uint16_t build;
  char companyName[ZELM_PLUGIN_TEXT_SIZE];
  char description[ZELM_PLUGIN_TEXT_SIZE];
} ZelmPluginInfoV1;

/* The program's callbacks. `context` is passed back to every callback. They act on the
 * program's main thread only (the thread that calls the plug-in's functions): called from
 * another thread they answer "" and 0, do nothing and log a line. */
typedef struct ZelmHostV1 {
  uint32_t size;
  void* context;
  /* The path of the family file open in the program (UTF-8), "" when none is open and also
   * for a new tree that has no file name yet. Valid until the next call of this function. */
  const char* (*CurrentGEDCOMfile)(void* context);
  /* Asks the user to save the open family file; 1 unless the user cancelled. Afterwards the
   * file is no longer locked, so the plug-in can read it. */
  uint8_t (*RequestSave)(void* context);
  /* The program reads the plug-ins' commands again and rebuilds its menus and toolbar. */
  void (*ReloadActions)(void* context);
} ZelmHostV1;

typedef struct ZelmBitmapV1 {
  int32_t width;
  int32_t height;
  int32_t stride;          /* bytes from one row to the next, at least 4 x width */
  const uint32_t* pixels;  /* NULL: no picture */
} ZelmBitmapV1;

/* Every plug-in. The program calls SetHost first, before any other function; the table stays
 * valid while the library is loaded. */
typedef void (*ZelmPluginV1InfoFunction)(ZelmPluginInfoV1* info);
typedef void (*ZelmPluginV1SetHostFunction)(const ZelmHostV1* host);

/* Import plug-ins. ZelmImportPluginV1 converts `sourcePath` into a GEDCOM file at
 * `targetPath`; the program then reads that file when it exists (the result is not tested).
 * CanHandleFile answers 1 when the plug-in can convert the file. GetFilter writes the open
 * dialog's filter: a description, "|", and the masks separated by ";" ("Family files
 * (*.fam)|*.fam;*.fm2"). */
typedef int32_t (*ZelmImportPluginV1Function)(const char* sourcePath, const char* targetPath, uintptr_t parentWindow);
typedef uint8_t (*ZelmImportPluginV1CanHandleFileFunction)(const char* path);
typedef void (*ZelmImportPluginV1GetFilterFunction)(char* buffer, int32_t bufferSize);

/* Action plug-ins. Count gives the number of commands; Get fills, for a command from 0, its
 * name (unique, used to run it), its caption and its menu path ("Tools|Export|My format",
 * empty for no menu entry; each buffer ZELM_PLUGIN_TEXT_SIZE bytes) and its 16 x 16 and
 * 24 x 24 pictures (leave `pixels` NULL for none; a 16 x 16 picture alone is shown at 4,4 of
 * the larger one). ZelmActionPluginV1 runs a command and returns its result. GetStatus
 * (optional) tells whether a command is enabled and visible; both outputs hold the command's
 * current state on entry, so a plug-in may leave one alone. Free (optional) is called once
 * before the library is unloaded. */
typedef int32_t (*ZelmActionPluginV1Function)(const char* actionName, uintptr_t programInstance,
                                               uintptr_t applicationWindow, uintptr_t mainWindow);
typedef int32_t (*ZelmActionPluginV1CountFunction)(void);
typedef void (*ZelmActionPluginV1GetFunction)(int32_t index, char* name, char* caption, char* menuPath,
                                              ZelmBitmapV1* bitmap16, ZelmBitmapV1* bitmap24);
typedef void (*ZelmActionPluginV1GetStatusFunction)(const char* actionName, uint8_t* enabled, uint8_t* visible);
typedef void (*ZelmActionPluginV1FreeFunction)(void);

#ifdef __cplusplus
}
#endif

#endif

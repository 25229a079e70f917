#pragma once
// The names of the keys in a shortcut as menus and hints show them ("Strg+N" in German): Qt asks
// an installed translator for the names of its modifier and editing keys, and this one answers
// from the program's language tables, in the language in use at the time of asking.

// Installs the translator in the application, once.
void InstallShortcutKeyNames();

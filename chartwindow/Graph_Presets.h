#pragma once
// The ready-made content lines of the chart window's contents button, free of widgets: for a
// person box by the chart type (a tree centres its lines and breaks them, a list keeps them on
// one line, some lists begin with a number of their own), for a partnership box, and for the
// page header and footer. Which menu the button offers follows the kind of the contents.
#include "chart/RenderSettings.h"
#include "model/AnsiString.h"

#include <memory>
#include <vector>

enum class TPresetMenu { None, Persons, Partnership, Header, Footer, Default };
enum class TPersonPreset { Standard, Occupation, Photo, Extended, Complete };
enum class TPartnershipPreset { Standard, Photo, Extended, Complete };
enum class THeaderPreset { Standard, UserTitle, Submitter, Complete };
enum class TFooterPreset { Standard, UserTitle, Extended };

using TPresetLines = std::vector<std::unique_ptr<TRenderContent>>;

// The menu for the contents among the layout's kinds: persons (both kinds), partnerships,
// header, footer; only "Edit Field List" for the other kinds; none for the table of contents,
// the user-defined page and contents of no kind of the layout.
TPresetMenu PresetMenuFor(const TRenderSettings& layout, const TRenderContents* contents);

// The lines of a preset. The chart type chooses the person lines (0, a book's own type, centres
// them and adds no breaks and no lines of a chart kind); the title and footer texts are the
// answers of the custom presets' questions.
TPresetLines PersonPresetLines(int chartType, TPersonPreset preset);
TPresetLines PartnershipPresetLines(int chartType, TPartnershipPreset preset);
TPresetLines HeaderPresetLines(THeaderPreset preset, AnsiView title = {});
TPresetLines FooterPresetLines(TFooterPreset preset, AnsiView text = {});

// Replaces every line of the contents by the lines.
void ReplaceContentLines(TRenderContents& contents, TPresetLines lines);

// One line per content line: path, caption numbers, alignment, the faces, sizes and styles of
// its fonts, prefix (with face) and own frame (tests compare presets against it).
std::string DumpPresetLines(const TRenderContents& contents);

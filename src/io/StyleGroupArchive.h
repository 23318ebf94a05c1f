#pragma once

// The style groups of a document file (page, legend, the four axes), read
// and written through their field tables (model/*Fields.h), so a field added
// to a table reaches the file without a line here. What a load reads is
// chosen by section (layout, fonts, colours); what a file of an older
// version did not store takes what that version drew.

#include "io/ArchiveReader.h"
#include "platform/KeyedArchiver.h"

#include <QString>

struct AxisSettings;
struct LegendSettings;
struct PageSettings;

namespace DocumentArchive {

// The file's key for a word; per-axis and per-sub-view keys are the word
// followed by the number.
QString key(const char* word);
QString key(const char* word, int n);

// Which groups of settings a load reads: the layout (every number, switch and
// text, and the legend's colours), the fonts, the colours.
struct Sections {
    bool layout = false;
    bool fonts = false;
    bool colors = false;
};

void encode(KeyedArchiver& c, const LegendSettings& l);
void decode(Reader& r, LegendSettings& l, const Sections& s, int verno);
void encode(KeyedArchiver& c, const PageSettings& p);
void decode(Reader& r, PageSettings& p, const Sections& s, int verno);
void encode(KeyedArchiver& c, const AxisSettings& a, int i);
// Axis i of a file of version verno.
void decode(Reader& r, AxisSettings& a, int i, int verno, const Sections& s);

} // namespace DocumentArchive

#pragma once

// Rich text from a file may nest its elements thousands deep, and the
// toolkit's HTML reader takes time in the square of the depth (fifty
// thousand nested divisions: most of a minute). Before it reads such text,
// the tags of every element deeper than a limit are taken out, their
// content kept in the element around them: every character stays, and the
// reader's work grows with the length of the text only.
//
// The text is read in one pass, tags found where the toolkit's reader finds
// them: every "<" opens one; names and keys without regard to case; values
// in double or single quotes or none. img, hr, br and meta hold nothing, nor
// does a tag closed by "/"; an end tag closes the nearest open element of
// its name and everything opened inside it, and is dropped when none is
// open. The result is written out plainly (each tag as a name and quoted
// values, every element closed by an end tag of its own), so that the
// reader cannot find an element the pass did not see. Text and comments
// are passed on as they are.
//
// Depth is not all the reader's layout pays for: a table inside a table is
// laid out again for every measure of the one around it, so the work
// doubles with each level, and every cell and paragraph is laid out on its
// own. bounded() therefore also keeps the block containers (tables, lists,
// divisions, quotes) to a few levels inside one another, reading deeper
// ones as their content, and stops at a budget of blocks and cells, each
// weighed by the tables around it; what lies past the budget is left out.

#include <QString>

namespace HtmlNesting {

// The nesting rich text of a text box may have; our own writer's is a
// handful (html, body, a paragraph, a run, a few more in a table).
inline constexpr int maxDepth = 64;

// Block containers inside one another; deeper ones are read as their
// content.
inline constexpr int maxContainerDepth = 4;
// The weight of blocks and cells a text may hold: a block or cell weighs 1,
// times 4 for each table around it.
inline constexpr int maxBlockWeight = 2000;

// The text with the tags of elements nested deeper than `depth` taken out.
QString limited(const QString& html, int depth = maxDepth);

struct Bounded {
    QString html;
    // Text past the budget was left out. (Elements read as their content
    // keep every character and count as no cut.)
    bool cut = false;
    // An element nested too deep was read as its content: every character
    // is kept, but the text reads differently.
    bool reshaped = false;
};

// The text within every bound above.
Bounded bounded(const QString& html);

} // namespace HtmlNesting

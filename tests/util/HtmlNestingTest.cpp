// Rich text nested past reason reaches the toolkit's reader no deeper than
// the limit, with every character; text within the limit reads as before.
// Bounded for layout, block containers stay a few levels deep with every
// character, and blocks and cells past the budget are left out, which the
// result says.

#include "util/HtmlNesting.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

// How deep tables lie inside one another in a document the reader made.
int tableDepth(QTextFrame* frame)
{
    int deepest = 0;
    for (QTextFrame* child : frame->childFrames())
        deepest = std::max(deepest, tableDepth(child) + (qobject_cast<QTextTable*>(child) ? 1 : 0));
    return deepest;
}

TEST(HtmlNesting, TablesNestedPastTheLimitReachTheReaderNoDeeperWithEveryCell)
{
    // Each unit opens a table, a row and a cell, and tries a way of hiding
    // an element from a reader that looks for tags less carefully than the
    // toolkit's; nothing is closed again.
    struct Case {
        const char* what;
        const char* unit;
    };
    const Case cases[] = {
        {"plain", "<table><tr><td>x"},
        {"capitals and spaces", "< TABLE ><Tr ><tD>x"},
        {"an end tag in a quoted value", "<table title=\"</table></td></tr>\"><tr><td>x"},
        {"a quote that does not end the value", "<table title='a'b </table>'><tr><td>x"},
        {"a slash inside a bare value", "<table width=1/2><tr><td>x"},
        {"an end tag in a comment", "<table><!-- </table> --><tr><td>x"},
        {"stray end tags", "</td></tr></table><table><tr><td>x"},
    };
    constexpr int units = 300;
    constexpr int limit = 12;
    for (const Case& c : cases) {
        const QString html = QString::fromLatin1(c.unit).repeated(units);
        const QString limited = HtmlNesting::limited(html, limit);
        QTextDocument doc;
        doc.setHtml(limited);
        EXPECT_LE(tableDepth(doc.rootFrame()), limit) << c.what;
        EXPECT_EQ(doc.toPlainText().count(QLatin1Char('x')), units) << c.what;
        // What the pass lets through, it lets through again unchanged.
        EXPECT_EQ(HtmlNesting::limited(limited, limit), limited) << c.what;
    }
}

TEST(HtmlNesting, TextWithinTheLimitReadsAsBefore)
{
    // Our own writer's text: runs, paragraphs, a list, a table, entities.
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(Qt::red);
    cursor.insertText(QStringLiteral("E = mc"));
    cursor.insertText(QStringLiteral("2 & <b> \"quoted\" 'single'"), bold);
    cursor.insertBlock();
    cursor.insertList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("item"));
    cursor.insertBlock();
    cursor.insertTable(2, 2)->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("cell"));
    const QString html = source.toHtml();

    QTextDocument direct;
    direct.setHtml(html);
    QTextDocument limited;
    limited.setHtml(HtmlNesting::limited(html));
    EXPECT_EQ(limited.toHtml(), direct.toHtml());

    // Hand-written text keeps its values, quoted any way.
    const QString hand
        = QStringLiteral("<p style='color:#ff0000' title=\"a 'b'\" align=center>x &amp; y<br>z</p>");
    QTextDocument handDirect;
    handDirect.setHtml(hand);
    QTextDocument handLimited;
    handLimited.setHtml(HtmlNesting::limited(hand));
    EXPECT_EQ(handLimited.toHtml(), handDirect.toHtml());
}

// How deep block containers lie inside one another in text the pass wrote
// (every element closed by an end tag of its own).
int containerDepth(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)(table|ul|ol|dl|div|blockquote)[\\s>]"));
    int depth = 0;
    int deepest = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        depth += m.captured(1).isEmpty() ? 1 : -1;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

TEST(HtmlNesting, BoundedTextKeepsContainersShallowAndBlocksWithinTheBudget)
{
    auto repeat = [](const char* unit, int n) { return QString::fromLatin1(unit).repeated(n); };
    const QString flat = QStringLiteral("<table>")
        + (QStringLiteral("<tr>") + repeat("<td>c</td>", 300) + QStringLiteral("</tr>")).repeated(300)
        + QStringLiteral("</table>");
    struct Case {
        const char* what;
        QString html;
        int words; // 'x' in the source
        bool cut;
    };
    const Case cases[] = {
        {"tables in tables, a word in each cell", repeat("<table><tr><td>x", 30), 30, false},
        {"lists in lists", repeat("<ul><li>x", 200), 200, false},
        {"divisions and quotes in one another", repeat("<div>x<blockquote>x", 100), 200, false},
        {"tables in list items", repeat("<ol><li><table><tr><td>x</td></tr></table>x", 50), 100, false},
        {"a flat table of 300 by 300 cells", flat, 0, true},
        {"paragraphs without end", repeat("<p>x</p>", 20000), 20000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HtmlNesting::Bounded b = HtmlNesting::bounded(c.html);
        EXPECT_EQ(b.cut, c.cut);
        EXPECT_LE(containerDepth(b.html), HtmlNesting::maxContainerDepth);
        QTextDocument doc;
        doc.setHtml(b.html);
        if (!c.cut) {
            EXPECT_EQ(doc.toPlainText().count(QLatin1Char('x')), c.words);
        } else {
            // What is kept lies within the budget, and something is.
            const qsizetype blocks = b.html.count(QStringLiteral("<td")) + b.html.count(QStringLiteral("<p"));
            EXPECT_GT(blocks, 0);
            EXPECT_LE(blocks, HtmlNesting::maxBlockWeight);
        }
        // What the pass lets through, it lets through again whole.
        const HtmlNesting::Bounded again = HtmlNesting::bounded(b.html);
        EXPECT_FALSE(again.cut);
        EXPECT_FALSE(again.reshaped);
        EXPECT_EQ(again.html, b.html);
    }

    // A cut takes the row it falls in whole: the reader would fill out a
    // row cut short with empty cells, which weigh on the budget when read
    // again.
    EXPECT_EQ(HtmlNesting::bounded(flat).html.count(QStringLiteral("<td")) % 300, 0);

    // Our own writer's text passes as it is.
    QTextDocument source;
    QTextCursor cursor(&source);
    cursor.insertText(QStringLiteral("before"));
    cursor.insertTable(3, 3)->cellAt(2, 2).firstCursorPosition().insertText(QStringLiteral("cell"));
    const QString html = source.toHtml();
    const HtmlNesting::Bounded b = HtmlNesting::bounded(html);
    EXPECT_FALSE(b.cut);
    EXPECT_FALSE(b.reshaped);
    EXPECT_EQ(b.html, HtmlNesting::limited(html));
}

} // namespace

// The help: pages of our own, the reference pages made from the program's
// tables, links that lead somewhere, and the help window.

#include "app/HelpBrowser.h"
#include "app/HelpReference.h"
#include "app/HelpTexts.h"
#include "app/Manager.h"
#include "expression/ExpressionCompiler.h"
#include "macro/MacroCommandTable.h"
#include "platform/ResourceLocator.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Returns a help page's text, preferring a page the program generates over a file of that name in
// docDir; an empty result means neither exists, or the file cannot be opened, and the link check
// below treats that as a possibly missing target.
QString pageText(const QString& docDir, const QString& file)
{
    // HelpReference::page gives an empty string for names it does not generate, such as
    // "index.html" as asserted in the function reference test, so those names fall through to the
    // file on disk.
    const QString made = HelpReference::page(file);
    if (!made.isEmpty())
        return made;
    QFile f(docDir + QLatin1Char('/') + file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Collects the values of every name="…" and id="…" attribute, so a link fragment can be matched
// against either kind of anchor; the set drops repeated anchors.
QSet<QString> anchorsOf(const QString& html)
{
    QSet<QString> out;
    // Static, so the pattern is built once for all calls; [^"]+ stops at the closing quote and
    // skips empty attribute values.
    static const QRegularExpression named(QStringLiteral("(?:name|id)=\"([^\"]+)\""));
    for (auto it = named.globalMatch(html); it.hasNext();)
        out.insert(it.next().captured(1));
    return out;
}

} // namespace

TEST(Help, TheCommandReferenceHasEveryFormOfTheCommandTable)
{
    const QString page = HelpReference::commandsPage();
    const MacroCommandTable& table = MacroCommandTable::instance();
    const std::vector<const MacroCommandForm*> forms = table.forms();
    ASSERT_FALSE(forms.empty());
    // One usage line per form, every command word an anchor with a text.
    EXPECT_EQ(page.count(QStringLiteral("<code><b>")), int(forms.size()));
    QSet<QString> names;
    for (const MacroCommandForm* f : forms) {
        SCOPED_TRACE(f->name.toStdString() + " " + f->signature.toStdString());
        names.insert(f->name);
        // This empty named anchor is what links such as "commands.html#fg" resolve against in the
        // link test.
        EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"%1\"></a>").arg(f->name)));
        EXPECT_TRUE(page.contains(QStringLiteral("<b>%1</b>").arg(f->name)));
        // Texts are looked up by name and signature, so each form of a command needs its own; more
        // than 10 bytes rules out an empty or near-empty text.
        const HelpCommandText* text = HelpTexts::command(f->name, f->signature);
        ASSERT_NE(text, nullptr) << "no description";
        EXPECT_GT(std::strlen(text->text), 10u);
    }
    // Nothing is described that the program does not have.
    for (const QString& described : HelpTexts::commandNames())
        EXPECT_TRUE(names.contains(described)) << described.toStdString();

    // Argument names where the description has one per argument, the kind
    // otherwise; what may be left out in brackets.
    const struct {
        // Argument names go in <i>, optional parts in brackets, repeatable ones end with an
        // ellipsis; the two bcolor lines are two forms of one command.
        const char* usage;
    } lines[] = {
        {"<b>fg</b> <i>mode</i> <i>from</i> <i>to</i> <i>points</i> <i>expression</i>"},
        {"<b>rescale</b> [<i>pair</i>]"},
        {"<b>bcolor</b> <i>red</i> <i>green</i> <i>blue</i> <i>buffers</i> [<i>alpha</i>]"},
        {"<b>bcolor</b> <i>colour</i> <i>buffers</i>"},
        {"<b>print</b> [<i>values…</i>]"},
        {"<b>format</b> <i>name</i> <i>format</i> [<i>numbers…</i>]"},
        {"<b>loop</b> <i>range</i>"},
    };
    // Matched as exact substrings, so any change in spacing or markup of a usage line fails here.
    for (const auto& l : lines)
        EXPECT_TRUE(page.contains(QString::fromUtf8(l.usage))) << l.usage;
}

TEST(Help, TheFunctionReferenceHasEveryKeywordOfTheLanguage)
{
    const QString page = HelpReference::functionsPage();
    const std::vector<ExpressionKeyword> keywords = expressionKeywords();
    // A floor of 50 keywords keeps the loop below from passing trivially on a nearly empty list.
    ASSERT_GE(keywords.size(), 50u);
    QSet<QString> names;
    for (const ExpressionKeyword& k : keywords) {
        const QString name = QLatin1String(k.name);
        SCOPED_TRACE(name.toStdString());
        names.insert(name);
        EXPECT_TRUE(page.contains(QStringLiteral("<a name=\"%1\"></a>").arg(name)));
        const HelpFunctionText* text = HelpTexts::function(name);
        ASSERT_NE(text, nullptr) << "no description";
        // The usage text has to contain the keyword's own name, tying each description to the
        // keyword it documents.
        EXPECT_TRUE(QString::fromUtf8(text->usage).contains(name));
    }
    // The reverse check: a description for a name the language does not have fails here.
    for (const QString& described : HelpTexts::functionNames())
        EXPECT_TRUE(names.contains(described)) << described.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<code>gau(x; x0; a; w)</code>")));
    // index.html is not generated, so it is left to the file in the doc folder.
    EXPECT_TRUE(HelpReference::page(QStringLiteral("index.html")).isEmpty());
}

TEST(Help, EveryLinkOfTheHelpPagesLeadsSomewhere)
{
    // Without the doc folder no page could be read, so the test stops here.
    const QString doc = ResourceLocator::resourcePath(QStringLiteral("doc"));
    ASSERT_FALSE(doc.isEmpty());
    QStringList pages = QDir(doc).entryList({QStringLiteral("*.html")}, QDir::Files);
    // The generated pages must not also exist as files, since pageText would shadow such a file;
    // they are appended so their own links are checked too.
    for (const char* made : {"commands.html", "functions.html"}) {
        EXPECT_FALSE(pages.contains(QLatin1String(made)))
            << made << " is made by the program, not kept as a file";
        pages << QLatin1String(made);
    }
    // Each topic page has to exist in the doc folder as a file.
    const QStringList topics
        = {"index.html",       "getting-started.html", "importing.html", "graph.html",      "operations.html",
           "expressions.html", "macros.html",          "keyboard.html",  "preferences.html"};
    for (const QString& t : topics)
        EXPECT_TRUE(pages.contains(t)) << t.toStdString();

    // Captures every href value, including empty ones; an empty href has no scheme and no path, so
    // it is checked as a link to its own page.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    QSet<QString> linkedFromIndex;
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString html = pageText(doc, page);
        ASSERT_FALSE(html.isEmpty());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>")));
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString link = it.next().captured(1);
            const QUrl url(link);
            // A link with a scheme leaves the help: only http or https is accepted, and it is not
            // fetched.
            if (!url.scheme().isEmpty()) {
                EXPECT_TRUE(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
                    << link.toStdString();
                continue;
            }
            // A fragment-only link like "#fg" points into the current page, so the current page
            // name is used as the target file.
            const QString file = url.path().isEmpty() ? page : url.path();
            // Only links from the contents page are recorded, for the reachability check at the
            // end.
            if (page == QLatin1String("index.html"))
                linkedFromIndex.insert(file);
            const QString target = pageText(doc, file);
            // A target passes if it has page text or exists as any file in the doc folder, so
            // links to images and other non-page files pass too.
            EXPECT_TRUE(!target.isEmpty() || QFileInfo::exists(doc + QLatin1Char('/') + file))
                << "broken link " << link.toStdString();
            // The fragment must be a name or id attribute in the target's text, as collected by
            // anchorsOf.
            if (url.hasFragment()) {
                EXPECT_TRUE(anchorsOf(target).contains(url.fragment()))
                    << "no anchor for " << link.toStdString();
            }
        }
    }
    // Every page can be reached from the contents.
    for (const QString& page : pages) {
        // The contents page is exempt; every other page, the generated ones included, must be
        // linked directly from index.html.
        if (page != QLatin1String("index.html")) {
            EXPECT_TRUE(linkedFromIndex.contains(page)) << page.toStdString();
        }
    }
}

TEST(Help, TheHelpWindowShowsThePagesAndFollowsTheirLinks)
{
    // A launched Manager, so the help view is the one the application itself creates.
    Manager m;
    m.applicationDidFinishLaunching();
    // showHelp opens the window at the contents page, checked through the source file name and the
    // "Contents" text.
    m.showHelp();
    ASSERT_NE(m.helpView(), nullptr);
    EXPECT_TRUE(m.helpView()->window()->isVisible());
    EXPECT_EQ(m.helpView()->source().fileName(), QStringLiteral("index.html"));
    EXPECT_TRUE(m.helpView()->toPlainText().contains(QStringLiteral("Contents")));

    // A generated page, reached by a link of the contents, and back again.
    m.helpView()->setSource(m.helpView()->source().resolved(QUrl(QStringLiteral("commands.html#fg"))));
    // The link was resolved against the current source as a click in index.html would be; the
    // fragment leaves the file name commands.html.
    EXPECT_TRUE(m.helpView()->toPlainText().contains(QStringLiteral("Command reference")));
    EXPECT_TRUE(m.helpView()->toPlainText().contains(QStringLiteral("fg mode from to points expression")));
    // The window title combines the page's title with the help window's name.
    EXPECT_EQ(m.helpView()->window()->windowTitle(), QStringLiteral("Command reference – Vexa Help"));
    m.helpView()->setSource(m.helpView()->source().resolved(QUrl(QStringLiteral("functions.html"))));
    EXPECT_TRUE(m.helpView()->toPlainText().contains(QStringLiteral("gau(x; x0; a; w)")));
    // Two pages were visited after the contents, so one step back returns to commands.html.
    EXPECT_TRUE(m.helpView()->isBackwardAvailable());
    m.helpView()->backward();
    EXPECT_EQ(m.helpView()->source().fileName(), QStringLiteral("commands.html"));
    // showContents is a HelpBrowser member, hence the cast; it returns to index.html from any
    // page.
    static_cast<HelpBrowser*>(m.helpView())->showContents();
    EXPECT_EQ(m.helpView()->source().fileName(), QStringLiteral("index.html"));
}

TEST(Help, TheHelpMenuOpensTheWindowAtItsPages)
{
    Manager m;
    m.applicationDidFinishLaunching();
    // Finds a Help menu action by exact text; nullptr when none matches, which the ASSERT below
    // turns into a failure for that row.
    auto entry = [&m](const QString& title) -> QAction* {
        for (QAction* a : m.menus().help->actions())
            if (a->text() == title)
                return a;
        return nullptr;
    };
    // Rows are triggered in order; the last keeps keyboard.html because the general help entry
    // leaves the page already shown in place.
    const struct {
        const char* title;
        const char* file;
        const char* shows;
    } pages[] = {{"Getting Started", "getting-started.html", "Getting started"},
                 {"Macro Command Reference", "commands.html", "fg mode from to points expression"},
                 {"Function Reference", "functions.html", "gau(x; x0; a; w)"},
                 {"Keyboard and Mouse", "keyboard.html", "Keyboard and mouse"},
                 {"Vexa Help", "keyboard.html", "Keyboard and mouse"}}; // F1 keeps the page open
    // Each trigger must show the window, load the listed file and display the listed text,
    // checking menu entry, page file and page content together.
    for (const auto& p : pages) {
        SCOPED_TRACE(p.title);
        QAction* a = entry(QLatin1String(p.title));
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_TRUE(m.helpView()->window()->isVisible());
        EXPECT_EQ(m.helpView()->source().fileName(), QLatin1String(p.file));
        EXPECT_TRUE(m.helpView()->toPlainText().contains(QLatin1String(p.shows)));
    }
    // Back leads through the pages opened from the menu.
    EXPECT_TRUE(m.helpView()->isBackwardAvailable());
    // The last two rows both left keyboard.html shown, so one step back lands on functions.html.
    m.helpView()->backward();
    EXPECT_EQ(m.helpView()->source().fileName(), QStringLiteral("functions.html"));

    // Names that are no page of the help, or try to leave its folder, give
    // the contents.
    for (const char* name : {"no-such-page.html", "../perl/parsemacro.pl", ""}) {
        SCOPED_TRACE(name);
        // An unknown name, a path leaving the doc folder and an empty name all fall back to
        // index.html.
        static_cast<HelpBrowser*>(m.helpView())->showPage(QLatin1String(name));
        EXPECT_EQ(m.helpView()->source().fileName(), QStringLiteral("index.html"));
    }
}

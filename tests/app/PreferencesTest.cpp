// The preferences and the panels' settings: what a first launch shows, what
// survives a restart, the default buffer style and fonts, the font panel's
// relay, the settings inside the import and export panels reaching the
// imports and exports, and the partial loading of documents.

#include "AppFixtures.h"
#include "app/ColorWell.h"
#include "app/FontChange.h"
#include "app/MacroEditor.h"
#include "app/Manager.h"
#include "app/PanelAccessories.h"
#include "app/PreferencesWindow.h"
#include "app/QueryEditor.h"
#include "io/DocumentArchive.h"
#include "macro/Macro.h"
#include "model/DataBuffer.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/Font.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTableView>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// The store as a later run finds it: a copy of the file as it is on disk
// now, opened afresh (the settings cache of this process cannot answer).
void restart()
{
    // Each call copies to a new numbered file, because QFile::copy does not overwrite an existing
    // file: a second restart in one test to the same name would fail.
    static int runs = 0;
    const QString next = TestSupport::scratchDir() + QStringLiteral("/restart-%1.ini").arg(++runs);
    // An ASSERT in a void helper only leaves this helper. If the copy fails, the test goes on with
    // the old store file still in use.
    ASSERT_TRUE(QFile::copy(UserDefaults::standard().storeFile(), next));
    // From here on every read and write goes to the fresh copy, so values come from what was on
    // disk and not from anything this process still holds.
    UserDefaults::setStoreFile(next);
}

// Opens an empty document in the manager and makes it current in both of setCurrentDoc's roles.
// The reference stays valid only as long as the manager keeps the document.
VexaDocument& currentDocument(Manager& m)
{
    VexaDocument& d = m.openDocument(std::make_unique<VexaDocument>(), false)->document();
    m.setCurrentDoc(&d, &d);
    return d;
}

// The File menu's "Load from Document" submenu; null when it is missing.
QMenu* loadFromDocumentMenu(Manager& m)
{
    // Only the menu's top-level actions are searched, by exact text, so a renamed item makes the
    // callers' ASSERT_NE fail.
    for (QAction* a : m.menus().file->actions())
        if (a->menu() && a->text() == QStringLiteral("Load from Document"))
            return a->menu();
    return nullptr;
}

// The tests build every font from this one family, so fonts compared by value differ only in point
// size.
QFont someFont(double size)
{
    return *Font::withName(QStringLiteral("DejaVu Serif"), size);
}

// The twelve settings of the ASCII import panel and the four of the binary
// one, as the controls show them.
struct PanelSettings {
    ASCIIImport::ImportOptions ascii;
    PanelAccessories::BinarySettings binary;
};

// A snapshot of both panels as their controls hold them now. Comparing two snapshots is how the
// tests check settings across a cancel or a restart.
PanelSettings shown(const PanelAccessories& a)
{
    return {a.asciiOptions(QString()), a.binarySettings()};
}

// The ASCII options are compared field by field, so a failure names the field; the binary settings
// are compared whole with ==. A field added to ImportOptions goes unchecked until it is listed
// here.
void expectSame(const PanelSettings& got, const PanelSettings& want)
{
    const auto& g = got.ascii;
    const auto& w = want.ascii;
    EXPECT_EQ(g.mode, w.mode);
    EXPECT_EQ(g.separator, w.separator);
    EXPECT_EQ(g.xColumn, w.xColumn);
    EXPECT_EQ(g.noXColumn, w.noXColumn);
    EXPECT_EQ(g.ignoreText, w.ignoreText);
    EXPECT_EQ(g.commentText, w.commentText);
    EXPECT_EQ(g.numericLinesOnly, w.numericLinesOnly);
    EXPECT_EQ(g.timeFormat, w.timeFormat);
    EXPECT_EQ(g.useTimeFormat, w.useTimeFormat);
    EXPECT_EQ(g.noTime, w.noTime);
    EXPECT_EQ(g.commaSeparates, w.commaSeparates);
    EXPECT_EQ(g.periodSeparates, w.periodSeparates);
    EXPECT_EQ(got.binary, want.binary);
}

// Every control away from how it is built.
void changeEveryControl(PanelAccessories& a)
{
    // Each value must differ from the built state, or the restart check cannot tell kept from
    // reset. For example, the panel is built with binary {0, 0, false, 2}, and this sets type
    // button 3, mode button 1, swap on and 5 columns.
    a.importMode->button(ASCIIImport::ErrorMode)->setChecked(true);
    a.importSep->setText(QStringLiteral(";"));
    a.importXcol->setValue(3);
    a.noXcol->setChecked(true);
    a.importIgnoreCont->setText(QStringLiteral("skip"));
    a.importComment->setText(QStringLiteral("#"));
    a.importNumLines->setChecked(false);
    a.importTimeFormat->setText(QStringLiteral("dd.MM.yyyy"));
    a.importTimeFormatCustom->setChecked(true);
    a.importNoTime->setChecked(true);
    a.importCommaSep->setChecked(false);
    a.importPeriodSep->setChecked(true);
    a.binType->button(3)->setChecked(true);
    a.binMode->button(1)->setChecked(true);
    a.binSwap->setChecked(true);
    a.binColumns->setValue(5);
}

// The Preferences window among the windows of the application; null while
// none was made.
QDialog* madePreferencesWindow()
{
    // The first top-level widget named "preferences" wins. If it is no QDialog, qobject_cast gives
    // null.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("preferences"))
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// A launch with "-h yes" on the command line.
struct HiddenLaunch {
    HiddenLaunch()
    {
        // The object must be made before the Manager so that launching sees the argument. Its
        // destructor removes the argument, so its scope bounds the hidden launch.
        UserDefaults::standard().setArgumentDomain({QStringLiteral("-h"), QStringLiteral("yes")});
    }
    ~HiddenLaunch() { UserDefaults::standard().clearArgumentDomain(); }
};

} // namespace

TEST(Preferences, AHiddenRunReadsThemWithoutTheWindowWhichShowsThemWhenMade)
{
    // Four settings differ from the defaults, and each is written with its own save method. After
    // the removeAll below, only those keys are in the store, so equality with this object shows
    // that the rest loaded as defaults.
    Preferences stored;
    stored.TDF = QStringLiteral("%H:%M");
    stored.windowToolbar = true;
    stored.colors[3] = QColor::fromRgbF(0.2f, 0.4f, 0.6f);
    stored.fonts[Preferences::Legend] = someFont(11);
    {
        UserDefaults& store = UserDefaults::standard();
        store.removeAll();
        stored.saveTimeFormat(store);
        stored.saveWindowToolbar(store);
        stored.saveColor(store, 3);
        stored.saveFont(store, Preferences::Legend);
    }
    // Launching must read from disk, not from values this process cached while saving.
    restart();
    {
        const HiddenLaunch hidden;
        Manager m;
        m.applicationDidFinishLaunching();
        // The hidden launch has loaded every preference although no window exists yet.
        EXPECT_EQ(m.preferences(), stored);
        EXPECT_EQ(m.TDF(), QStringLiteral("%H:%M"));
        EXPECT_TRUE(m.toolbarSwitch());
        EXPECT_EQ(m.paletteColor(3), stored.colors[3]);
        EXPECT_EQ(madePreferencesWindow(), nullptr);
        // The controls exist only once dialog() has built the window; until then the field
        // accessor gives null.
        EXPECT_EQ(m.preferencesWindow().timeFormatField(), nullptr);

        // Made later, it shows them; a change goes into them and the store.
        QDialog& window = m.preferencesWindow().dialog();
        // The window appears among the top-level widgets only after it is built on demand.
        EXPECT_EQ(madePreferencesWindow(), &window);
        EXPECT_EQ(m.preferencesWindow().timeFormatField()->text(), QStringLiteral("%H:%M"));
        EXPECT_TRUE(m.preferencesWindow().toolbarSwitch()->isChecked());
        EXPECT_FALSE(m.preferencesWindow().initialDocumentSwitch()->isChecked());
        // Wells for colours never stored must match the defaults in stored, so every well of the
        // palette is checked, not only well 3.
        for (int n = 0; n < Preferences::paletteSize; ++n)
            EXPECT_EQ(m.preferencesWindow().paletteWell(n)->color(), stored.colors[std::size_t(n)]) << n;
        EXPECT_EQ(m.preferencesWindow().fontField(Preferences::Legend)->text(),
                  FontChange::fontText(someFont(11)));
        // Toggling the switch is enough: it reaches the preferences and the store at once, with no
        // editing-finished step.
        m.preferencesWindow().initialDocumentSwitch()->setChecked(true);
        EXPECT_TRUE(m.preferences().initialDocument);
        EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("InitialDocument")));
    }
    // The Manager was destroyed at the end of the block, and its window went with it.
    EXPECT_EQ(madePreferencesWindow(), nullptr) << "gone with its controller";
    restart();
    stored.initialDocument = true;
    // Loading straight from the restarted store shows that the toggle reached the file on disk.
    EXPECT_EQ(Preferences::load(UserDefaults::standard()), stored);
}

TEST(Preferences, AFirstLaunchWithAnEmptyStoreShowsTheDefaults)
{
    // No key is in the store, so every value below is the built-in default.
    UserDefaults::standard().removeAll();
    Manager m;
    m.applicationDidFinishLaunching();
    EXPECT_EQ(m.preferences(), Preferences());
    // Called only to build the controls; the dialog itself is not used.
    m.preferencesWindow().dialog();

    EXPECT_EQ(m.TDF(), QStringLiteral("%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ(m.preferencesWindow().timeFormatField()->text(), m.TDF());
    EXPECT_FALSE(m.preferencesWindow().toolbarSwitch()->isChecked());
    EXPECT_FALSE(m.preferencesWindow().initialDocumentSwitch()->isChecked());
    // With the initial-document preference off, launching opens no document. The restart test sees
    // one document once the switch is on.
    EXPECT_TRUE(m.documents().empty());

    // Each entry gives a well number and its expected default red, green and blue, compared to
    // within 1e-4.
    const struct {
        int n;
        double r, g, b;
    } palette[] = {{0, 0, 0, 0}, {2, 0, 0.250156, 0.504051}, {7, 0.25098, 0, 0.501961}, {15, 0.501961, 0, 1}};
    for (const auto& c : palette) {
        SCOPED_TRACE(c.n);
        const QColor well = m.preferencesWindow().paletteWell(c.n)->color();
        EXPECT_NEAR(well.redF(), c.r, 1e-4);
        EXPECT_NEAR(well.greenF(), c.g, 1e-4);
        EXPECT_NEAR(well.blueF(), c.b, 1e-4);
        // With an empty store, well n shows the colour at palette entry n + 16. For example, well
        // 2 is compared with entry 18.
        EXPECT_EQ(m.paletteColor(c.n + 16), well);
    }

    const auto& fonts = m.preferences().fonts;
    EXPECT_EQ(fonts[Preferences::AxisTitles].pointSizeF(), 18);
    EXPECT_EQ(fonts[Preferences::AxisNumbers].pointSizeF(), 14);
    EXPECT_EQ(fonts[Preferences::Legend].pointSizeF(), 14);
    const QLineEdit& titles = *m.preferencesWindow().fontField(Preferences::AxisTitles);
    // Font fields end in " - <size> pt"; the family part is left open because it depends on the
    // fonts installed.
    EXPECT_TRUE(titles.text().endsWith(QStringLiteral(" - 18 pt"))) << titles.text().toStdString();
    EXPECT_TRUE(
        m.preferencesWindow().fontField(Preferences::Legend)->text().endsWith(QStringLiteral(" - 14 pt")));

    // One query and one macro, both stored at once; the macro's row selected.
    ASSERT_EQ(m.queryEditor()->MYQ.size(), 1u);
    // The editors create and store their single default entry during launch itself, as the two
    // store keys below show.
    EXPECT_EQ(m.queryEditor()->MYQ[0].name, QStringLiteral("New Query"));
    ASSERT_EQ(m.macroEditor()->MA.size(), 1u);
    EXPECT_EQ(m.macroEditor()->MA[0]->name, QStringLiteral("New Macro"));
    EXPECT_EQ(m.macroEditor()->selectedRow(), 0);
    EXPECT_FALSE(UserDefaults::standard().dataForKey(QStringLiteral("MySQLQueries")).isEmpty());
    EXPECT_FALSE(UserDefaults::standard().dataForKey(QStringLiteral("Macros")).isEmpty());

    // The panels as built: the import's own defaults, two binary columns.
    PanelSettings built;
    // The ASCII part is left default-constructed: the panel as built must show ImportOptions' own
    // defaults.
    built.binary = {0, 0, false, 2};
    expectSame(shown(m.panelAccessories()), built);
    EXPECT_EQ(m.panelAccessories().resolutionDpi(), 72);
}

TEST(Preferences, EverySettingSurvivesARestart)
{
    UserDefaults::standard().removeAll();
    // Three different sizes, so a font that lands in the wrong slot is caught by the array
    // comparison after the restart.
    const QFont text = someFont(21), numbers = someFont(9), legend = someFont(12);
    const QColor seventh = QColor::fromRgbF(0.2f, 0.6f, 0.4f);
    PanelSettings left;
    {
        Manager m;
        m.applicationDidFinishLaunching();
        VexaDocument& d = currentDocument(m);
        // Taken before the font changes, so the check below shows they did not reach the open
        // document.
        const QFont openLegend = d.legend.legendfont;
        m.preferencesWindow().dialog();
        m.preferencesWindow().timeFormatField()->setText(QStringLiteral("%d.%m.%Y %H:%M"));
        // setText alone does not emit editingFinished, so the signal is sent by hand, as a user
        // leaving the field would.
        emit m.preferencesWindow().timeFormatField()->editingFinished();
        m.preferencesWindow().toolbarSwitch()->setChecked(true);
        m.preferencesWindow().initialDocumentSwitch()->setChecked(true);
        m.preferencesWindow().paletteWell(7)->chooseColor(seventh);
        // A chosen colour is stored at once, under a key numbered by its well.
        EXPECT_TRUE(UserDefaults::standard().contains(QStringLiteral("IPcolor7")));
        // Tags 3, 4 and 5 arm the font relay for the default title, number and legend fonts. Each
        // pick goes through changeFont, as a pick in the panel would.
        for (const auto& [tag, font] : {std::pair{3, text}, {4, numbers}, {5, legend}}) {
            m.fontChanges(tag);
            m.fontChange()->changeFont(font);
        }
        EXPECT_EQ(d.legend.legendfont, openLegend) << "the defaults leave open documents alone";

        // Both import panels cancelled: their settings are kept all the same.
        changeEveryControl(m.panelAccessories());
        // Taken after the changes and before the cancelled panels, so the restart below must show
        // exactly these values.
        left = shown(m.panelAccessories());
        int panels = 0;
        // Returning an empty list answers each panel with a cancel; the counter shows that both
        // imports asked.
        m.filePanels().setAnswerer([&](const FilePanels::Request&) {
            ++panels;
            return QStringList();
        });
        m.importFile();
        m.binaryImport();
        EXPECT_EQ(panels, 2);
        // The cancelled imports added no buffer.
        EXPECT_EQ(d.bufferCount(), 0);
    }
    restart();
    {
        Manager m;
        m.applicationDidFinishLaunching();
        m.preferencesWindow().dialog();
        EXPECT_EQ(m.TDF(), QStringLiteral("%d.%m.%Y %H:%M"));
        EXPECT_EQ(m.preferencesWindow().timeFormatField()->text(), m.TDF());
        EXPECT_TRUE(m.preferencesWindow().toolbarSwitch()->isChecked());
        EXPECT_TRUE(m.preferencesWindow().initialDocumentSwitch()->isChecked());
        // The initial-document switch stored before the restart makes this launch open one
        // document.
        EXPECT_EQ(m.documents().size(), 1u) << "a start document";
        EXPECT_EQ(m.preferencesWindow().paletteWell(7)->color(), seventh);
        // The order of the array matches tags 3, 4 and 5 above.
        EXPECT_EQ(m.preferences().fonts, (std::array{text, numbers, legend}));
        EXPECT_EQ(m.preferencesWindow().fontField(Preferences::AxisNumbers)->text(),
                  Font::storedName(numbers) + QStringLiteral(" - 9 pt"));
        expectSame(shown(m.panelAccessories()), left);

        // New documents take the fonts.
        const auto fresh = m.makeDocument();
        // Axes 0 and 3 are sampled: every new axis should carry the stored title and number fonts.
        EXPECT_EQ(fresh->axes[0].textfont, text);
        EXPECT_EQ(fresh->axes[3].numfont, numbers);
        EXPECT_EQ(fresh->legend.legendfont, legend);

        // Reverting the palette forgets every stored colour.
        m.preferencesWindow().revertColors();
        // After revertColors the well no longer shows the chosen colour, and no IPcolor key from 0
        // to 15 is left in the store.
        EXPECT_NE(m.preferencesWindow().paletteWell(7)->color(), seventh);
        for (int n = 0; n < 16; ++n)
            EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("IPcolor%1").arg(n)));
    }
    restart();
    Manager m;
    m.applicationDidFinishLaunching();
    m.preferencesWindow().dialog();
    // After the revert and a restart, well 7 is back to palette entry 7. Its red matches the
    // first-launch default expected for well 7.
    EXPECT_EQ(m.preferencesWindow().paletteWell(7)->color(), m.paletteColor(7));
    EXPECT_NEAR(m.preferencesWindow().paletteWell(7)->color().redF(), 0.25098, 1e-4);
}

TEST(Preferences, StoredFontsOfNewDocumentsNeedBothKeysAndAnInstalledFace)
{
    UserDefaults& s = UserDefaults::standard();
    s.removeAll();
    // The store is read again on each call, so each block sees the keys as they stand at that
    // point.
    const auto made = [&] { return VexaDocument(nullptr, Preferences::load(s).documentDefaults()); };
    s.setValue(QStringLiteral("NumFontName"), QStringLiteral("Times-Roman"));
    {
        // With only the name stored, the whole number font falls back to the user font at the
        // default size of 14; the stored name is ignored.
        const VexaDocument d = made(); // size missing
        EXPECT_EQ(d.axes[0].numfont.pointSizeF(), 14);
        EXPECT_EQ(d.axes[0].numfont, Font::userFont(14));
    }
    s.setValue(QStringLiteral("NumFontSize"), 22);
    {
        const VexaDocument d = made();
        EXPECT_EQ(d.axes[0].numfont.pointSizeF(), 22);
        // Both keys are present, so the named font is used at the stored size.
        EXPECT_EQ(d.axes[0].numfont, *Font::withName(QStringLiteral("Times-Roman"), 22));
    }
    s.setValue(QStringLiteral("NumFontName"), QStringLiteral("No Such Font Anywhere"));
    s.setValue(QStringLiteral("TextFontName"), QStringLiteral("No Such Font Anywhere"));
    s.setValue(QStringLiteral("TextFontSize"), 30);
    {
        // A face that is not installed drops the stored size as well: the number font falls back
        // to 14, and the title font to 18 even though TextFontSize holds 30.
        const VexaDocument d = made(); // the standard size, not the stored one
        EXPECT_EQ(d.axes[0].numfont.pointSizeF(), 14);
        EXPECT_EQ(d.axes[0].textfont.pointSizeF(), 18);
    }
    // The standard store is shared by every test, so these keys are removed before leaving.
    s.removeAll();
}

TEST(Preferences, TheCurrentBuffersStyleBecomesThatOfNewBuffers)
{
    Manager m;
    ScriptedAlerts alerts;
    // With no current document there is no buffer to copy from: one beep and nothing else.
    m.prefSetDefaultStyle();
    EXPECT_EQ(alerts.beeps(), 1) << "no document";
    VexaDocument& d = currentDocument(m);
    m.prefSetDefaultStyle();
    EXPECT_EQ(alerts.beeps(), 2) << "no buffer";

    // The buffer is pushed into the document directly, so its style is exactly what the test sets
    // below.
    d.DB.push_back(std::make_unique<DataBuffer>());
    DataBuffer& b = *d.DB.back();
    b.style.color = Qt::red;
    b.style.stickcolor = Qt::green;
    b.style.linewidth = 2.5;
    b.style.dash = 3;
    b.style.symbol = 4;
    b.style.symbolsize = 7.25;
    b.style.plotlines = 0;
    b.style.plotsymbols = 1;
    b.style.plotfhist = 1;
    // The bar colour and freex are set to show that some fields are not copied into the default.
    b.style.barcolor = Qt::blue; // one of those that stay as they were
    b.style.freex = 1;
    b.dynsize = QStringLiteral("y*2");
    m.prefSetDefaultStyle();
    // A successful copy does not beep, so the count stays at two.
    EXPECT_EQ(alerts.beeps(), 2);

    BufferStyle want = b.style;
    // The expected default is the buffer's style with the uncopied fields back at their own
    // defaults: the bar colour of a default BufferStyle and freex 0.
    want.barcolor = BufferStyle().barcolor;
    want.freex = 0;
    EXPECT_EQ(d.makeBuffer()->style, want) << "the open document's new buffers too";
    // Swapping in a copy of the store does not lose the default: a buffer in a newly made document
    // still gets the style and dynsize.
    restart();
    const auto fresh = m.makeDocument()->makeBuffer();
    EXPECT_EQ(fresh->style, want);
    EXPECT_EQ(fresh->dynsize, QStringLiteral("y*2"));
}

TEST(FontRelay, PicksInThePanelReachWhoeverArmedItLast)
{
    Manager m;
    // Tag 2 without a document opens the panel but arms nothing.
    m.fontChanges(2);
    ASSERT_TRUE(m.fontChange()->panel());
    EXPECT_FALSE(m.fontChange()->panel()->isModal());
    EXPECT_EQ(m.fontChange()->receiver(), nullptr);

    // A pick in the panel itself goes to the default text font.
    m.fontChanges(3);
    // Tag 3 arms the relay for the default title font. The panel opens on that font, 18 points at
    // first launch.
    EXPECT_EQ(m.fontChange()->fid(), 3);
    EXPECT_EQ(m.fontChange()->panel()->currentFont().pointSizeF(), 18) << "the panel shows the font";
    m.fontChange()->panel()->setCurrentFont(someFont(30));
    // The font is read back from the panel, not taken as someFont(30), because the panel's current
    // font is what gets relayed.
    const QFont picked = m.fontChange()->panel()->currentFont();
    EXPECT_EQ(m.preferences().fonts[Preferences::AxisTitles], picked);
    // The pick is stored as a name in the Font::storedName form and a size read back as a float.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("TextFontName")),
              Font::storedName(picked));
    EXPECT_EQ(UserDefaults::standard().floatForKey(QStringLiteral("TextFontSize")), 30.f);

    // Tag 2 with a document: its legend font; without one the relay stays.
    VexaDocument& d = currentDocument(m);
    m.fontChanges(2);
    // With a current document, tag 2 arms the relay with that document's legend font, and a pick
    // lands in that legend.
    EXPECT_EQ(m.fontChange()->font(), d.legend.legendfont);
    m.fontChange()->changeFont(someFont(8));
    EXPECT_EQ(d.legend.legendfont, someFont(8));
    m.setCurrentDoc(nullptr, nullptr);
    m.fontChanges(3);
    // Tag 2 without a document arms nothing, so the relay stays on tag 3: the pick of 33 points
    // goes to the default title font, and the document's legend keeps 8.
    m.fontChanges(2);
    m.fontChange()->changeFont(someFont(33));
    EXPECT_EQ(m.preferences().fonts[Preferences::AxisTitles], someFont(33));
    EXPECT_EQ(d.legend.legendfont, someFont(8));

    // A panel that armed the relay and went away is forgotten.
    struct Panel : FontReceiver {
        int fonts = 0;
        // Counts the picks delivered to this receiver.
        void receiveFont(const FontChange&) override { ++fonts; }
    };
    {
        Panel p;
        // The first argument becomes fcaxis, as the check below shows.
        m.fontChange()->setReceiver(1, 0, someFont(10), &p);
        m.fontChange()->changeFont(someFont(11));
        EXPECT_EQ(p.fonts, 1);
        EXPECT_EQ(m.fontChange()->fcaxis(), 1);
    }
    // Once the receiver object is destroyed, the relay holds no receiver. The pick that follows
    // must reach nothing.
    EXPECT_EQ(m.fontChange()->receiver(), nullptr);
    m.fontChange()->changeFont(someFont(12));
}

TEST(FontRelay, ThePanelShowsTheFaceOfTheFontItWasArmedWith)
{
    // Whatever a family calls its faces, the panel shows the face the font
    // is drawn in, so that a pick of another size keeps weight and slant.
    Manager m;
    // Opening the panel without arming creates the dialog that setReceiver then updates.
    m.fontChange()->orderFrontFontPanel();
    QFontDialog& panel = *m.fontChange()->panel();
    const struct {
        const char* family;
        QFont::Weight weight;
        bool italic;
    } fonts[] = {
        {"DejaVu Serif", QFont::Normal, false}, {"DejaVu Sans", QFont::Normal, false},
        {"DejaVu Sans", QFont::Bold, true},     {"Nimbus Roman", QFont::Normal, false},
        {"Nimbus Sans", QFont::Bold, false},
    };
    for (const auto& f : fonts) {
        QFont font(QLatin1String(f.family), 14, f.weight, f.italic);
        // QFontInfo reports the family actually resolved. A mismatch means the font system
        // substituted another family, so the entry is skipped rather than failed.
        if (QFontInfo(font).family() != font.family())
            continue; // not installed here
        // No receiver: the call is made only to put the font into the panel.
        m.fontChange()->setReceiver(0, 0, font, nullptr);
        const QFontInfo shown(panel.currentFont());
        EXPECT_EQ(shown.family(), QFontInfo(font).family()) << f.family;
        EXPECT_EQ(shown.styleName(), QFontInfo(font).styleName()) << f.family;
        EXPECT_EQ(shown.weight(), f.weight) << f.family;
        EXPECT_EQ(shown.italic(), f.italic) << f.family;
        EXPECT_EQ(panel.currentFont().pointSizeF(), 14) << f.family;
    }
}

TEST(ImportPanels, TheirSettingsReachTheImportsAndExports)
{
    Manager m;
    VexaDocument& d = currentDocument(m);
    QWidget* accessory = nullptr;
    QStringList answer;
    // The lambda captures by reference, so each later assignment to answer changes what the next
    // panel returns. It also records the accessory each request carried.
    m.filePanels().setAnswerer([&](const FilePanels::Request& r) {
        accessory = r.accessory;
        return answer;
    });
    PanelAccessories& a = m.panelAccessories();

    // ASCII: separator, x column, skipped and cut lines as the panel says.
    a.importSep->setText(QStringLiteral(";"));
    a.importXcol->setValue(2);
    a.importIgnoreCont->setText(QStringLiteral("skip"));
    a.importComment->setText(QStringLiteral("#"));
    answer = {AppFixtures::writeScratch(QStringLiteral("panel.txt"),
                                        "1;10;100 # note\n2;20;200\n9;skip;9\n3;30;300\n")};
    m.importFile();
    EXPECT_EQ(accessory, a.importAccView);
    ASSERT_EQ(d.bufferCount(), 2);
    EXPECT_EQ(d.DB[0]->X, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(d.DB[0]->Y, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(d.DB[1]->Y, (std::vector<double>{100, 200, 300}));
    // The import also stored the separator taken from the panel.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("ImportSep")), QStringLiteral(";"));

    // Binary: 16-bit numbers, three columns stored one after another.
    const std::int16_t numbers[] = {1, 2, 3, 10, 20, 30, -1, -2, -3};
    // The 16-bit values are copied byte for byte in the machine's own byte order.
    QByteArray bytes(sizeof numbers, '\0');
    std::memcpy(bytes.data(), numbers, sizeof numbers);
    a.binType->button(3)->setChecked(true);
    a.binMode->button(1)->setChecked(true);
    a.binColumns->setValue(3);
    answer = {AppFixtures::writeScratch(QStringLiteral("panel.bin"), bytes)};
    m.binaryImport();
    EXPECT_EQ(accessory, a.binAccView);
    ASSERT_EQ(d.bufferCount(), 4);
    EXPECT_EQ(d.DB[2]->X, (std::vector<double>{1, 2, 3}));
    // With three columns stored one after another, the first three values form the X of buffer 2,
    // and the last three form the Y of buffer 3.
    EXPECT_EQ(d.DB[3]->Y, (std::vector<double>{-1, -2, -3}));
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("BinColumns")), 3);

    // Pictures: the chosen resolution scales the bitmap; PDF has no setting.
    Manager::windowOf(&d)->resize(300, 200);
    auto widthAt = [&](int dpi) {
        // findData gives -1 for a resolution the combo does not list, and setCurrentIndex(-1) then
        // leaves no entry selected.
        a.resolution->setCurrentIndex(a.resolution->findData(dpi));
        const QString png = TestSupport::scratchDir() + QStringLiteral("/panel-%1.png").arg(dpi);
        answer = {png};
        m.savePNG();
        EXPECT_EQ(accessory, a.resolutionAccView);
        return QImage(png).width();
    };
    const int w72 = widthAt(72);
    EXPECT_GT(w72, 0);
    // Doubling the resolution from 72 to 144 must double the pixel width of the same window.
    EXPECT_EQ(widthAt(144), 2 * w72);
    answer = {TestSupport::scratchDir() + QStringLiteral("/panel.pdf")};
    m.savePDF();
    // A PDF export carries no accessory at all.
    EXPECT_EQ(accessory, nullptr);
}

TEST(ImportPanels, ThePanelIsTheToolkitsOwnWithTheSettingsInside)
{
    PanelAccessories a;
    QPointer<QWidget> accessory = a.importAccView;
    // Both a cancel and an accept must give the accessory back unparented.
    for (bool accept : {false, true}) {
        FilePanels::Request r;
        r.title = QStringLiteral("Import ASCII");
        r.directory = TestSupport::scratchDir();
        r.multiple = true;
        r.accessory = a.importAccView;
        // The panel is a non-native QFileDialog, so the accessory widget can be placed inside it.
        const std::unique_ptr<QFileDialog> panel = FilePanels::make(r, nullptr);
        EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
        // A request that allows several files gives a panel that accepts several existing files.
        EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(panel->windowTitle(), QStringLiteral("Import ASCII"));
        EXPECT_TRUE(panel->isAncestorOf(a.importAccView));
        panel->show();
        EXPECT_TRUE(a.importAccView->isVisible());
        // Through QDialog, where finishing is public.
        static_cast<QDialog*>(panel.get())->done(accept ? QDialog::Accepted : QDialog::Rejected);
        // Given back for the next panel.
        EXPECT_EQ(a.importAccView->parent(), nullptr);
    }
    // Each panel was destroyed at the end of its loop pass, and the accessory outlived both.
    EXPECT_FALSE(accessory.isNull());

    FilePanels::Request save;
    save.kind = FilePanels::Request::Save;
    save.suffix = QStringLiteral("png");
    const std::unique_ptr<QFileDialog> panel = FilePanels::make(save, nullptr);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    // The suffix alone produces the first name filter, written in capitals plus the pattern.
    EXPECT_EQ(panel->nameFilters().front(), QStringLiteral("PNG (*.png)"));
}

TEST(PartialLoad, EachMenuItemMergesItsSectionOfTheChosenFile)
{
    Manager m;
    ScriptedAlerts alerts;
    // The other file: its own ranges and one buffer.
    VexaDocument other;
    // Ranges and one single-point buffer that the blank current document lacks, so each section's
    // merge is visible.
    other.xmin1 = -5;
    other.xmax1 = 50;
    other.DB.push_back(std::make_unique<DataBuffer>());
    other.DB.back()->addDoubleValue(1, 2);
    const QString file = TestSupport::scratchDir() + QStringLiteral("/other.vexa");
    ASSERT_TRUE(DocumentArchive::writeToFile(other, file).ok());

    QMenu* menu = loadFromDocumentMenu(m);
    ASSERT_NE(menu, nullptr);
    // Finds the menu item whose action data equals the section number.
    auto item = [menu](int section) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->data().toInt() == section)
                return a;
        return nullptr;
    };
    ASSERT_EQ(menu->actions().size(), 7);

    item(DocumentArchive::SectionRange)->trigger();
    // With no current document, the item only beeps.
    EXPECT_EQ(alerts.beeps(), 1) << "no document";

    VexaDocument& d = currentDocument(m);
    std::vector<FilePanels::Request> asked;
    QStringList answer;
    m.filePanels().setAnswerer([&](const FilePanels::Request& r) {
        asked.push_back(r);
        return answer;
    });
    item(DocumentArchive::SectionRange)->trigger(); // cancelled
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].suffix, QStringLiteral("vexa"));
    EXPECT_FALSE(asked[0].multiple);
    // The panel was cancelled, so the range keeps the new document's own xmax1 of 1.
    EXPECT_EQ(d.xmax1, 1);

    answer = {file};
    item(DocumentArchive::SectionRange)->trigger();
    EXPECT_EQ(d.xmin1, -5);
    EXPECT_EQ(d.xmax1, 50);
    // Loading the range section brings in the ranges only; the data section then adds the other
    // file's buffer.
    EXPECT_EQ(d.bufferCount(), 0) << "only the ranges";
    item(DocumentArchive::SectionData)->trigger();
    EXPECT_EQ(d.bufferCount(), 1);

    // A file that is no document changes nothing and says so.
    answer = {AppFixtures::writeScratch(QStringLiteral("not.vexa"), "no archive")};
    item(DocumentArchive::SectionRange)->trigger();
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests()[0].title, QStringLiteral("File Open Error"));
    // The refused file leaves the ranges merged earlier as they were.
    EXPECT_EQ(d.xmax1, 50);
}

// Whatever the section, the merged settings show at once: the document is
// replotted after the load (a refused file changes nothing to show).
TEST(PartialLoad, EveryLoadReplotsTheDocument)
{
    Manager m;
    ScriptedAlerts alerts;
    VexaDocument other;
    other.page.backgroundcolor = QColor(10, 20, 30);
    other.xmax1 = 50;
    const QString file = TestSupport::scratchDir() + QStringLiteral("/replotted.vexa");
    ASSERT_TRUE(DocumentArchive::writeToFile(other, file).ok());
    QMenu* menu = loadFromDocumentMenu(m);
    ASSERT_NE(menu, nullptr);

    VexaDocument& d = currentDocument(m);
    QStringList answer = {file};
    m.filePanels().setAnswerer([&answer](const FilePanels::Request&) { return answer; });
    int replots = 0;
    // Every change notification counts as a replot. The handle is kept for the whole test.
    auto listening = d.listen([&replots](const DocumentChange&) { ++replots; });
    for (QAction* a : menu->actions()) {
        const int before = replots;
        a->trigger();
        // Each of the seven items, whatever its section, must notify at least once.
        EXPECT_GT(replots, before) << a->text().toStdString();
    }
    EXPECT_EQ(d.page.backgroundcolor, QColor(10, 20, 30));
    EXPECT_TRUE(alerts.requests().empty());

    answer = {AppFixtures::writeScratch(QStringLiteral("refused.vexa"), "no archive")};
    const int before = replots;
    menu->actions().front()->trigger();
    // A refused file sends no notification at all.
    EXPECT_EQ(replots, before);
}

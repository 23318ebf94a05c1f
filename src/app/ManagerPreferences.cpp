// The preferences of the controller and what their window leaves to it (the
// window switch, the default buffer style, the font panel), the font panel's
// relay for the controller's own fonts, and the partial loading of documents.

#include "app/Manager.h"

#include "app/DocumentWindowQt.h"
#include "app/FontChange.h"
#include "app/MacroEditor.h"
#include "app/PanelAccessories.h"
#include "app/PreferencesWindow.h"
#include "app/QueryEditor.h"
#include "io/DocumentArchive.h"
#include "model/BufferStyleDefaults.h"
#include "model/DataBuffer.h"
#include "model/UndoableEdits.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/Font.h"
#include "platform/UserDefaults.h"
#include "util/StringCategory.h"
#include "view/VexaView.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include <algorithm>

PreferencesWindow& Manager::preferencesWindow()
{
    // Built on first request; its actions capture this, so the window's buttons call back into
    // this Manager.
    if (!preferencesWindow_) {
        PreferencesWindow::Actions actions;
        actions.windowToolbarChanged = [this] {
            // A toolbar change makes the window of each open document follow the controller's
            // setting; documents without a window are skipped.
            for (VexaDocument* doc : documents_)
                if (DocumentWindowQt* w = windowOf(doc))
                    w->followController();
        };
        actions.useCurrentBufferStyle = [this] { prefSetDefaultStyle(); };
        actions.chooseFont = [this](int tag) { fontChanges(tag); };
        preferencesWindow_
            = std::make_unique<PreferencesWindow>(prefs_, UserDefaults::standard(), std::move(actions));
    }
    return *preferencesWindow_;
}

PanelAccessories& Manager::panelAccessories()
{
    if (!accessories_) {
        accessories_ = std::make_unique<PanelAccessories>();
        // The flag is set by initPreferences, so accessories built before it are loaded there, and
        // ones built after it load themselves here: either order loads them once.
        if (accessoriesFromDefaults_)
            accessories_->loadFromDefaults(UserDefaults::standard());
    }
    return *accessories_;
}

QMenu* Manager::buildPartialLoadMenu()
{
    auto* menu = new QMenu(QStringLiteral("Load from Document"), inspector_);
    // clang-format off
    const std::pair<DocumentArchive::PartialLoadSection, const char*> sections[] = {
        {DocumentArchive::SectionLayout, "Layout…"},
        {DocumentArchive::SectionData,   "Data…"},
        {DocumentArchive::SectionRange,  "Ranges…"},
        {DocumentArchive::SectionColors, "Colours…"},
        {DocumentArchive::SectionFonts,  "Fonts…"},
        {DocumentArchive::SectionFit,    "Fit…"},
        {DocumentArchive::SectionTG,     "Texts and Graphics…"},
    };
    // clang-format on
    for (const auto& [section, title] : sections) {
        QAction* a = menu->addAction(QString::fromUtf8(title));
        // The section is kept in the action's data as an int and also captured by value, and the
        // captured copy is what loadPartialFile receives.
        a->setData(int(section));
        connect(a, &QAction::triggered, this, [this, s = section] { loadPartialFile(s); });
    }
    return menu;
}

void Manager::initPreferences()
{
    UserDefaults& d = UserDefaults::standard();
    prefs_ = Preferences::load(d);
    // The window is only refreshed if it has already been built; a later build reads the new
    // prefs_ itself.
    if (preferencesWindow_)
        preferencesWindow_->showValues();
    queryEditor_->loadFromDefaults();
    macroEditor_->loadFromDefaults();
    // A hidden run hides the inspector here as well, so nothing of it shows.
    if (options_.hidden)
        inspector_->hide();
    else
        showInspector();

    if (accessories_)
        accessories_->loadFromDefaults(d);
    // Set after the load, so accessories built later know the defaults are ready.
    accessoriesFromDefaults_ = true;
}

QColor Manager::paletteColor(int n) const
{
    // The double modulo maps any int, negative ones too, into 0 to 15: n = -1 gives ((-1 % 16) +
    // 16) % 16 = 15, and n = 17 gives 1.
    return prefs_.colors[std::size_t(((n % 16) + 16) % 16)];
}

void Manager::prefSetDefaultStyle()
{
    const DataBuffer* b = current.document && current.document->bufferCount() > 0
        ? current.document->getCurrentDataBuffer()
        : nullptr;
    // No document, or one without buffers, has no current buffer: the beep is the only response
    // and the stored style is left as it was.
    if (!b) {
        Alert::beep();
        return;
    }
    BufferStyleDefaults::store(UserDefaults::standard(), b->style, b->dynsize);
    // Buffers made from now on take it, in the open documents too.
    const BufferDefaults buffer = documentDefaults().buffer;
    // A std::function so that take can call itself for the sub-documents in SPD at any depth.
    const std::function<void(VexaDocument&)> take = [&](VexaDocument& d) {
        d.defaults.buffer = buffer;
        for (const auto& sub : d.SPD)
            take(*sub);
    };
    for (VexaDocument* doc : documents_)
        take(*doc);
}

DocumentDefaults Manager::documentDefaults() const
{
    DocumentDefaults d = prefs_.documentDefaults();
    // The stored buffer style overrides the buffer part of the defaults built from the
    // preferences.
    BufferStyleDefaults::read(UserDefaults::standard(), d.buffer);
    return d;
}

std::unique_ptr<VexaDocument> Manager::makeDocument()
{
    return std::make_unique<VexaDocument>(this, documentDefaults());
}

void Manager::fontChanges(int tag)
{
    // Tag 2 is the current document's legend font; any other tag is mapped by defaultFontOfTag to
    // a preference font, and an unknown tag leaves the relay as it was.
    if (tag == 2) {
        // Without a document the relay keeps whoever it served last.
        if (current.document)
            fontChange_->setReceiver(0, 2, current.document->legend.legendfont, this);
    } else {
        if (const auto font = PreferencesWindow::defaultFontOfTag(tag))
            fontChange_->setReceiver(0, tag, prefs_.fonts[std::size_t(*font)], this);
    }
    // In a hidden run the relay still gets its receiver, but the font panel is not brought
    // forward.
    if (!options_.hidden)
        fontChange_->orderFrontFontPanel();
}

void Manager::receiveFont(const FontChange& relay)
{
    const QFont font = relay.font();
    // Mirrors fontChanges: fid 2 goes to the current document's legend, and without a document
    // that font is dropped.
    if (relay.fid() == 2) {
        if (current.document)
            current.document->setLegend(&LegendSettings::legendfont, font, VexaDocument::Redraw::Later);
    } else {
        if (const auto changed = PreferencesWindow::defaultFontOfTag(relay.fid())) {
            // The preference is changed and then saved to the user defaults for that one font
            // only.
            prefs_.fonts[std::size_t(*changed)] = font;
            prefs_.saveFont(UserDefaults::standard(), *changed);
        }
        if (preferencesWindow_)
            preferencesWindow_->showDefaultFonts();
    }
    // A replot refreshes the panels after drawing the new font.
    if (current.document)
        current.document->replot();
    else
        update();
}

void Manager::loadPartialFile(DocumentArchive::PartialLoadSection section)
{
    DocumentWindowQt* window = windowOf(current.document);
    // Without a current document and its window there is nothing to load into: beep and stop
    // before any panel is shown.
    if (!current.document || !window) {
        Alert::beep();
        return;
    }
    FilePanels::Request r;
    r.kind = FilePanels::Request::Open;
    r.title = QStringLiteral("Load from Document");
    r.directory = filePanels_.directory();
    r.suffix = QStringLiteral("vexa");
    const QStringList paths = filePanels_.ask(r);
    // The panel runs the event loop: the document may have gone meanwhile.
    window = windowOf(current.document);
    if (paths.isEmpty() || !current.document || !window)
        return;
    // What the load replaces stays with its undo step, as one step with the
    // file's sub-views that join the document; their views stay with its
    // window.
    VexaDocument& d = *current.document;
    // Sub-documents are recorded before the load; any one in SPD afterwards that is not in this
    // list joined during the load.
    std::vector<const VexaDocument*> subviewsBefore;
    for (const auto& sub : d.SPD)
        subviewsBefore.push_back(sub.get());
    DocumentArchive::SubviewViews views;
    Outcome loaded;
    {
        // Made before the load so it sees the document as it was; it lives only until the end of
        // this block.
        UndoableEdits::Replacement replaced(d);
        loaded = DocumentArchive::loadPartialFile(d, section, paths.front(), views);
        for (auto& v : views)
            window->subviewViews.push_back(std::move(v));
        std::vector<VexaDocument*> joined;
        for (const auto& sub : d.SPD)
            if (std::find(subviewsBefore.begin(), subviewsBefore.end(), sub.get()) == subviewsBefore.end())
                joined.push_back(sub.get());
        // An undo step is opened only when something was replaced or sub-views joined, so a load
        // that changed nothing leaves no empty step.
        if (replaced.changed() || !joined.empty()) {
            UndoableEdits::beginStep(d, UndoStep::LoadFromDocument);
            replaced.registerUndo();
            registerSubviewsOut(d, joined);
            UndoableEdits::endStep(d);
        }
    }
    // The outcome goes to Alert::show whether or not the load worked; only a successful load is
    // replotted.
    Alert::show(loaded);
    // The replot refreshes the controller too.
    if (loaded.ok())
        d.replot();
}

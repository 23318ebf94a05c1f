// The inspector window and the menus of the controller.

#include "app/Manager.h"

#include "app/QueryEditor.h"
#include "app/WindowFront.h"

#include "app/BufferListModel.h"
#include "app/DataBufferTableView.h"
#include "app/DataTableView.h"
#include "app/DocumentWindowQt.h"
#include "app/HelpBrowser.h"
#include "app/InspectorHost.h"
#include "app/KeptWindowPlace.h"
#include "app/MacroEditor.h"
#include "app/MadeWhenShown.h"
#include "app/MenuAccessKeys.h"
#include "app/MenuHandOver.h"
#include "app/PointTableModel.h"
#include "app/PreferencesWindow.h"
#include "app/ReadOutField.h"
#include "app/Selections.h"
#include "app/ValueReadouts.h"
#include "app/WindowPlacement.h"
#include "macro/Macro.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/UserDefaults.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Makes the checkable, flat cell used by the tool palette, the axis-pair choice, the data-pane row
// and the host's inspector buttons; with Qt::TabFocus a click leaves keyboard focus where it was,
// and only Tab reaches the cell.
QToolButton* cellButton(const QString& title, QFont font)
{
    auto* b = new QToolButton;
    b->setText(title);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    b->setFont(font);
    return b;
}

} // namespace

// Builds the inspector window top to bottom: palette and pair choice, read-outs, inspector
// buttons, the splitter with the panel over the data panes, then the menus. The palette must be
// filled before buildToolReadouts, which reads MM_ for tooltips, and the editors must exist before
// buildMenus, whose shared menus include the macro menu.
void Manager::buildInspectorWindow()
{
    inspector_ = new QMainWindow;
    inspector_->setObjectName(QStringLiteral("inspector"));
    inspector_->setWindowTitle(QStringLiteral("Vexa"));

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);

    QFont small = inspector_->font();
    // The cells use 85% of the window's font, never below 6 points: 13 pt gives 11.05 pt, and 6.5
    // pt would give 5.525 pt, which is raised to 6.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.85));

    // Tool palette and axis-pair choice.
    auto* top = new QHBoxLayout;
    auto* tools = new QGridLayout;
    tools->setSpacing(0);
    mouseModePalette_ = new QButtonGroup(inspector_);
    mouseModePalette_->setExclusive(true);
    const QStringList& toolNames = mouseModeNames();
    // This is half the tool count rounded up, so the palette always has two rows: with 9 tools,
    // perRow is 5, so tool 7 lands in row 1, column 2 and the second row holds 4.
    const int perRow = int((toolNames.size() + 1) / 2);
    for (int i = 0; i < toolNames.size(); ++i) {
        QToolButton* b = cellButton(toolNames[i], small);
        mouseModePalette_->addButton(b);
        tools->addWidget(b, i / perRow, i % perRow);
        // MM_ maps each tool name to its cell; buildToolReadouts sets the tooltips through it, and
        // the next line checks the Select cell by its title.
        MM_.insert(toolNames[i], b);
    }
    MM_.value(toolTitle(Tool::Select))->setChecked(true);
    // A click on any cell counts as a change; the clicked button itself is dropped.
    connect(mouseModePalette_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton*) { mouseModeDidChange(nullptr); });
    top->addLayout(tools);
    top->addStretch(1);

    auto* pairs = new QHBoxLayout;
    pairs->setSpacing(0);
    di_axis12_ = new QButtonGroup(inspector_);
    di_axis12_->setExclusive(true);
    // The pair tags become the button ids, so idClicked reports them and button(Pair1) finds the
    // cell to check at start.
    const std::pair<const char*, int> segments[] = {{"1", Pair1}, {"2", Pair2}, {"1+2", PairBoth}};
    for (const auto& [title, tag] : segments) {
        QToolButton* b = cellButton(QString::fromLatin1(title), small);
        // Unlike the tool cells, these stay drawn raised so the three read as one segmented
        // control.
        b->setAutoRaise(false);
        b->setToolTip(QStringLiteral("Axis pair the tools and commands act on"));
        di_axis12_->addButton(b, tag);
        pairs->addWidget(b);
    }
    di_axis12_->button(Pair1)->setChecked(true);
    connect(di_axis12_, &QButtonGroup::idClicked, this, [this](int) { axis12DidChange(); });
    top->addLayout(pairs);
    column->addLayout(top);
    // Must come after the palette loop: it walks MM_ for the tooltips and hands inspector_ to the
    // key-catching panel.
    column->addWidget(buildToolReadouts());

    // Inspector buttons over the panel on show (their tips are the host's),
    // data-pane buttons over the pane on show.
    static const QHash<QString, QString> dataPaneTips = {
        {QStringLiteral("mysql"), QStringLiteral("MySQL Import Editor")},
        {QStringLiteral("macro"), QStringLiteral("Macro Editor")},
        {QStringLiteral("data"), QStringLiteral("Data Inspector")},
        {QStringLiteral("databuffer"), QStringLiteral("Data Buffer Inspector")},
    };
    // The host makes its buttons through the same factory, so they share the small font and
    // checkable look.
    column->addLayout(inspectors_->buildButtons(
        inspector_, [&small](const QString& key) { return cellButton(key, small); }));
    // The panel on show over the data pane on show, the user moving the line
    // between them. A panel larger than its part scrolls there: the window
    // keeps the size the user gave it.
    auto* panelScroll = new QScrollArea;
    panelScroll->setObjectName(QStringLiteral("panelScroll"));
    panelScroll->setWidgetResizable(true);
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setWidget(inspectors_->buildArea());
    inspectorSplitter_ = new QSplitter(Qt::Vertical);
    inspectorSplitter_->setObjectName(QStringLiteral("inspectorSplitter"));
    // Neither part can be dragged shut, so the panel and the data panes always keep some height.
    inspectorSplitter_->setChildrenCollapsible(false);
    inspectorSplitter_->addWidget(panelScroll);
    auto* dataPart = new QWidget;
    auto* dataColumn = new QVBoxLayout(dataPart);
    dataColumn->setContentsMargins(0, 0, 0, 0);
    dataColumn->setSpacing(4);
    inspectorSplitter_->addWidget(dataPart);
    // With these factors, resizing the window changes only the data part; the panel's share stays
    // put.
    inspectorSplitter_->setStretchFactor(0, 0);
    inspectorSplitter_->setStretchFactor(1, 1);
    column->addWidget(inspectorSplitter_, 1);
    connect(inspectorSplitter_, &QSplitter::splitterMoved, this, [this] {
        // The saved state is read back only on the inspector's first show, in showInspector.
        UserDefaults::standard().setValue(QStringLiteral("InspectorSplitter"),
                                          inspectorSplitter_->saveState());
    });

    // Data-pane buttons over the pane on show.
    auto* dataRow = new QHBoxLayout;
    dataRow->setSpacing(0);
    dataButton_ = new QButtonGroup(inspector_);
    dataButton_->setExclusive(true);
    for (const QString& key : dataPaneKeys()) {
        QToolButton* b = cellButton(key, small);
        // QHash::value gives an empty tip for a key that has no entry in dataPaneTips.
        b->setToolTip(dataPaneTips.value(key));
        dataButton_->addButton(b);
        dataRow->addWidget(b);
        // DD_ is read backwards on a click: DD_.key(b) turns the button into the pane key that
        // switchDataView takes.
        DD_.insert(key, b);
    }
    dataRow->addStretch(1);
    connect(dataButton_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* b) { switchDataView(DD_.key(b)); });
    dataColumn->addLayout(dataRow);

    // Both editors exist before the panes are made, since buildDataPanes takes their views and
    // sharedMenus takes the macro menu.
    queryEditor_ = new QueryEditor(*this);
    macroEditor_ = new MacroEditor(*this);
    // The panes are built only when this place is made, either by being shown or by dataPanes();
    // until then panes_ stays unbuilt.
    dataPanesPlace_ = new MadeWhenShown([this](QWidget& place) { buildDataPanes(place); });
    dataPanesPlace_->setObjectName(QStringLiteral("dataPanes"));
    dataColumn->addWidget(dataPanesPlace_, 1);

    inspector_->setCentralWidget(central);
    // The place is kept under InspectorPlace; showInspector tries to restore it before it falls
    // back to placeInspector.
    inspectorPlace_
        = new KeptWindowPlace(inspector_, QStringLiteral("InspectorPlace"), UserDefaults::standard());

    buildMenus();
    // Must follow buildMenus: it matches the plain titles and replaces them with the marked ones.
    MenuAccessKeys::mark(sharedMenus());
    MenuAccessKeys::addMenuBarKey(inspector_);
    // The test reads the stored macros anew on every key, so a macro added or removed later is
    // counted at once.
    new MenuAccessKeys(
        [this](int c) {
            const std::vector<Macro*> macros = storedMacros();
            return std::any_of(macros.begin(), macros.end(),
                               [c](const Macro* m) { return m && m->shortcut == c; });
        },
        this);
    auto* handOver = new MenuHandOver(inspector_);
    // The menus belong to inspector_ and are shown in its menu bar in the order sharedMenus gives.
    for (QMenu* menu : sharedMenus()) {
        inspector_->menuBar()->addMenu(menu);
        handOver->watch(menu);
    }

    inspectors_->show(InspectorKey::General);
    // The panes are not built yet; the chosen key is kept in dataPane_, which buildDataPanes reads
    // to pick the pane on show.
    switchDataView(QStringLiteral("databuffer"));
    refreshUndoActions();
}

// Any caller that needs the pane widgets goes through here, which builds them on first use;
// fitPointColumn reads panes_ directly and tests dataTable before use.
const Manager::DataPanes& Manager::dataPanes()
{
    if (dataPanesPlace_)
        dataPanesPlace_->make();
    return panes_;
}

// Stacks the four data panes under their keys in DV_, builds the buffer table with its three
// read-out fields and the point table, and ends by filling the fields for the current buffer.
void Manager::buildDataPanes(QWidget& place)
{
    auto* box = new QVBoxLayout(&place);
    box->setContentsMargins(0, 0, 0, 0);
    DataPanes& p = panes_;
    p.DataFrame = new QStackedWidget;
    p.DataFrame->setObjectName(QStringLiteral("DataFrame"));
    p.DataFrame->setMinimumHeight(200);

    p.DataBufferView = new QWidget;
    {
        auto* l = new QVBoxLayout(p.DataBufferView);
        l->setContentsMargins(0, 0, 0, 0);
        p.inspectorTable = new DataBufferTableView(*this);
        p.inspectorTable->setModel(bufferRows_);
        // The views take the selection models the Manager already holds, so clearing a selection
        // works the same whether or not the tables have been built.
        Selections::adopt(*p.inspectorTable, *bufferSelection_);
        // The toggle columns before the last two ahead of the comment are made narrow: column 0 is
        // 22 px and the rest 28 px; with commentColumn at 6, for instance, columns 0 to 3 are set.
        for (int c = 0; c < BufferListModel::commentColumn - 2; ++c)
            p.inspectorTable->setColumnWidth(c, c == 0 ? 22 : 28);
        p.inspectorTable->setObjectName(QStringLiteral("inspectorTable"));
        l->addWidget(p.inspectorTable, 1);
        auto* fields = new QFormLayout;
        p.dataBuffer = new ReadOutField;
        p.dataPoints = new ReadOutField;
        p.dataComment = new ReadOutField;
        fields->addRow(QStringLiteral("Buffer"), p.dataBuffer);
        fields->addRow(QStringLiteral("Points"), p.dataPoints);
        fields->addRow(QStringLiteral("Comment"), p.dataComment);
        l->addLayout(fields);
    }
    p.MySQLView = queryEditor_->view();
    p.MacroView = macroEditor_->view();
    p.DataView = new QWidget;
    {
        auto* l = new QVBoxLayout(p.DataView);
        l->setContentsMargins(0, 0, 0, 0);
        p.dataTable = new DataTableView(*this);
        p.dataTable->setModel(pointRows_);
        Selections::adopt(*p.dataTable, *pointSelection_);
        p.dataTable->setObjectName(QStringLiteral("dataTable"));
        l->addWidget(p.dataTable);
    }
    const std::pair<QString, QWidget*> panes[] = {
        {QStringLiteral("databuffer"), p.DataBufferView},
        {QStringLiteral("mysql"), p.MySQLView},
        {QStringLiteral("macro"), p.MacroView},
        {QStringLiteral("data"), p.DataView},
    };
    for (const auto& [key, pane] : panes) {
        DV_.insert(key, pane);
        p.DataFrame->addWidget(pane);
    }
    // Shows the pane chosen before the panes existed; for a key not in DV_ the stack keeps its
    // first pane, the buffer table.
    if (QWidget* pane = DV_.value(dataPane_))
        p.DataFrame->setCurrentWidget(pane);
    box->addWidget(p.DataFrame);
    showCurrentBuffer();
}

// Builds each menu of the bar; the add helper sets a shortcut only for a non-empty sequence and
// moves the action into the triggered connection.
void Manager::buildMenus()
{
    // The titles get their access keys afterwards (MenuAccessKeys), which
    // yield to the macros' Alt+letter in a graph.
    auto add = [this](QMenu* menu, const QString& title, const QKeySequence& key, std::function<void()> run) {
        QAction* a = menu->addAction(title);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
        return a;
    };

    menus_.file = new QMenu(QStringLiteral("File"), inspector_);
    add(menus_.file, QStringLiteral("New"), QKeySequence::New, [this] { newDocumentWindow(); });
    add(menus_.file, QStringLiteral("Open…"), QKeySequence::Open, [this] { openDocumentFile(); });
    add(menus_.file, QStringLiteral("Close"), QKeySequence::Close, [this] { closeDocument(); });
    add(menus_.file, QStringLiteral("Save"), QKeySequence::Save, [this] { saveDocument(); });
    add(menus_.file, QStringLiteral("Save As…"), QKeySequence::SaveAs, [this] { saveDocumentAs(); });
    menus_.file->addSeparator();
    add(menus_.file, QStringLiteral("Import ASCII…"), QKeySequence(), [this] { importFile(); });
    add(menus_.file, QStringLiteral("Import Binary…"), QKeySequence(), [this] { binaryImport(); });
    menus_.file->addMenu(buildPartialLoadMenu());
    menus_.file->addSeparator();
    add(menus_.file, QStringLiteral("Export ASCII…"), QKeySequence(), [this] { exportASCII(); });
    add(menus_.file, QStringLiteral("Export PDF…"), QKeySequence(), [this] { savePDF(); });
    add(menus_.file, QStringLiteral("Export EPS…"), QKeySequence(), [this] { saveEPS(); });
    add(menus_.file, QStringLiteral("Export PNG…"), QKeySequence(), [this] { savePNG(); });
    add(menus_.file, QStringLiteral("Export JPEG…"), QKeySequence(), [this] { saveJPG(); });
    menus_.file->addSeparator();
    add(menus_.file, QStringLiteral("Print…"), QKeySequence::Print, [this] { printDocument(); });
    menus_.file->addSeparator();
    QAction* quitAction = add(menus_.file, QStringLiteral("Quit"), QKeySequence::Quit, [this] { quit(); });
    // The roles let the platform move Quit and Preferences to where it expects them, such as the
    // application menu.
    quitAction->setMenuRole(QAction::QuitRole);

    menus_.edit = new QMenu(QStringLiteral("Edit"), inspector_);
    menus_.undo = add(menus_.edit, QStringLiteral("Undo"), QKeySequence::Undo, [this] { undo(); });
    menus_.redo = add(menus_.edit, QStringLiteral("Redo"), QKeySequence::Redo, [this] { redo(); });
    menus_.edit->addSeparator();
    add(menus_.edit, QStringLiteral("Select All Buffers"), QKeySequence(), [this] { bSelectAll(); });
    menus_.edit->addSeparator();
    QAction* prefs = add(menus_.edit, QStringLiteral("Preferences…"), QKeySequence::Preferences,
                         [this] { preferencesWindow().show(); });
    prefs->setMenuRole(QAction::PreferencesRole);

    menus_.format = textFormat_->menu(inspector_);

    menus_.graph = new QMenu(QStringLiteral("Graph"), inspector_);
    add(menus_.graph, QStringLiteral("Rescale"), QKeySequence(Qt::CTRL | Qt::Key_R),
        [this] { rescale(nullptr); });
    add(menus_.graph, QStringLiteral("Zoom Out"), QKeySequence::ZoomOut, [this] { upscale(); });
    QAction* zoomIn
        = add(menus_.graph, QStringLiteral("Zoom In"), QKeySequence::ZoomIn, [this] { downscale(); });
    // Ctrl and the key that has the plus, with or without Shift.
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});

    menus_.window = new QMenu(QStringLiteral("Window"), inspector_);
    add(menus_.window, QStringLiteral("Inspector"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
        [this] { showInspector(); });
    add(menus_.window, QStringLiteral("Macro Console"), QKeySequence(), [this] { console_.show(); });

    menus_.help = new QMenu(QStringLiteral("Help"), inspector_);
    add(menus_.help, QStringLiteral("Vexa Help"), QKeySequence::HelpContents, [this] { showHelp(); });
    // The pages a user returns to while working: straight from the menu.
    menus_.help->addSeparator();
    const std::pair<const char*, const char*> pages[] = {{"Getting Started", "getting-started.html"},
                                                         {"Macro Command Reference", "commands.html"},
                                                         {"Function Reference", "functions.html"},
                                                         {"Keyboard and Mouse", "keyboard.html"}};
    // Each action keeps its own copy of the page's file name for showHelpPage.
    for (const auto& [title, page] : pages)
        add(menus_.help, QString::fromUtf8(title), QKeySequence(),
            [this, file = QString::fromLatin1(page)] { showHelpPage(file); });
    menus_.help->addSeparator();
    add(menus_.help, QStringLiteral("Vexa Homepage"), QKeySequence(), [this] { visitHomepage(); });

    // The buffer menu is made here, before sharedMenus hands menus_.buffer to the menu bar.
    buildBufferMenus();
    buildDesktopMenus();
}

// The order here is the order of the menu bar, and the titles MenuAccessKeys::mark looks for.
QList<QMenu*> Manager::sharedMenus() const
{
    return {menus_.file,   menus_.edit, menus_.format, menus_.graph, menus_.buffer, macroEditor_->macroMenu,
            menus_.window, menus_.help};
}

// Does nothing when options_.hidden is set. On the first show the window is placed, from the saved
// place or from the screen, and only then is the splitter line set, because splitInspector works
// from the splitter's height.
void Manager::showInspector()
{
    if (options_.hidden)
        return;
    // The window is sized with the read-outs and the data panes in it.
    readouts_->make();
    dataPanes();
    // A window that has already been placed is not moved again, even after it has been closed.
    const bool first = !inspector_->isVisible() && !inspectorPlaced_;
    if (first) {
        inspectorPlaced_ = true;
        if (!inspectorPlace_->restore())
            placeInspector();
    }
    WindowFront::bring(*inspector_);
    // The line between panel and data panes, once the window has its size.
    if (first) {
        const QByteArray split = UserDefaults::standard().dataForKey(QStringLiteral("InspectorSplitter"));
        if (split.isEmpty() || !inspectorSplitter_->restoreState(split))
            splitInspector();
    }
}

void Manager::placeInspector()
{
    // The first start: the top-left corner of the free area, as tall as the
    // area, as wide as the panels want; the graphs go beside it.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The border is the difference between the frame and the client area, so the frame width is
    // the client width plus the left and right border.
    const QMargins border = WindowPlacement::border(inspector_->geometry(), inspector_->frameGeometry());
    // Wide enough for the widest panels without a sideways scroll bar (none
    // is made yet).
    const QSize wanted = inspector_->sizeHint().expandedTo(QSize(660, 0));
    // For example, a hint of 700 px with 1 px borders asks for a 702 px frame at the available
    // top-left, as tall as the free area; fitInside then fits that inside the area.
    const QRect frame = WindowPlacement::fitInside(
        QRect(available.topLeft(),
              QSize(wanted.width() + border.left() + border.right(), available.height())),
        available);
    inspector_->resize(frame.size().shrunkBy(border));
    inspector_->move(frame.topLeft());
}

void Manager::splitInspector()
{
    // The panel gets what it asks for (at the launch: none is made yet),
    // between a half and six tenths; the data panes the rest.
    const auto* panels = static_cast<QScrollArea*>(inspectorSplitter_->widget(0));
    const int total = inspectorSplitter_->height();
    // With a total of 800 the bounds are 400 and 480: a panel hint of 300 gives 302 and is raised
    // to 400, while a hint of 600 is cut to 480.
    const int panel = std::clamp(panels->widget()->sizeHint().height() + 2, total / 2, total * 6 / 10);
    inspectorSplitter_->setSizes({panel, total - panel});
}

HelpBrowser* Manager::helpBrowser()
{
    // The browser is made once, opened at its contents page, and reused after that.
    if (!helpView_) {
        helpView_ = HelpBrowser::inWindow();
        helpView_->showContents();
    }
    return helpView_;
}

void Manager::showHelp()
{
    if (options_.hidden)
        return;
    WindowFront::bring(*helpBrowser()->window());
}

void Manager::showHelpPage(const QString& fileName)
{
    if (options_.hidden)
        return;
    // The page loads before the window comes to the front, so it appears already on the page.
    helpBrowser()->showPage(fileName);
    showHelp();
}

QString Manager::homepageAddress()
{
    return QStringLiteral("https://vexa.example.org/");
}

void Manager::visitHomepage()
{
    // Without a browser the desktop says so only on standard error, which
    // nobody at a window reads.
    if (!QDesktopServices::openUrl(QUrl(homepageAddress())))
        Alert::run(QStringLiteral("Vexa Homepage"),
                   QStringLiteral("No web browser could be started for %1").arg(homepageAddress()),
                   {QStringLiteral("Ok")});
}

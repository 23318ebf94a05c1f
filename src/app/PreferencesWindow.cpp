/*
 * Builds the preferences dialog on first use and binds each control to a field of Preferences,
 * saving it to the user-defaults store as it changes. dialog() builds lazily, and showValues and
 * the show helpers return early until then. build lays out four group boxes and ends by filling
 * them through showValues. Changes that concern the rest of the program go out through the Actions
 * callbacks, each one called only when set. The wells and font fields sit in arrays indexed like
 * prefs_.colors and prefs_.fonts.
 */
#include "app/PreferencesWindow.h"

#include "app/ColorWell.h"
#include "app/FontChange.h"
#include "app/WindowFront.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The rows of the default fonts: the tag the font panel is asked with for
// each, and its title.
struct DefaultFontRow {
    // The Preferences font the row shows; it also indexes fontFields_.
    Preferences::DefaultFont font;
    // Passed to chooseFont, mapped back by defaultFontOfTag, and part of the row's button name.
    int tag;
    const char* title;
};

// clang-format off
const DefaultFontRow defaultFontRows[] = {
    {Preferences::AxisTitles,  3, "Axis titles"},
    {Preferences::AxisNumbers, 4, "Axis numbers"},
    {Preferences::Legend,      5, "Legend"},
};
// clang-format on

} // namespace

PreferencesWindow::PreferencesWindow(Preferences& preferences, UserDefaults& store, Actions actions)
        : prefs_(preferences)
        , store_(store)
        , actions_(std::move(actions))
{
}

PreferencesWindow::~PreferencesWindow() = default;

// A linear search of the rows; a tag of no row, such as 0, gives nothing.
std::optional<Preferences::DefaultFont> PreferencesWindow::defaultFontOfTag(int tag)
{
    for (const DefaultFontRow& f : defaultFontRows)
        if (f.tag == tag)
            return f.font;
    return std::nullopt;
}

QDialog& PreferencesWindow::dialog()
{
    // Built once; later calls return the same dialog, so its controls keep their state between
    // shows.
    if (!dialog_)
        build();
    return *dialog_;
}

void PreferencesWindow::show()
{
    WindowFront::bring(dialog());
}

void PreferencesWindow::build()
{
    // The dialog has no parent and belongs to dialog_, so it goes away with this window.
    dialog_ = std::make_unique<QDialog>();
    dialog_->setObjectName(QStringLiteral("preferences"));
    dialog_->setWindowTitle(QStringLiteral("Preferences"));
    auto* column = new QVBoxLayout(dialog_.get());

    auto* general = new QGroupBox(QStringLiteral("General"));
    auto* form = new QFormLayout(general);
    timeFormat_ = new QLineEdit;
    timeFormat_->setObjectName(QStringLiteral("p_tdf"));
    timeFormat_->setToolTip(QStringLiteral("Date and time format, e.g. %Y-%m-%d %H:%M:%S"));
    toolbar_ = new QCheckBox(QStringLiteral("Hide the tools and values of document windows"));
    toolbar_->setObjectName(QStringLiteral("p_toolbar"));
    initialDocument_ = new QCheckBox(QStringLiteral("Open a new document at start"));
    initialDocument_->setObjectName(QStringLiteral("p_initialdoc"));
    form->addRow(QStringLiteral("Time format"), timeFormat_);
    form->addRow(QString(), toolbar_);
    form->addRow(QString(), initialDocument_);
    // The format in use is the one typed so far; it is stored once typed.
    connect(timeFormat_, &QLineEdit::textChanged, this, [this](const QString& text) { prefs_.TDF = text; });
    connect(timeFormat_, &QLineEdit::editingFinished, this, [this] { prefs_.saveTimeFormat(store_); });
    // The switch is saved before the callback runs, so the callback already finds the new value in
    // prefs_ and in the store.
    connect(toolbar_, &QCheckBox::toggled, this, [this](bool on) {
        prefs_.windowToolbar = on;
        prefs_.saveWindowToolbar(store_);
        if (actions_.windowToolbarChanged)
            actions_.windowToolbarChanged();
    });
    connect(initialDocument_, &QCheckBox::toggled, this, [this](bool on) {
        prefs_.initialDocument = on;
        prefs_.saveInitialDocument(store_);
    });
    column->addWidget(general);

    column->addWidget(buildPaletteBox());
    column->addWidget(buildFontBox());

    auto* style = new QGroupBox(QStringLiteral("New Buffers"));
    auto* styleRow = new QHBoxLayout(style);
    auto* styleText = new QLabel(QStringLiteral("New buffers take the colours, lines, symbols and the "
                                                "drawing switches of the current buffer."));
    styleText->setWordWrap(true);
    styleRow->addWidget(styleText, 1);
    auto* useStyle = new QPushButton(QStringLiteral("Use Current Buffer's Style"));
    useStyle->setObjectName(QStringLiteral("p_defaultstyle"));
    // The button does nothing when no useCurrentBufferStyle action was given.
    connect(useStyle, &QPushButton::clicked, this, [this] {
        if (actions_.useCurrentBufferStyle)
            actions_.useCurrentBufferStyle();
    });
    styleRow->addWidget(useStyle);
    column->addWidget(style);
    column->addStretch(1);

    // The controls are filled only now, when every widget pointer that showValues uses has been
    // set.
    showValues();
}

QWidget* PreferencesWindow::buildPaletteBox()
{
    auto* box = new QGroupBox(QStringLiteral("Palette"));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(4);
    // Wells go eight to a grid row: well 10 lands at row 1, column 2.
    for (int n = 0; n < int(wells_.size()); ++n) {
        // The well joins the box through the grid. Its colorChosen passes only the well's index,
        // and colorChosen reads the colour back from the well.
        auto* well = new ColorWell(nullptr, ColorWell::Dialog::Modal);
        well->setObjectName(QStringLiteral("p_col%1").arg(n));
        well->setToolTip(QStringLiteral("Colour %1").arg(n));
        well->setFixedSize(30, 22);
        connect(well, &ColorWell::colorChosen, this, [this, n] { colorChosen(n); });
        wells_[std::size_t(n)] = well;
        grid->addWidget(well, n / 8, n % 8);
    }
    auto* revert = new QPushButton(QStringLiteral("Revert"));
    revert->setObjectName(QStringLiteral("p_revertcolors"));
    revert->setToolTip(QStringLiteral("Back to the program's own colours"));
    connect(revert, &QPushButton::clicked, this, [this] { revertColors(); });
    // Revert spans two grid rows in column 8, to the right of the eight well columns; column 9
    // takes the spare width.
    grid->addWidget(revert, 0, 8, 2, 1, Qt::AlignVCenter);
    grid->setColumnStretch(9, 1);
    return box;
}

QWidget* PreferencesWindow::buildFontBox()
{
    auto* box = new QGroupBox(QStringLiteral("Fonts of New Documents"));
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const DefaultFontRow& f : defaultFontRows) {
        auto* field = new QLineEdit;
        field->setReadOnly(true);
        // The field's object name is the font's defaults name key.
        field->setObjectName(QLatin1String(Preferences::fontKeys(f.font).nameKey));
        fontFields_[std::size_t(f.font)] = field;
        auto* choose = new QPushButton(QStringLiteral("Choose…"));
        choose->setObjectName(QStringLiteral("p_font%1").arg(f.tag));
        // The tag is copied into the lambda, so each button asks for its own row's font.
        connect(choose, &QPushButton::clicked, this, [this, tag = f.tag] {
            if (actions_.chooseFont)
                actions_.chooseFont(tag);
        });
        grid->addWidget(new QLabel(QString::fromUtf8(f.title)), row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(choose, row, 2);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return box;
}

void PreferencesWindow::showValues()
{
    // Without the dialog there are no controls; build shows the values when it ends.
    if (!dialog_)
        return;
    // Showing the preferences must not write them straight back.
    {
        // Only these three controls are blocked, because their slots would otherwise save the
        // values just read.
        const QSignalBlocker b1(timeFormat_), b2(toolbar_), b3(initialDocument_);
        timeFormat_->setText(prefs_.TDF);
        toolbar_->setChecked(prefs_.windowToolbar);
        initialDocument_->setChecked(prefs_.initialDocument);
    }
    showPaletteColors();
    showDefaultFonts();
}

void PreferencesWindow::showPaletteColors()
{
    if (!dialog_)
        return;
    // prefs_.colors must have at least as many entries as wells_, since both are indexed by n.
    for (std::size_t n = 0; n < wells_.size(); ++n)
        wells_[n]->setColor(prefs_.colors[n]);
}

void PreferencesWindow::showDefaultFonts()
{
    if (!dialog_)
        return;
    for (std::size_t i = 0; i < fontFields_.size(); ++i)
        fontFields_[i]->setText(FontChange::fontText(prefs_.fonts[i]));
}

void PreferencesWindow::colorChosen(int n)
{
    // The colour is read from the well, kept in prefs_ and saved for index n alone.
    prefs_.colors[std::size_t(n)] = wells_[std::size_t(n)]->color();
    prefs_.saveColor(store_, n);
}

void PreferencesWindow::revertColors()
{
    // The built-in palette replaces every colour, the stored colours are forgotten, and the wells
    // are refilled to match.
    prefs_.colors = Preferences::builtInPalette();
    Preferences::forgetColors(store_);
    showPaletteColors();
}

/*
 * Shows and edits the controller's current graphic while the current document or the main document
 * holds it, directly or in a sub-document at any depth. Its style controls double as the settings
 * of the next graphic drawn. update copies the graphic's style through showSettings and its
 * corners and size into the place cells. didChange writes the sending control back into the
 * graphic and replots. Without such a graphic the place cells are cleared and disabled, but the
 * style controls keep their values for graphicSettings to read into next_. Corners are shown and
 * read through CoordinateCells in the graphic's position mode.
 */
#include "inspectors/GraphicManager.h"

#include "app/PanelContext.h"
#include "app/PanelOutlets.h"
#include "inspectors/CoordinateCells.h"
#include "inspectors/TypedNumber.h"
#include "model/VexaDocument.h"
#include "util/NumberFormat.h"

#include "ui_graphic.h"

#include <QButtonGroup>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// Names this panel to typedNumber and CoordinateCells.
const QString kTitle = QStringLiteral("Graphic Inspector");
// What the painter draws: a line at most this wide, a head at most this long.
constexpr NumberRange lineWidthRange{0, 100};
constexpr NumberRange arrowSizeRange{0, 1000};

using Flag = Graphic::Flag;

// clang-format off
// The check boxes and the flag each one stands for (aspect only edits).
const struct {
    QCheckBox* Ui::GraphicPanel::*box;
    // field is the graphic's own flag, written as 1 or 0; setting is the bool in GraphicSettings.
    Flag Graphic::*field;
    bool GraphicSettings::*setting;
} switchRows[] = {
    {&Ui::GraphicPanel::arrowStart, &Graphic::arrow1, &GraphicSettings::arrow1},
    {&Ui::GraphicPanel::arrowEnd,   &Graphic::arrow2, &GraphicSettings::arrow2},
    {&Ui::GraphicPanel::fill,       &Graphic::fill,   &GraphicSettings::fill},
};

const struct {
    ColorWell* Ui::GraphicPanel::*well;
    QColor Graphic::*field;
    QColor GraphicSettings::*setting;
} colorRows[] = {
    {&Ui::GraphicPanel::color,     &Graphic::color,     &GraphicSettings::color},
    {&Ui::GraphicPanel::fillColor, &Graphic::fillcolor, &GraphicSettings::fillcolor},
};
// clang-format on

// The picture's width over its height; nothing without a usable picture.
std::optional<double> pictureRatio(const Graphic& g)
{
    if (!g.image)
        return std::nullopt;
    const QSizeF s = g.image->naturalSize();
    // Written as !(x > 0) so a NaN side is refused as well as zero or negative ones.
    if (!(s.width() > 0) || !(s.height() > 0))
        return std::nullopt;
    // A 400 by 200 picture gives 2.
    return s.width() / s.height();
}

int wholeNumber(double v)
{
    // NaN, infinite values and magnitudes of 1e9 or more become 0 instead of overflowing int;
    // otherwise the fraction is dropped, e.g. 12.8 gives 12.
    return std::isfinite(v) && std::fabs(v) < 1e9 ? int(v) : 0;
}

// The graphic, when the document (or one of its sub-views) still holds it.
bool holds(const VexaDocument& d, const GraphicItem* g)
{
    for (const auto& item : d.G)
        if (item.get() == g)
            return true;
    // Recursion finds a graphic at any depth of sub-documents; null sub-documents are skipped and
    // only addresses are compared.
    for (const auto& sub : d.SPD)
        if (sub && holds(*sub, g))
            return true;
    return false;
}

} // namespace

GraphicManager::GraphicManager(PanelContext& context)
        : InspectorManager(context)
        , ui_(new Ui::GraphicPanel)
{
    inspectorView = new QWidget;
    ui_->setupUi(inspectorView);
    Ui::GraphicPanel& u = *ui_;

    // The slider stops at 20, while a typed width may go up to 100.
    u.linewidthSlider->setDoubleRange(0, 20, 0.1);
    // Cell order x1, y1, x2, y2: an even index is an x value, and indices 2 and 3 are the far
    // corner; editCorner and update rely on this.
    position = {u.x1, u.y1, u.x2, u.y2};
    size = {u.sizeWidth, u.sizeHeight};
    for (QLineEdit* cell : position)
        bind(cell);
    for (QLineEdit* cell : size)
        bind(cell);

    type = taggedCells(u.type);
    posMode = taggedCells(u.posMode);
    display = taggedCells(u.display);
    arrowType = taggedCells(u.arrowType);
    for (QButtonGroup* cells : {type, posMode, display, arrowType})
        bind(cells);

    for (const auto& row : switchRows)
        bind(u.*row.box);
    for (const auto& row : colorRows)
        bind(u.*row.well);
    bind(u.aspect);
    bind(u.linewidth);
    bind(u.linewidthSlider);
    bind(u.arrowSize);
    bind(u.arrowSizeSlider);
    // The spin box is connected here rather than bound, and changes made while refreshing() is
    // true are not passed on.
    connect(u.dash, &QSpinBox::valueChanged, this, [this] {
        if (!refreshing())
            didChange(ui_->dash);
    });
}

GraphicManager::~GraphicManager() = default;

// A black line of width 2, undashed, with no fill or arrows, an open head of size 10, drawn in
// front (display 0) in view position mode (posmode 0).
GraphicSettings GraphicManager::newGraphic()
{
    GraphicSettings s;
    s.type = GraphicLine;
    s.linewidth = 2;
    s.dashp = 0;
    s.color = Color::black();
    s.fillcolor = Color::white();
    s.fill = s.arrow1 = s.arrow2 = false;
    s.display = 0;
    s.posmode = 0;
    s.arrowsize = 10;
    s.arrowtype = ArrowOpen;
    return s;
}

// Sets only the style controls; the place cells are left to update and showNoGraphic.
void GraphicManager::showSettings(const GraphicSettings& s)
{
    Refresh refresh(*this);
    Ui::GraphicPanel& u = *ui_;
    selectCell(type, s.type);
    u.linewidth->setText(formatNumberFixed(1, s.linewidth));
    u.linewidthSlider->setDoubleValue(s.linewidth);
    u.dash->setValue(s.dashp);
    for (const auto& row : colorRows)
        (u.*row.well)->setColor(s.*row.setting);
    for (const auto& row : switchRows)
        (u.*row.box)->setChecked(s.*row.setting);
    u.arrowSize->setText(formatNumberInteger(s.arrowsize));
    u.arrowSizeSlider->setValue(s.arrowsize);
    selectCell(arrowType, s.arrowtype);
    selectCell(display, s.display);
    selectCell(posMode, s.posmode);
}

// Const, yet it fills the mutable next_ and returns its address, so each call overwrites what the
// previous one returned.
const GraphicSettings* GraphicManager::graphicSettings() const
{
    const Ui::GraphicPanel& u = *ui_;
    GraphicSettings& s = next_;
    // checkedId is -1 when no cell is chosen, and a line is used then.
    s.type = type->checkedId() >= 0 ? type->checkedId() : GraphicLine;
    // The slider gives the width unless the text holds a number inside lineWidthRange, which wins.
    s.linewidth = u.linewidthSlider->doubleValue();
    // What was refused when typed is not taken here either.
    if (const double typed = doubleValueOf(u.linewidth->text());
        startsWithNumber(u.linewidth->text()) && typed >= lineWidthRange.min && typed <= lineWidthRange.max)
        s.linewidth = typed;
    s.dashp = u.dash->value();
    for (const auto& row : colorRows)
        s.*row.setting = (u.*row.well)->color();
    for (const auto& row : switchRows)
        s.*row.setting = (u.*row.box)->isChecked();
    // Out-of-range sizes are clamped, e.g. 5000 becomes 1000.
    s.arrowsize
        = std::clamp(integerValueOf(u.arrowSize->text()), int(arrowSizeRange.min), int(arrowSizeRange.max));
    // The -1 for no choice becomes 0.
    s.arrowtype = std::max(arrowType->checkedId(), 0);
    s.display = std::max(display->checkedId(), 0);
    s.posmode = std::max(posMode->checkedId(), 0);
    return &s;
}

void GraphicManager::setup()
{
    showSettings(newGraphic());
    showNoGraphic();
}

// Clears G and the place cells only when the item going away is the graphic on show.
void GraphicManager::forgetItem(const void* item)
{
    if (G != item)
        return;
    G = nullptr;
    showNoGraphic();
}

void GraphicManager::showNoGraphic()
{
    // The style controls stay: they are the next graphic's settings. The
    // place belongs to a graphic, and there is none to show or move.
    Refresh refresh(*this);
    for (QLineEdit* cell : position)
        cell->clear();
    for (QLineEdit* cell : size)
        cell->clear();
    ui_->aspect->setChecked(false);
    showPlace(false, false);
}

Graphic* GraphicManager::shownGraphic() const
{
    // Null when the current item is not a Graphic.
    auto* g = dynamic_cast<Graphic*>(context_.currentGraphic());
    VexaDocument* main = context_.mainDocument();
    return g && PD() && (holds(*PD(), g) || (main && holds(*main, g))) ? g : nullptr;
}

void GraphicManager::showPlace(bool graphic, bool picture)
{
    Ui::GraphicPanel& u = *ui_;
    for (QLineEdit* cell : position)
        cell->setEnabled(graphic);
    for (QLineEdit* cell : size)
        cell->setEnabled(graphic);
    // A picture's far corner follows from its size.
    u.x2->setEnabled(graphic && !picture);
    u.y2->setEnabled(graphic && !picture);
    u.aspect->setEnabled(picture);
}

void GraphicManager::update()
{
    // G is recomputed on each update, so a graphic no held document contains drops out here.
    G = shownGraphic();
    Ui::GraphicPanel& u = *ui_;
    if (!G) {
        showNoGraphic();
        return;
    }
    const Graphic& g = *G;

    GraphicSettings s;
    s.type = g.type;
    s.linewidth = g.linewidth;
    s.dashp = g.dashp;
    s.color = g.color;
    s.fillcolor = g.fillcolor;
    s.fill = g.fill != 0;
    s.arrow1 = g.arrow1 != 0;
    s.arrow2 = g.arrow2 != 0;
    s.arrowsize = g.arrowsize;
    s.arrowtype = g.arrowtype;
    s.display = g.display;
    s.posmode = g.posmode;
    showSettings(s);

    // Taken again because showSettings's guard ended when it returned.
    Refresh refresh(*this);
    const CoordinateCells cells(context_, *PD(), g.posmode, kTitle);
    const double corners[4] = {g.x1, g.y1, g.x2, g.y2};
    for (int i = 0; i < 4; ++i)
        position[std::size_t(i)]->setText(cells.show(i % 2 == 0, corners[i]));
    // The size is far minus near corner and can be negative, e.g. x1 = 50, x2 = 30 shows -20.
    size[0]->setText(formatNumberAuto(g.x2 - g.x1));
    size[1]->setText(formatNumberAuto(g.y2 - g.y1));
    // Sets the slider again from the graphic's own value through wholeNumber, so a size beyond int
    // range shows 0.
    u.arrowSizeSlider->setValue(wholeNumber(g.arrowsize));

    u.aspect->setChecked(g.aspect != 0);
    showPlace(true, g.image.has_value());
}

void GraphicManager::editCorner(Graphic& g, int tag)
{
    const CoordinateCells cells(context_, *PD(), g.posmode, kTitle);
    const bool x = tag % 2 == 0;
    // An unreadable entry leaves the graphic unchanged.
    const std::optional<double> v = cells.read(x, position[std::size_t(tag)]->text());
    if (!v)
        return;
    double& first = x ? g.x1 : g.y1;
    double& second = x ? g.x2 : g.y2;
    // Tags 2 and 3 move only the far corner.
    if (tag >= 2) {
        second = *v;
        return;
    }
    // A picture moves whole: it keeps its width and height.
    if (g.image)
        second += *v - first;
    first = *v;
}

void GraphicManager::editSize(Graphic& g, int tag)
{
    const CoordinateCells cells(context_, *PD(), g.posmode, kTitle);
    const bool x = tag == 0;
    const std::optional<double> v = cells.readExtent(x, size[std::size_t(tag)]->text());
    if (!v)
        return;
    // Aspect applies only with a usable picture; otherwise only the typed side changes.
    const std::optional<double> r = g.aspect ? pictureRatio(g) : std::nullopt;
    if (x) {
        // Only the far corner moves; with ratio 2 a typed width of 100 sets the height to 50.
        g.x2 = g.x1 + *v;
        if (r)
            g.y2 = g.y1 + *v / *r;
    } else {
        g.y2 = g.y1 + *v;
        if (r)
            g.x2 = g.x1 + *r * *v;
    }
}

void GraphicManager::didChange(QObject* sender)
{
    // Only a graphic the current document holds takes the edit; without
    // one the controls are the next graphic's settings.
    G = shownGraphic();
    if (!G)
        return;
    Graphic& g = *G;
    Ui::GraphicPanel& u = *ui_;

    if (sender == type)
        g.type = type->checkedId();
    for (int i = 0; i < 4; ++i)
        if (sender == position[std::size_t(i)])
            editCorner(g, i);
    for (int i = 0; i < 2; ++i)
        if (sender == size[std::size_t(i)])
            editSize(g, i);
    if (sender == u.linewidth)
        if (const std::optional<double> w = typedNumber(kTitle, u.linewidth->text(), lineWidthRange))
            g.linewidth = *w;
    if (sender == u.linewidthSlider)
        g.linewidth = u.linewidthSlider->doubleValue();
    if (sender == u.dash)
        g.dashp = u.dash->value();
    for (const auto& row : colorRows)
        if (sender == u.*row.well)
            g.*row.field = (u.*row.well)->color();
    for (const auto& row : switchRows)
        if (sender == u.*row.box)
            g.*row.field = (u.*row.box)->isChecked() ? 1 : 0;
    if (sender == u.aspect)
        g.aspect = u.aspect->isChecked() ? 1 : 0;
    if (sender == u.arrowSize)
        if (const std::optional<double> s = typedNumber(kTitle, u.arrowSize->text(), arrowSizeRange))
            g.arrowsize = int(*s);
    if (sender == u.arrowSizeSlider)
        g.arrowsize = u.arrowSizeSlider->value();
    if (sender == arrowType)
        g.arrowtype = arrowType->checkedId();
    if (sender == display)
        g.display = display->checkedId();
    if (sender == posMode) {
        // The graphic stays where it is on the page; its corners are told
        // in the new mode.
        double x1, y1, x2, y2;
        g.getPoints(x1, y1, x2, y2);
        g.posmode = posMode->checkedId();
        g.setPoints(x1, y1, x2, y2);
    }
    // Runs for any sender once G is set, even when no branch matched.
    PD()->replot();
}

/*
 * Keeps the axis-format panel and the document's per-axis settings in step, using small tables
 * that pair each control with the AxisSettings field it shows. The constructor builds the panel
 * and binds the controls. update copies the selected axis's settings into them under a Refresh
 * guard. apply writes back only the control that sent the change, to every axis that axesChanged
 * returns for the state of the all-axes box. Typed numbers are checked against a range before
 * anything is stored.
 */
#include "inspectors/AxisFormatManager.h"

#include "app/ColorWell.h"
#include "inspectors/AxisSelector.h"
#include "inspectors/DoubleSlider.h"
#include "inspectors/InsPopUpButton.h"
#include "inspectors/StyleIcons.h"
#include "inspectors/TypedNumber.h"
#include "model/VexaDocument.h"
#include "platform/DashPattern.h"
#include "util/NumberFormat.h"

#include "ui_axisformat.h"

#include <QButtonGroup>
#include <QCheckBox>

#include <cmath>

namespace {

using Redraw = VexaDocument::Redraw;
using Flag = AxisSettings::Flag;
using Panel = Ui::AxisFormatPanel;

// clang-format off
struct SwitchRow {
    // A member pointer, so one loop over switchRows serves every check box in the constructor,
    // update and apply.
    QCheckBox* Panel::*box;
    // update shows any nonzero flag as checked; apply stores Flag(isChecked()).
    Flag AxisSettings::*field;
};
const SwitchRow switchRows[] = {
    {&Panel::zeroLine,       &AxisSettings::zeroline},
    {&Panel::plotTicks,      &AxisSettings::ticks},
    {&Panel::plotMinorTicks, &AxisSettings::mticks},
    {&Panel::plotGrid,       &AxisSettings::grid},
    {&Panel::plotMinorGrid,  &AxisSettings::mgrid},
    {&Panel::gridFront,      &AxisSettings::gridfront},
    {&Panel::mgridFront,     &AxisSettings::mgridfront},
    {&Panel::ticksBoth,      &AxisSettings::ticksboth},
    {&Panel::mticksBoth,     &AxisSettings::mticksboth},
};

struct ColorRow {
    ColorWell* Panel::*well;
    QColor AxisSettings::*field;
};
const ColorRow colorRows[] = {
    {&Panel::zeroColor,  &AxisSettings::zerocolor},
    {&Panel::tickColor,  &AxisSettings::tickcolor},
    {&Panel::mtickColor, &AxisSettings::mtickcolor},
    {&Panel::gridColor,  &AxisSettings::gridcolor},
    {&Panel::mgridColor, &AxisSettings::mgridcolor},
};

// Widths: a field showing one decimal and a slider of steps of 0.1.
struct WidthRow {
    // The same line edits appear in fieldRows, which apply uses to read typed text; from this
    // table they are only bound and filled in.
    QLineEdit* Panel::*field;
    // The constructor gives it 0 to 10 in steps of 0.1, while a typed width may go up to
    // widthRange's 100.
    DoubleSlider* Panel::*slider;
    double AxisSettings::*value;
};
const WidthRow widthRows[] = {
    {&Panel::tickWidth,  &Panel::tickWidthSlider,  &AxisSettings::tickwidth},
    {&Panel::mtickWidth, &Panel::mtickWidthSlider, &AxisSettings::mtickwidth},
    {&Panel::gridWidth,  &Panel::gridWidthSlider,  &AxisSettings::gridwidth},
    {&Panel::mgridWidth, &Panel::mgridWidthSlider, &AxisSettings::mgridwidth},
};

struct PatternRow {
    // The popup's item index is the stored pattern number, after StyleIcons::fillDashes fills the
    // items.
    InsPopUpButton* Panel::*popUp;
    int AxisSettings::*field;
};
const PatternRow patternRows[] = {
    {&Panel::gridPattern,  &AxisSettings::gridpattern},
    {&Panel::mgridPattern, &AxisSettings::mgridpattern},
};
// clang-format on

const QString kTitle = QStringLiteral("Axis Format Inspector");

// The typed lengths and widths, each in what the painter draws; the major
// tick length counts whole points, the others are taken as typed.
constexpr NumberRange lengthRange{0, 1000};
constexpr NumberRange widthRange{0, 100};
// WholePoints truncates toward zero, so a typed 3.7 is stored as 3; AsTyped stores 3.7.
enum class Rounding { AsTyped, WholePoints };
// clang-format off
const struct FieldRow {
    // apply handles the first row whose field sent the change and then returns, so a width typed
    // here never reaches the slider loop.
    QLineEdit* Panel::*field;
    double AxisSettings::*value;
    // Passed to typedNumber; a value it refuses leaves every axis unchanged.
    NumberRange range;
    Rounding rounding;
} fieldRows[] = {
    {&Panel::tickLength,  &AxisSettings::ticklength,  lengthRange, Rounding::WholePoints},
    {&Panel::mtickLength, &AxisSettings::mticklength, lengthRange, Rounding::AsTyped},
    {&Panel::tickWidth,   &AxisSettings::tickwidth,   widthRange,  Rounding::AsTyped},
    {&Panel::mtickWidth,  &AxisSettings::mtickwidth,  widthRange,  Rounding::AsTyped},
    {&Panel::gridWidth,   &AxisSettings::gridwidth,   widthRange,  Rounding::AsTyped},
    {&Panel::mgridWidth,  &AxisSettings::mgridwidth,  widthRange,  Rounding::AsTyped},
};
// clang-format on

} // namespace

AxisFormatManager::AxisFormatManager(PanelContext& context)
        : AxisInspector(context)
        , ui_(new Panel)
{
    inspectorView = new QWidget;
    ui_->setupUi(inspectorView);
    Panel& u = *ui_;
    attach(u.insAxisFormatSel);

    // Kept as a member so that update can select the cell for s.tickstyle and apply can match the
    // sender and read checkedId.
    tickStyle = taggedCells(u.tickStyle);
    bind(tickStyle);
    // Both length sliders hold whole numbers from 0 to 30 and take focus only by Tab.
    for (QSlider* s : {u.tickLengthSlider, u.mtickLengthSlider}) {
        s->setRange(0, 30);
        s->setFocusPolicy(Qt::TabFocus);
    }
    bind(u.tickLength);
    bind(u.tickLengthSlider);
    bind(u.mtickLength);
    bind(u.mtickLengthSlider);
    for (const WidthRow& row : widthRows) {
        (u.*row.slider)->setDoubleRange(0, 10, 0.1);
        bind(u.*row.field);
        bind(u.*row.slider);
    }
    for (const PatternRow& row : patternRows) {
        StyleIcons::fillDashes(*(u.*row.popUp));
        bind(u.*row.popUp);
    }
    for (const SwitchRow& row : switchRows)
        bind(u.*row.box);
    for (const ColorRow& row : colorRows)
        bind(u.*row.well);
}

AxisFormatManager::~AxisFormatManager() = default;

void AxisFormatManager::update()
{
    if (!showDocument())
        return;
    Refresh refresh(*this);
    Panel& u = *ui_;
    // The settings shown are those of the axis that axis() picks, used as an index into the
    // document's axes.
    const AxisSettings& s = PD()->axes[std::size_t(axis())];

    for (const ColorRow& row : colorRows)
        (u.*row.well)->setColor(s.*row.field);
    for (const SwitchRow& row : switchRows)
        (u.*row.box)->setChecked(s.*row.field != 0);
    u.tickLength->setText(formatNumberInteger(s.ticklength));
    u.tickLengthSlider->setValue(int(s.ticklength));
    // A typed minor length may keep a fraction, so the text shows it truncated, as int() does for
    // the slider: 2.6 shows as 2 in both.
    u.mtickLength->setText(formatNumberInteger(std::trunc(s.mticklength)));
    u.mtickLengthSlider->setValue(int(s.mticklength));
    for (const WidthRow& row : widthRows) {
        (u.*row.field)->setText(formatNumberFixed(1, s.*row.value));
        (u.*row.slider)->setDoubleValue(s.*row.value);
    }
    // A stored number outside 0 to DashPattern::Count - 1 is shown as index -1 rather than passed
    // through.
    for (const PatternRow& row : patternRows) {
        const int pattern = s.*row.field;
        (u.*row.popUp)->setCurrentIndex(pattern >= 0 && pattern < DashPattern::Count ? pattern : -1);
    }
    selectCell(tickStyle, s.tickstyle);
}

void AxisFormatManager::apply(QObject* sender)
{
    VexaDocument& d = *PD();
    Panel& u = *ui_;
    // The list of axis indices to change, chosen by whether the all-axes box is checked.
    const std::vector<int> axes = axesChanged(u.allaxis->isChecked());
    // A typed number is read once for every axis it goes to; a refused one
    // changes nothing, and the refresh shows what is stored.
    for (const FieldRow& row : fieldRows) {
        if (sender != u.*row.field)
            continue;
        const std::optional<double> typed = typedNumber(kTitle, (u.*row.field)->text(), row.range);
        if (!typed)
            return;
        // Rounded once, before the loop, so every axis receives the same value.
        const double value = row.rounding == Rounding::WholePoints ? std::trunc(*typed) : *typed;
        for (int k : axes)
            d.setAxis(k, row.value, value, Redraw::Later);
        return;
    }
    // Every table is checked against the sender for each target axis; rows whose control did not
    // send the change do nothing.
    for (int k : axes) {
        for (const ColorRow& row : colorRows)
            if (sender == u.*row.well)
                d.setAxis(k, row.field, (u.*row.well)->color(), Redraw::Later);
        for (const SwitchRow& row : switchRows)
            if (sender == u.*row.box)
                d.setAxis(k, row.field, Flag((u.*row.box)->isChecked()), Redraw::Later);
        // Slider values are whole numbers stored as doubles, so moving the minor-length slider
        // drops any typed fraction.
        if (sender == u.tickLengthSlider)
            d.setAxis(k, &AxisSettings::ticklength, double(u.tickLengthSlider->value()), Redraw::Later);
        if (sender == u.mtickLengthSlider)
            d.setAxis(k, &AxisSettings::mticklength, double(u.mtickLengthSlider->value()), Redraw::Later);
        for (const WidthRow& row : widthRows)
            if (sender == u.*row.slider)
                d.setAxis(k, row.value, (u.*row.slider)->doubleValue(), Redraw::Later);
        for (const PatternRow& row : patternRows)
            if (sender == u.*row.popUp)
                d.setAxis(k, row.field, (u.*row.popUp)->currentIndex(), Redraw::Later);
        if (sender == tickStyle)
            d.setAxis(k, &AxisSettings::tickstyle, tickStyle->checkedId(), Redraw::Later);
    }
}

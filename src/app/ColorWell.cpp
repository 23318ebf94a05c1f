/*
 * Draws a button as a colour swatch and lets a click choose a new colour. It uses either a modal
 * dialog or one colour dialog shared by every well. A chosen colour is stored and announced
 * through colorChosen, while setColor only stores and repaints.
 */
#include "app/ColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionToolButton>

namespace {

// One dialog for every well, as the platform has one colour panel: it edits
// the well clicked last, live.
QColorDialog* sharedDialog()
{
    // The guarded pointer turns null if the dialog is ever deleted, and the next call then makes a
    // new one.
    static QPointer<QColorDialog> dialog;
    if (!dialog) {
        dialog = new QColorDialog;
        dialog->setOption(QColorDialog::ShowAlphaChannel, true);
        // Without buttons, every change reaches the well at once through currentColorChanged.
        dialog->setOption(QColorDialog::NoButtons, true);
        dialog->setWindowTitle(QStringLiteral("Colors"));
    }
    return dialog;
}

} // namespace

ColorWell::ColorWell(QWidget* parent, Dialog dialog)
        : QToolButton(parent)
{
    setMinimumSize(36, 20);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (dialog == Dialog::Modal) {
        connect(this, &QToolButton::clicked, this, &ColorWell::askModally);
    } else {
        setFocusPolicy(Qt::TabFocus);
        connect(this, &QToolButton::clicked, this, &ColorWell::openDialog);
    }
}

void ColorWell::setColor(const QColor& color)
{
    // An unchanged colour causes no repaint.
    if (color == color_)
        return;
    color_ = color;
    QWidget::update();
}

void ColorWell::chooseColor(const QColor& color)
{
    // QColorDialog::getColor gives an invalid colour when cancelled, and that changes nothing.
    if (!color.isValid())
        return;
    setColor(color);
    emit colorChosen(color_);
}

void ColorWell::openDialog()
{
    QColorDialog* dialog = sharedDialog();
    // The dialog speaks to one well at a time: the one clicked last.
    static QMetaObject::Connection edited;
    // Cutting the previous well loose before setCurrentColor keeps that call's change signal from
    // reaching it.
    QObject::disconnect(edited);
    dialog->setCurrentColor(color_);
    edited = connect(dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& c) {
        // Skips the echo of the colour this well already has.
        if (c != color_)
            chooseColor(c);
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ColorWell::askModally()
{
    // The tooltip serves as the dialog's title.
    chooseColor(QColorDialog::getColor(color_, window(), toolTip()));
}

void ColorWell::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter p(this);
    const QRect swatch = rect().adjusted(5, 4, -5, -4);
    // A checkerboard shows through a transparent colour.
    const int s = 5;
    // Cells of 5 pixels alternate by the parity of their column plus row: cell (0,0) is white and
    // cell (1,0) light gray.
    for (int y = swatch.top(); y <= swatch.bottom(); y += s)
        for (int x = swatch.left(); x <= swatch.right(); x += s)
            p.fillRect(QRect(x, y, s, s).intersected(swatch),
                       ((x - swatch.left()) / s + (y - swatch.top()) / s) % 2 ? Qt::lightGray : Qt::white);
    // Painted over the board, so only a colour's transparency lets the board show.
    p.fillRect(swatch, color_);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

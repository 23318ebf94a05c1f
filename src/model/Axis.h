#pragma once

// Tick positions of one axis of a graph: the values of the major ticks (where
// numbers are printed) and of the minor ticks between them, for linear,
// logarithmic and time axes. The view makes a fresh Axis for every axis and
// grid it draws, initialises it with the visible range and the user's texts
// for that axis (start, end, step, minor count, origin; empty means
// automatic), reads A, MA, lmo and format, and drops it.
//
// Every walk is bounded: impossible or absurd settings (a zero, negative or
// non-finite step, too many steps, non-finite range ends, times the calendar
// cannot represent) leave both tick lists empty rather than looping.

#include <QString>

class Calendar;

#include <vector>

class Axis {
public:
    double start = 0; // first value of the walk (log: first decade exponent)
    double end = 0; // last value of the walk (log: last decade exponent)
    double step = 0; // distance of major ticks (log: in decades; time: seconds)
    double min = 0; // the smaller range end
    double max = 0; // the larger range end
    double fmin = 0; // the smaller magnitude of the two range ends
    double fmax = 0; // the larger magnitude
    double mintick = 0; // minor intervals per major step; calendar steps: minor ticks per major
    double expo = 0; // decimal exponent of the range's midpoint (linear)
    double dx = 0; // preset linear step, used instead of the automatic one when non-zero
    double dxy = 0; // the automatic step fits this many times into the range: 4 linear, 8 time
    double lmo = 0; // log axes: the smallest major tick when there are two or more, else 0
    std::vector<double> A; // major tick values, ascending
    std::vector<double> MA; // minor tick values
    // Log axes over less than a decade hold no major tick; the values that
    // carry numbers in their place: the minor ticks at whole multiples of
    // their decade, else every minor tick, else the two ends of the axis.
    std::vector<double> NA;
    QString format; // time axes: the date pattern that suits the chosen step
    // Time axes: the typed step could not be walked over the range, and the
    // automatic step is used in its place.
    bool typedStepRefused = false;

    // The most steps a linear walk (and a logarithmic one with a typed step)
    // may take, counted one step beyond each range end.
    static constexpr int maxSteps = 200;
    // The values that carry numbers: the major ticks, or NA when there are
    // none.
    const std::vector<double>& numbered() const { return A.empty() ? NA : A; }

    // Minor counts typed by the user are clamped to this.
    static constexpr int maxMinorCount = 1000;

    // Linear ticks over [a, b] (either order). lo and hi bound the values
    // that get ticks, stepText replaces the step, minorText the number of
    // minor intervals, origin shifts the grid to pass through that value.
    void initWithRange(double a, double b, const QString& lo, const QString& hi, const QString& stepText,
                       const QString& minorText, const QString& origin);

    // Decades over [a, b]; both ends must be positive. stepText is a number
    // of decades, minorText a number n of minor intervals per decade
    // (multiples of 10/n). A range without a major tick is numbered all the
    // same (NA).
    void initForLogWithRange(double a, double b, const QString& lo, const QString& hi,
                             const QString& stepText, const QString& minorText);

    // Time ticks over [a, b] (seconds since 2001-01-01 00:00:00 UTC, low end
    // first). stepText may be a calendar word ("m", "3m", "y", "10y", ...), a
    // week text "<n>w<weekday>" or a duration "[[[d:]h:]m:]s"; one that would
    // take more than maxSteps steps (or none) gives way to the automatic step
    // and sets typedStepRefused. lo and hi have no effect on time axes.
    void initForTimeWithRange(double a, double b, const QString& lo, const QString& hi,
                              const QString& stepText, const QString& minorText);

private:
    void reset();
    // min and max in order, and the magnitudes of the two ends in order.
    void takeRange(double a, double b);
    // Walks from start by step while the value stays at most end, putting
    // each major value and the minor ones after it that lie within the range
    // and within [low, high] into A and MA. With snapZero a value within a
    // thousandth of a step of zero is 0. Both lists are emptied when the walk
    // stops advancing or would not end.
    void walkEvenly(double low, double high, bool snapZero);

    // Time axes (AxisTime.cpp).
    struct CalendarStep;
    // The automatic step for a range of that many seconds: step, mintick,
    // format and the calendar units.
    void chooseAutomaticTimeStep(double range, CalendarStep& calendar);
    // A typed calendar word ("m", "3m", "y", ...) or week text
    // ("<n>w<weekday>") in place of the step; false for any other text.
    bool takeStepWord(const QString& stepText, CalendarStep& calendar);
    // The ticks of a step longer than two weeks through the calendar, from
    // 1 January of the year of cal's time (aligned for multi-year steps and
    // to the weekday) up to b.
    void walkCalendar(Calendar& cal, const CalendarStep& calendar, double a, double b);
    // A minor count typed by the user: its leading integer, 0 for a negative
    // or unreadable text, at most maxMinorCount.
    static int minorCountFrom(const QString& text);
    // The integer at the start of a typed text (leading blanks and a sign
    // allowed, "1e2" reads 1, "2,5" reads 2), 0 when there is none; clamped
    // to +-1e9 so that absurd texts stay harmless.
    static int leadingInteger(const QString& text);
};

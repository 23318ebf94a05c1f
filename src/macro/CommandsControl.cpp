// Control flow: if/else/endif, the three loops and endloop, the repeating
// timer and the perl time-out. The flags are one level deep: an if inside an
// if, or a loop inside a loop, replaces the outer state.

#include "macro/Macro.h"
#include "macro/MacroCommandFamilies.h"
#include "macro/MacroCommandTable.h"
#include "macro/MacroHost.h"
#include "model/VexaDocument.h"

#include <vector>

namespace {

using Section = MacroCommandTable::Section;

void doIf(Macro& m, const MacroCommandCall&)
{
    // Entering an if sets IFMODE and first clears IFCOND, so an operator matching none of the
    // eight below leaves the condition false.
    m.IFMODE = 1;
    m.IFCOND = 0;
    // The operator is lowered first, so "EQ" and "Ne" match too. The numeric forms compare D[0]
    // with D[2]; "eq" and "ne" compare the texts S[0] and S[2] case-insensitively, e.g. "Abc eq
    // abc" holds.
    const QString op = m.S.value(1).toLower();
    const double a = m.D[0];
    const double b = m.D[2];
    bool holds = false;
    if (op == QLatin1String("=="))
        holds = a == b;
    else if (op == QLatin1String("!="))
        holds = a != b; // also when either is not a number
    else if (op == QLatin1String(">"))
        holds = a > b;
    else if (op == QLatin1String(">="))
        holds = a >= b;
    else if (op == QLatin1String("<"))
        holds = a < b;
    else if (op == QLatin1String("<="))
        holds = a <= b;
    else if (op == QLatin1String("eq"))
        holds = m.S.value(0).compare(m.S.value(2), Qt::CaseInsensitive) == 0;
    else if (op == QLatin1String("ne"))
        holds = m.S.value(0).compare(m.S.value(2), Qt::CaseInsensitive) != 0;
    m.IFCOND = holds ? 1 : 0;
}

void doElse(Macro& m, const MacroCommandCall&)
{
    // Else turns 1 into 0 and any other value into 1.
    m.IFCOND = m.IFCOND == 1 ? 0 : 1;
}

void doEndif(Macro& m, const MacroCommandCall&)
{
    // Only IFMODE is cleared; IFCOND keeps its last value.
    m.IFMODE = 0;
}

void startLoop(Macro& m, int index, MacroLoopValues values, int mode)
{
    // The command's own index is recorded along with the values.
    m.LOOPSTART = index;
    m.LOOP = std::move(values);
    // The first value is taken out at once, so LOOP afterwards holds only the values still to
    // come.
    m.LOOPVAL = m.LOOP.takeFirst();
    m.LOOPMODE = mode;
}

void doLoop(Macro& m, const MacroCommandCall& call)
{
    // An empty range starts no loop and leaves any earlier loop state in place.
    if (m.R.empty())
        return;
    // Loop values pass through "%g" text, as they always have: six
    // significant digits.
    MacroLoopValues values = m.R;
    values.setSixDigits(true);
    startLoop(m, call.index, std::move(values), 1);
}

void doBufferloop(Macro& m, const MacroCommandCall& call)
{
    if (m.B.isEmpty())
        return;
    std::vector<double> values;
    values.reserve(std::size_t(m.B.size()));
    for (const QString& v : m.B)
        values.push_back(v.toInt());
    MacroLoopValues indices;
    indices.setList(std::move(values));
    startLoop(m, call.index, std::move(indices), 3);
}

void doDataloop(Macro& m, const MacroCommandCall& call)
{
    const int index = m.I[0];
    // An index outside the document's buffers starts no loop.
    if (index < 0 || index >= m.PD->bufferCount())
        return;
    DataBuffer* buffer = m.PD->DB[std::size_t(index)].get();
    const int points = buffer->nop();
    if (points <= 0)
        return;
    m.LOOPSTART = call.index;
    // The buffer is borrowed, not owned: the document keeps it.
    m.DB = buffer;
    m.LOOP.setWholeNumbers(0, points - 1);
    m.LOOPVAL = m.LOOP.takeFirst();
    m.LOOPMODE = 3;
    m.LOOPBUFFER = index;
}

void doEndloop(Macro& m, const MacroCommandCall&)
{
    // This only raises the flag; this body neither steps nor ends the loop.
    m.LOOPNEXT = 1;
}

void doTimer(Macro& m, const MacroCommandCall&)
{
    // A timer that is already running ignores the call, keeping its counts.
    if (m.timerRunning())
        return;
    m.startTimer(m.D[0]);
    m.timermaxcount = m.I[1];
    m.timercount = 0;
    // The counts start again from zero for each new timer.
    m.failedTimedRuns = 0;
    // Without a host the timer still starts; only the button and table updates are skipped.
    if (m.M) {
        m.M->setExecuteButtonTitle(QStringLiteral("Stop"));
        m.M->reloadMacroTable();
    }
}

void doStoptimer(Macro& m, const MacroCommandCall&)
{
    if (!m.timerRunning())
        return;
    m.stopTimer();
    if (m.M)
        m.M->reloadMacroTable();
}

void doPerltimeout(Macro& m, const MacroCommandCall&)
{
    m.perltimeout = m.D[0];
}

} // namespace

void registerControlCommands(MacroCommandTable& t)
{
    const Section s = Section::ControlFlow;
    // Branches, loops and the perl time-out set only the run's own state:
    // they may run with the run's variable writes held back.
    const auto holding
        = [&t, s](const char* name, const char* signature, int minimum, MacroCommandBody body) {
              MacroCommandForm& form
                  = t.add(s, QLatin1String(name), QLatin1String(signature), minimum, std::move(body));
              form.holdsVariables = true;
          };
    holding("if", "usu", 3, doIf);
    holding("else", "", 0, doElse);
    holding("endif", "", 0, doEndif);
    holding("loop", "r", 1, doLoop);
    holding("bufferloop", "b", 1, doBufferloop);
    holding("dataloop", "i", 1, doDataloop);
    holding("endloop", "", 0, doEndloop);
    // Timer and stoptimer use a plain add, so their forms are not marked holdsVariables.
    t.add(s, QStringLiteral("timer"), QStringLiteral("di"), 1, doTimer);
    t.add(s, QStringLiteral("stoptimer"), QString(), 0, doStoptimer);
    holding("perltimeout", "d", 1, doPerltimeout);
}

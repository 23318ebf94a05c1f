/*
 * Routes every alert, beep and text question through one process-wide Handler. The handler is held
 * in a function-local static guarded by a mutex. current() copies the handler under the lock, so
 * the copy runs unlocked. setHandler() fills missing parts from defaultHandler() before swapping.
 * ScriptedAlerts installs a recording handler on construction and puts back the replaced one on
 * destruction.
 */
#include "platform/Alert.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex& handlerMutex()
{
    static std::mutex m;
    return m;
}

Alert::Handler& installed()
{
    // Initialised on first use, so an alert raised during static initialisation still finds the
    // default.
    static Alert::Handler h = Alert::defaultHandler();
    return h;
}

Alert::Handler current()
{
    std::lock_guard lock(handlerMutex());
    return installed();
}

void writeToStderr(const QString& title, const QString& message)
{
    const QByteArray line = (title + QStringLiteral(": ") + message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

} // namespace

Alert::Handler Alert::defaultHandler()
{
    Handler h;
    h.run = [](const Request& r) {
        writeToStderr(r.title, r.message);
        return 0;
    };
    h.input = [](const InputRequest& r) -> std::optional<QString> {
        writeToStderr(r.title, r.message);
        return std::nullopt;
    };
    h.beep = [] {
        // A bell in a redirected log is only noise.
        if (::isatty(STDERR_FILENO)) {
            std::fputc('\a', stderr);
            std::fflush(stderr);
        }
    };
    return h;
}

Alert::Handler Alert::setHandler(Handler handler)
{
    // Gaps are filled before the lock is taken, so the installed handler always has all three
    // parts.
    const Handler fallback = defaultHandler();
    if (!handler.run)
        handler.run = fallback.run;
    if (!handler.beep)
        handler.beep = fallback.beep;
    if (!handler.input)
        handler.input = fallback.input;
    std::lock_guard lock(handlerMutex());
    Handler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

int Alert::run(const QString& title, const QString& message, const QStringList& buttons)
{
    Request request{title, message, buttons};
    if (request.buttons.isEmpty())
        request.buttons << QStringLiteral("Ok");
    // Called outside the lock: a message box runs a nested event loop, and
    // whatever happens there may raise another alert.
    const int answer = current().run(request);
    // E.g. an answer of 3 or -1 with two buttons counts as 0.
    return (answer >= 0 && answer < request.buttons.size()) ? answer : 0;
}

bool Alert::show(const Outcome& outcome)
{
    // A reported outcome shows its alert and never beeps as well.
    const bool tell = outcome.isReported();
    if (tell)
        run(outcome.title(), outcome.message(), {QStringLiteral("Ok")});
    else if (outcome.beeps())
        beep();
    return tell;
}

void Alert::beep()
{
    current().beep();
}

std::optional<QString> Alert::input(const QString& title, const QString& message, const QString& defaultText)
{
    // Outside the lock for the same reason as run().
    return current().input(InputRequest{title, message, defaultText});
}

ScriptedAlerts::ScriptedAlerts(std::initializer_list<int> answers)
        : answers_(answers)
{
    Alert::Handler h;
    // The lambdas capture this, which is why the class cannot be copied and must stay alive while
    // installed.
    h.run = [this](const Alert::Request& r) {
        requests_.push_back(r);
        if (answers_.empty())
            return 0;
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    };
    h.beep = [this] { ++beeps_; };
    h.input = [this](const Alert::InputRequest& r) -> std::optional<QString> {
        inputRequests_.push_back(r);
        if (inputAnswers_.empty())
            return r.defaultText;
        // A queued nullopt cancels the question; a queued text answers it.
        const bool answered = inputAnswers_.front().has_value();
        const QString text = answered ? *inputAnswers_.front() : QString();
        inputAnswers_.pop_front();
        if (!answered)
            return std::nullopt;
        return text;
    };
    previous_ = Alert::setHandler(std::move(h));
}

ScriptedAlerts::~ScriptedAlerts()
{
    // Nested instances must be destroyed in reverse order, since each puts back exactly the
    // handler it replaced.
    Alert::setHandler(std::move(previous_));
}

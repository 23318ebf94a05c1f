/*
 * Keeps undo and redo steps as groups of callbacks, gathers the callbacks registered while a step
 * runs into that step's way back, and reports menu changes to one handler. A registration goes
 * into the innermost open group, or straight onto the undo stack as a step of one action. With
 * event grouping on and a QCoreApplication present, an implicit outer group collects everything
 * until a queued call on timerContext_ closes it. runStep takes the top exact step off its stack,
 * runs its actions newest first with mode_ set, and pushes what they registered onto the other
 * stack. Discarding actions also strips, step by step, the actions aimed at the objects they held.
 */
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include <algorithm>
#include <utility>

UndoManager::UndoManager() = default;
UndoManager::~UndoManager() = default;

// Event grouping needs an event loop to close its group, so it applies only when a
// QCoreApplication exists.
bool UndoManager::hasApplication() const
{
    return QCoreApplication::instance() != nullptr;
}

// The implicit event group and the group that collects the way back during an
// undo or redo are ours: callers can neither end them nor undo past them.
int UndoManager::explicitLevel() const
{
    // With an implicit group and two explicit begins, open_ has size 3 and the explicit level is
    // 2. Only one internal group can be open at a time, because runStep closes the implicit group
    // before it opens the way-back group.
    const int internal = (implicitOpen_ || mode_ != Mode::Normal) ? 1 : 0;
    return int(open_.size()) - internal;
}

int UndoManager::groupingLevel() const
{
    return int(open_.size());
}

// Called only while open_ is empty, so the implicit group is always open_.front(). Raising the
// generation makes any close queued for an earlier group do nothing.
void UndoManager::openImplicitGroup()
{
    open_.emplace_back();
    implicitOpen_ = true;
    ++implicitGeneration_;
    scheduleImplicitClose();
}

void UndoManager::scheduleImplicitClose()
{
    implicitCloseScheduled_ = true;
    // The generation is captured so that the queued close can tell whether its group is still the
    // one that is open.
    const unsigned generation = implicitGeneration_;
    // Queued on timerContext_: a pending close dies with this manager.
    QMetaObject::invokeMethod(
        &timerContext_,
        [this, generation] {
            if (!implicitOpen_ || generation != implicitGeneration_)
                return; // that group was closed by undo/redo already
            implicitCloseScheduled_ = false;
            // A group begun in one event and still open waits for its end;
            // endUndoGrouping schedules the close again.
            if (explicitLevel() > 0)
                return;
            closeOuterGroup();
            notifyIfChanged();
        },
        Qt::QueuedConnection);
}

void UndoManager::closeOuterGroup()
{
    // Callers reach here with an explicit level of 0, so open_ holds only the front group. An
    // empty group adds no step.
    Group group = std::move(open_.front());
    open_.clear();
    implicitOpen_ = false;
    implicitCloseScheduled_ = false;
    ++implicitGeneration_;
    if (!group.actions.empty())
        pushStep(undoStack_, std::move(group));
}

void UndoManager::closeImplicitGroup()
{
    // The close is refused while a caller's explicit group is open inside the implicit one.
    if (implicitOpen_ && explicitLevel() == 0) {
        closeOuterGroup();
        notifyIfChanged();
    }
}

void UndoManager::pushStep(std::vector<Group>& stack, Group&& group)
{
    stack.push_back(std::move(group));
    trim(stack);
}

void UndoManager::trim(std::vector<Group>& stack)
{
    // levels_ 0 means no limit. With levels_ 3 and five steps, the two oldest steps at the front
    // are moved out and discarded, which also strips the actions aimed at what they held.
    if (levels_ > 0 && stack.size() > std::size_t(levels_)) {
        std::vector<Group> gone(std::make_move_iterator(stack.begin()),
                                std::make_move_iterator(stack.end() - levels_));
        stack.erase(stack.begin(), stack.end() - levels_);
        discarded(gone);
    }
}

bool UndoManager::isExact(const Group& group)
{
    // An action without an exact test counts as exact, and a group is exact only if all its
    // actions are, so an empty group is exact.
    return std::all_of(group.actions.begin(), group.actions.end(),
                       [](const Action& a) { return !a.aim.exact || a.aim.exact(); });
}

const UndoManager::Group* UndoManager::newestExact(const std::vector<Group>& stack)
{
    // Searches newest first and only skips inexact steps; runStep is what drops them.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (isExact(*it))
            return &*it;
    return nullptr;
}

// Any group with an action aimed at target loses all its actions. The objects those actions held
// are appended to held, so the caller strips them in turn. Groups left empty are erased from both
// stacks; open groups stay, emptied.
void UndoManager::strip(const void* target, std::vector<const void*>& held)
{
    // The actions aimed at an object that is gone cannot run, and the steps
    // they belonged to cannot restore exactly without them: those steps go
    // whole. They are destroyed only at the end, all stacks consistent.
    std::vector<Action> gone;
    auto aimedAt = [target](const Action& a) { return a.aimsAt(target); };
    auto take = [&](std::vector<Action>& actions) {
        for (Action& a : actions) {
            // The holds are copied before the action is moved into gone.
            held.insert(held.end(), a.aim.holds.begin(), a.aim.holds.end());
            gone.push_back(std::move(a));
        }
        actions.clear();
    };
    for (auto* stack : {&undoStack_, &redoStack_}) {
        for (Group& g : *stack)
            if (std::any_of(g.actions.begin(), g.actions.end(), aimedAt))
                take(g.actions);
        std::erase_if(*stack, [](const Group& g) { return g.actions.empty(); });
    }
    for (Group& g : open_)
        if (std::any_of(g.actions.begin(), g.actions.end(), aimedAt))
            take(g.actions);
    // running_ holds the rest of a step being run; emptying it ends that step's loop early.
    if (std::any_of(running_.begin(), running_.end(), aimedAt))
        take(running_);
}

// Destroying the actions releases what they held, so actions elsewhere that are aimed at those
// objects are stripped too. Each strip can add more held objects, taken last in, first out; the
// guard caps the rounds at 1 << 20.
void UndoManager::discarded(std::vector<Action>& gone)
{
    std::vector<const void*> held;
    for (const Action& a : gone)
        held.insert(held.end(), a.aim.holds.begin(), a.aim.holds.end());
    // The held objects die with these actions.
    gone.clear();
    for (int guard = 0; !held.empty() && guard < 1 << 20; ++guard) {
        const void* target = held.back();
        held.pop_back();
        strip(target, held);
    }
}

// Flattens the groups into one list of actions, so the strip cascade runs once over all of them.
void UndoManager::discarded(std::vector<Group>& gone)
{
    std::vector<Action> actions;
    for (Group& g : gone)
        actions.insert(actions.end(), std::make_move_iterator(g.actions.begin()),
                       std::make_move_iterator(g.actions.end()));
    gone.clear();
    discarded(actions);
}

bool UndoManager::Action::aimsAt(const void* target) const
{
    return std::find(aim.targets.begin(), aim.targets.end(), target) != aim.targets.end();
}

void UndoManager::registerUndo(const void* target, std::function<void()> action)
{
    // A plain target, with no held objects and no exact test.
    add(Action{Aim{{target}, {}, {}}, std::move(action)});
}

void UndoManager::registerUndo(Aim aim, std::function<void()> action)
{
    add(Action{std::move(aim), std::move(action)});
}

void UndoManager::add(Action&& action)
{
    // A null callback, or a registration while disabled, still goes through discarded, so whatever
    // the action held is released with the usual cascade.
    if (!action.run || disabled_ > 0) {
        std::vector<Action> refused;
        refused.push_back(std::move(action));
        discarded(refused);
        notifyIfChanged();
        return;
    }
    if (mode_ == Mode::Normal) {
        // A new registration in normal mode ends the redo history. The old redo steps are
        // discarded only after the new action is stored, so the cascade also reaches the new
        // action if it is aimed at an object a redo step held.
        std::vector<Group> redo = std::exchange(redoStack_, {});
        // Without an open group and without event grouping, each registration becomes a step of
        // its own.
        if (open_.empty() && !(groupsByEvent_ && hasApplication())) {
            Group single;
            single.actions.push_back(std::move(action));
            pushStep(undoStack_, std::move(single));
        } else {
            if (open_.empty())
                openImplicitGroup();
            open_.back().actions.push_back(std::move(action));
        }
        discarded(redo);
        notifyIfChanged();
        return;
    }
    // While undoing or redoing, open_ holds at least the way-back group pushed by runStep, so the
    // action joins the innermost group.
    open_.back().actions.push_back(std::move(action));
    notifyIfChanged();
}

void UndoManager::beginUndoGrouping()
{
    // With event grouping, an explicit group is nested inside an implicit one, so the whole event
    // still ends up as one step.
    if (open_.empty() && mode_ == Mode::Normal && groupsByEvent_ && hasApplication())
        openImplicitGroup();
    open_.emplace_back();
    notifyIfChanged();
}

void UndoManager::beginUndoGrouping(const QString& name)
{
    beginUndoGrouping();
    setActionName(name);
}

void UndoManager::endUndoGrouping()
{
    // The implicit and way-back groups do not count, so an unmatched end cannot close them.
    if (explicitLevel() <= 0) {
        qWarning("UndoManager: endUndoGrouping without a matching beginUndoGrouping");
        return;
    }
    Group inner = std::move(open_.back());
    open_.pop_back();
    // The outermost explicit group becomes a step. An inner group merges its actions into its
    // parent, and gives the parent its name only if the parent has none.
    if (open_.empty()) {
        if (!inner.actions.empty())
            pushStep(undoStack_, std::move(inner));
    } else {
        Group& outer = open_.back();
        outer.actions.insert(outer.actions.end(), std::make_move_iterator(inner.actions.begin()),
                             std::make_move_iterator(inner.actions.end()));
        if (outer.name.isEmpty())
            outer.name = inner.name;
        // A queued close that found an explicit group open returned without closing; once only the
        // implicit group is left, the close is queued again.
        if (implicitOpen_ && open_.size() == 1 && !implicitCloseScheduled_)
            scheduleImplicitClose();
    }
    notifyIfChanged();
}

void UndoManager::setGroupsByEvent(bool on)
{
    // Takes effect at the next registration or begin; an implicit group that is already open stays
    // until its queued close.
    groupsByEvent_ = on;
}

bool UndoManager::undo()
{
    return runStep(Mode::Undoing);
}

bool UndoManager::redo()
{
    return runStep(Mode::Redoing);
}

bool UndoManager::runStep(Mode mode)
{
    // Refused while a step is running and inside a caller's group. An open implicit group is
    // closed first so that its actions can be undone at once.
    if (mode_ != Mode::Normal || explicitLevel() > 0)
        return false;
    closeImplicitGroup();
    std::vector<Group>& from = mode == Mode::Undoing ? undoStack_ : redoStack_;
    // Steps that can no longer restore exactly are dropped, not half run.
    std::vector<Group> inexact;
    // With exact step A below steps B and C whose exact tests now fail, C and B are discarded and
    // A runs.
    while (!from.empty() && !isExact(from.back())) {
        inexact.push_back(std::move(from.back()));
        from.pop_back();
    }
    discarded(inexact);
    if (from.empty()) {
        notifyIfChanged();
        return false;
    }

    // The step leaves the stack before any of it runs, so actions that
    // register or remove actions only ever see consistent stacks.
    Group step = std::move(from.back());
    from.pop_back();
    // Actions run from the back, newest first. Each one leaves running_ before it runs, so an
    // action that removes actions does not find itself.
    running_ = std::move(step.actions);
    mode_ = mode;
    // The way-back group takes the step's name, so the reverse step keeps that name unless an
    // action sets another.
    open_.push_back(Group{{}, step.name});

    try {
        while (!running_.empty()) {
            Action action = std::move(running_.back());
            running_.pop_back();
            action.run();
        }
    } catch (...) {
        running_.clear();
        open_.clear();
        mode_ = Mode::Normal;
        notifyIfChanged();
        throw;
    }

    // Groups an action opened and never closed still belong to the way back.
    Group back;
    for (Group& g : open_) {
        back.actions.insert(back.actions.end(), std::make_move_iterator(g.actions.begin()),
                            std::make_move_iterator(g.actions.end()));
    }
    back.name = open_.empty() ? step.name : open_.front().name;
    open_.clear();
    mode_ = Mode::Normal;
    if (!back.actions.empty())
        pushStep(mode == Mode::Undoing ? redoStack_ : undoStack_, std::move(back));
    notifyIfChanged();
    return true;
}

bool UndoManager::canUndo() const
{
    if (mode_ != Mode::Normal || explicitLevel() > 0)
        return false;
    // An open implicit group with exact actions counts as undoable, because runStep closes it
    // before taking the top step.
    if (implicitOpen_ && !open_.front().actions.empty() && isExact(open_.front()))
        return true;
    return newestExact(undoStack_) != nullptr;
}

bool UndoManager::canRedo() const
{
    return mode_ == Mode::Normal && explicitLevel() == 0 && newestExact(redoStack_) != nullptr;
}

bool UndoManager::isUndoing() const
{
    return mode_ == Mode::Undoing;
}

void UndoManager::setActionName(const QString& name)
{
    // Names the innermost open group if one is open, otherwise the newest undo step.
    if (!open_.empty())
        open_.back().name = name;
    else if (!undoStack_.empty())
        undoStack_.back().name = name;
    notifyIfChanged();
}

QString UndoManager::undoActionName() const
{
    if (implicitOpen_ && !open_.front().actions.empty() && isExact(open_.front()))
        return open_.front().name;
    const Group* step = newestExact(undoStack_);
    return step ? step->name : QString();
}

QString UndoManager::redoActionName() const
{
    const Group* step = newestExact(redoStack_);
    return step ? step->name : QString();
}

void UndoManager::refreshState()
{
    notifyIfChanged();
}

void UndoManager::removeAllActions()
{
    // Everything goes at once: nothing is left that could point at what
    // the steps held.
    std::vector<Group> undo = std::exchange(undoStack_, {});
    std::vector<Group> redo = std::exchange(redoStack_, {});
    for (Group& g : open_)
        g.actions.clear();
    undo.clear();
    redo.clear();
    notifyIfChanged();
}

void UndoManager::removeAllActionsWithTarget(const void* target)
{
    std::vector<Action> gone;
    // Unlike strip, this removes only the actions aimed at target; the rest of their groups stay.
    auto take = [target, &gone](std::vector<Action>& actions) {
        for (auto it = actions.begin(); it != actions.end();) {
            if (it->aimsAt(target)) {
                gone.push_back(std::move(*it));
                it = actions.erase(it);
            } else {
                ++it;
            }
        }
    };
    for (auto* stack : {&undoStack_, &redoStack_}) {
        for (Group& g : *stack)
            take(g.actions);
        std::erase_if(*stack, [](const Group& g) { return g.actions.empty(); });
    }
    for (Group& g : open_)
        take(g.actions);
    take(running_);
    // The objects held by the removed actions are then stripped in turn.
    discarded(gone);
    notifyIfChanged();
}

void UndoManager::disableUndoRegistration()
{
    // Calls nest: registration resumes only when every disable has been matched by an enable.
    ++disabled_;
}

void UndoManager::enableUndoRegistration()
{
    if (disabled_ == 0) {
        qWarning("UndoManager: enableUndoRegistration without a matching disable");
        return;
    }
    --disabled_;
}

void UndoManager::setLevelsOfUndo(int levels)
{
    // A negative value becomes 0, which means no limit.
    levels_ = std::max(levels, 0);
    trim(undoStack_);
    trim(redoStack_);
    notifyIfChanged();
}

void UndoManager::setChangeHandler(std::function<void()> handler)
{
    changeHandler_ = std::move(handler);
    // The current state becomes the baseline, so installing a handler does not itself cause a
    // call.
    lastState_ = menuState();
}

UndoManager::MenuState UndoManager::menuState() const
{
    return MenuState{canUndo(), canRedo(), undoActionName(), redoActionName()};
}

void UndoManager::notifyIfChanged()
{
    // Mid-step states are not worth showing; runStep reports once at its end.
    if (mode_ != Mode::Normal || notifying_)
        return;
    // notifying_ stops re-entry when the handler calls notifyIfChanged itself.
    notifying_ = true;
    // A handler that itself changes the stacks gets told about that too, but
    // a handler that changes them on every call cannot keep us here.
    for (int round = 0; round < 4; ++round) {
        // The state is compared again after each call. A handler that keeps changing it is cut off
        // after the fourth round.
        const MenuState now = menuState();
        if (now == lastState_)
            break;
        lastState_ = now;
        if (!changeHandler_)
            break;
        // The handler is copied first, so it may replace or clear changeHandler_ while it runs.
        auto handler = changeHandler_;
        handler();
    }
    notifying_ = false;
}

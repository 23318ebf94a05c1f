#pragma once

// What the editors of a stored list (the macros, the MySQL queries) share:
// the controller they work for, the table of the list's names, the pane made
// on first request, the list as this instance last read or wrote it in the
// user defaults, and the panels for list files.
//
// Main thread only.

#include "app/Manager.h"
#include "app/NameListTable.h"
#include "platform/Outcome.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <utility>

class QTableView;
class QVBoxLayout;

class StoredListEditor : public QObject {
public:
    ~StoredListEditor() override;
    StoredListEditor(const StoredListEditor&) = delete;
    StoredListEditor& operator=(const StoredListEditor&) = delete;

    // The pane, made on the first call and showing the editor's state.
    // Whoever shows it takes it over (Qt ownership); a pane never handed to a
    // host goes with the editor. A run that never asks for it never makes it:
    // the list, the selected row and the actions need no widget.
    QWidget* view();
    bool hasView() const { return !view_.isNull(); }

    // --- the table -----------------------------------------------------------------------
    void reload();
    // The selected row, or -1 when none is selected inside the list.
    int selectedRow() const;
    void selectRow(int row);
    // True while the controller holds edits back (its noedit, while documents
    // or panes are switched): a name typed into the table is then dropped, as
    // in every side table.
    bool editsHeld() const { return manager_.noedit != 0; }

protected:
    explicit StoredListEditor(Manager& manager);

    // The table of the names; its renames are dropped while edits are held.
    void makeTable(const QString& header, NameListTable::Access access, const QString& objectName);
    // The table's view, made with the pane.
    QTableView* tableView();

    // Makes the pane's widgets; view() calls it once.
    virtual void buildView() = 0;
    // The start of every pane: a scroll area of that name, so that a short
    // host scrolls the pane rather than squeezing it, around an empty widget
    // whose column comes back to be filled. The filling flag is raised: the
    // widgets report changes while they are made.
    QVBoxLayout* startPane(const QString& objectName);
    // The widget, once the pane is made.
    template <class Widget> Widget* made(const QPointer<Widget>& widget)
    {
        view();
        return widget.data();
    }

    // The chosen path of an open or save panel for list files of the suffix;
    // empty when cancelled.
    QString askForListFile(FilePanels::Request::Kind kind, const QString& title, const QString& suffix);

    // --- the list's actions, shared by the editors ------------------------------------------
    // The derived editor owns the list (a vector of its items) and passes it
    // in; these hooks are what differs.

    // Stores the changed list, reloads the table, selects the row and shows it.
    virtual void afterListChange(int select) = 0;
    // The item of the row is about to leave the list (deleted, or replaced by
    // an import).
    virtual void removing(int /*row*/) { }
    // An import that was cancelled or refused: the list is as it was.
    virtual void listKept() { }

    // Rewrites the list's entry `key` in the user defaults with what
    // archive() makes (nothing when it cannot), after takeIn(bytes) was given
    // what another instance sharing the store wrote there since this one
    // last read or wrote it: neither instance loses the other's items.
    template <class TakeIn, class Archive>
    void storeList(const QString& key, const TakeIn& takeIn, const Archive& archive)
    {
        const QByteArray now = storedNow(key);
        if (!now.isEmpty() && now != storedList_)
            takeIn(now);
        if (const std::optional<QByteArray> bytes = archive().first)
            keepStored(key, *bytes);
    }

    // afterListChange at the selected row, or at the first when none is selected.
    void afterListChangeAtSelection();

    // Swaps the selected item with the one `by` rows away (-1 up, +1 down);
    // nothing when either is outside the list.
    template <class List> void moveSelected(List& list, int by)
    {
        const int row = selectedRow();
        const int to = row + by;
        if (row < 0 || to < 0 || to >= int(list.size()))
            return;
        std::swap(list[std::size_t(row)], list[std::size_t(to)]);
        afterListChange(to);
    }

    // The title and text of a question.
    struct Question {
        QString title;
        QString text;
    };
    // Asks `question` first; `all` removes every item, otherwise the selected
    // one. A beep without a selected item. An emptied list gets fresh().
    template <class List, class Fresh>
    void deleteSelected(List& list, bool all, const Question& question, const Fresh& fresh)
    {
        const int row = selectedRow();
        if (row < 0) {
            beep();
            return;
        }
        const bool confirmed = confirmDelete(question);
        if (confirmed) {
            const int first = all ? 0 : row;
            const int end = all ? int(list.size()) : row + 1;
            for (int r = first; r < end; ++r)
                removing(r);
            list.erase(list.begin() + first, list.begin() + end);
        }
        // The editor then shows whatever item is selected: it never writes
        // the text of a deleted item into another one.
        if (list.empty())
            list.push_back(fresh());
        afterListChange(confirmed ? 0 : row);
    }

    // A save panel titled `title`, then the selected item (selectedOnly) or
    // the whole list written as a list file of the suffix by
    // write(path, items), which returns what happened. A beep for an empty
    // list, or for selectedOnly without a selected item.
    template <class List, class Write>
    void exportList(const List& list, bool selectedOnly, const QString& title, const QString& suffix,
                    const Write& write)
    {
        // The row as chosen before the panel, which runs the event loop.
        const int row = selectedRow();
        const QString path = askForExportFile(int(list.size()), selectedOnly, title, suffix);
        if (path.isEmpty())
            return;
        showOutcome(write(path, selectedOnly ? List{list[std::size_t(row)]} : list));
    }

    // An open panel titled `title`, then the items read(path) finds
    // in the list file appended to the list (append) or in its place. A file
    // read refuses is refused with "File Open Error" and the reason.
    template <class List, class Read>
    void importList(List& list, bool append, const QString& title, const QString& suffix, const Read& read)
    {
        const QString path = askForListFile(FilePanels::Request::Open, title, suffix);
        if (path.isEmpty()) {
            listKept();
            return;
        }
        auto [loaded, outcome] = read(path);
        if (!loaded) {
            refuseFile(outcome.message());
            listKept();
            return;
        }
        if (!append) {
            for (int r = 0; r < int(list.size()); ++r)
                removing(r);
            list.clear();
        }
        for (auto& item : *loaded)
            list.push_back(std::move(item));
        afterListChangeAtSelection();
    }

private:
    // What the templates above show the user, kept out of the header.
    static void beep();
    static bool confirmDelete(const Question& question);
    static void showOutcome(const Outcome& outcome);
    static void refuseFile(const QString& why);
    // What the entry holds, the store synchronised first.
    static QByteArray storedNow(const QString& key);
    // The bytes into the entry, and into storedList_.
    void keepStored(const QString& key, const QByteArray& bytes);
    // askForListFile for a save, after a beep when there is nothing to export.
    QString askForExportFile(int count, bool selectedOnly, const QString& title, const QString& suffix);

protected:
    Manager& manager_;
    // The list's table, holding the selected row (its view made with the pane).
    NameListTable* table_ = nullptr;
    QPointer<QWidget> view_;
    // What the list's key in the user defaults held when this instance last
    // read or wrote it.
    QByteArray storedList_;
    // Set while the editor's controls are filled from an item of the list, so
    // that the filling is not taken for an edit and saved.
    bool filling_ = false;
};

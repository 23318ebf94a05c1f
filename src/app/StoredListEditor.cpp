/*
 * Implements the shared editor base outside its templates: the pane made on first request, a table
 * whose renames are dropped while edits are held, the file panels, the alerts the templates use,
 * and reading and writing the list's entry in the user defaults. keepStored records what it wrote
 * in storedList_, which storeList compares with storedNow to notice another instance's writes.
 */
#include "app/StoredListEditor.h"

#include "platform/Alert.h"
#include "platform/UserDefaults.h"

#include <QFrame>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

// The manager is the QObject parent, so the editor is deleted with it.
StoredListEditor::StoredListEditor(Manager& manager)
        : QObject(&manager)
        , manager_(manager)
{
}

StoredListEditor::~StoredListEditor()
{
    // A pane never handed to a host is still ours. The editor's own part is
    // gone by now: its widgets report nothing more to it on their way out.
    if (view_ && !view_->parent()) {
        // Each child is cut off from this first, because the derived part is already destroyed and
        // a signal sent while they are deleted would reach it.
        for (QObject* widget : view_->findChildren<QObject*>())
            widget->disconnect(this);
        delete view_;
    }
}

QWidget* StoredListEditor::view()
{
    // buildView is expected to set view_ through startPane; otherwise it runs again on every call.
    if (!view_)
        buildView();
    return view_;
}

void StoredListEditor::makeTable(const QString& header, NameListTable::Access access,
                                 const QString& objectName)
{
    // Wraps the derived editor's rename so that a name typed while edits are held is refused.
    access.rename = [this, rename = std::move(access.rename)](int row, const QString& name) {
        return !editsHeld() && rename(row, name);
    };
    table_ = new NameListTable(header, std::move(access), objectName, this);
}

QTableView* StoredListEditor::tableView()
{
    // Makes the pane first, since table_ stays null until buildView calls makeTable.
    view();
    return table_->view();
}

QVBoxLayout* StoredListEditor::startPane(const QString& objectName)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    view_ = scroll;
    // Left raised here; nothing in this file lowers it.
    filling_ = true;
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

void StoredListEditor::reload()
{
    table_->reload();
}

int StoredListEditor::selectedRow() const
{
    return table_->selectedRow();
}

void StoredListEditor::selectRow(int row)
{
    table_->selectRow(row);
}

QString StoredListEditor::askForListFile(FilePanels::Request::Kind kind, const QString& title,
                                         const QString& suffix)
{
    FilePanels::Request r;
    r.kind = kind;
    r.title = title;
    r.suffix = suffix;
    const QStringList paths = manager_.filePanels().ask(r);
    // Only the first chosen path is used.
    return paths.isEmpty() ? QString() : paths.first();
}

QString StoredListEditor::askForExportFile(int count, bool selectedOnly, const QString& title,
                                           const QString& suffix)
{
    if (count == 0 || (selectedOnly && selectedRow() < 0)) {
        beep();
        return QString();
    }
    return askForListFile(FilePanels::Request::Save, title, suffix);
}

void StoredListEditor::afterListChangeAtSelection()
{
    const int row = selectedRow();
    // With no selection the change is shown at row 0.
    afterListChange(row >= 0 ? row : 0);
}

void StoredListEditor::beep()
{
    Alert::beep();
}

bool StoredListEditor::confirmDelete(const Question& question)
{
    // True only for button index 1, "Delete"; any other answer counts as cancel.
    return Alert::run(question.title, question.text, {QStringLiteral("Cancel"), QStringLiteral("Delete")})
        == 1;
}

void StoredListEditor::showOutcome(const Outcome& outcome)
{
    Alert::show(outcome);
}

void StoredListEditor::refuseFile(const QString& why)
{
    Alert::run(QStringLiteral("File Open Error"), why, {QStringLiteral("Ok")});
}

QByteArray StoredListEditor::storedNow(const QString& key)
{
    UserDefaults& defaults = UserDefaults::standard();
    // Synchronised before reading, so a value another instance wrote is seen.
    defaults.synchronize();
    return defaults.dataForKey(key);
}

void StoredListEditor::keepStored(const QString& key, const QByteArray& bytes)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(key, bytes);
    defaults.synchronize();
    // Remembered as what this instance last wrote, for storeList's comparison.
    storedList_ = bytes;
}

/*
 * Edits the stored list of MySQL queries: a table of names above the fields of one query, with
 * buttons to add, copy, delete, move, run, import and export. MYQ is the list, and fields_ holds
 * the query the fields show. filling_ keeps the fields' own change signals from saving while
 * showFields writes them. Each change to MYQ goes through store(), which hands storeList the
 * archive and takeInStored. takeInStored merges a list found under the key into MYQ, with
 * storedList_ as the common base. The view is built on demand, and until then fieldsQuery works
 * from fields_ and showFields does nothing.
 */
#include "app/QueryEditor.h"

#include "app/Manager.h"
#include "app/NameListTable.h"
#include "io/QueryListFile.h"
#include "io/StoredListFile.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"
#include "platform/UserDefaults.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSizePolicy>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

QueryEditor::QueryEditor(Manager& manager)
        : StoredListEditor(manager)
{
    // The table's callbacks read and rename MYQ directly; a change of selection refills the fields
    // from the newly selected row.
    makeTable(QStringLiteral("MySQL Query"),
              {[this] { return int(MYQ.size()); },
               [this](int row) { return MYQ[std::size_t(row)].name; },
               [this](int row, const QString& name) { return rename(row, name); },
               {},
               [this] { updateMySQLImport(selectedRow()); }},
              QStringLiteral("mysqlTable"));
}

void QueryEditor::buildView()
{
    QVBoxLayout* column = startPane(QStringLiteral("MySQLView"));

    QTableView* table = table_->view();
    // Room for about four rows, each the font height plus 6 pixels.
    table->setMinimumHeight(4 * (table->fontMetrics().height() + 6));
    column->addWidget(table, 1);

    auto button = [this](const QString& title, const QString& tip, auto action) {
        auto* b = new QPushButton(title);
        b->setToolTip(tip);
        // setAutoDefault(false) keeps the buttons from becoming the default button of a dialog
        // they sit in.
        b->setAutoDefault(false);
        b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(button(QStringLiteral("+"), QStringLiteral("Add a new query"), [this] { my_add(); }));
    listRow->addWidget(button(QStringLiteral("Duplicate"), QStringLiteral("Duplicate the selected query"),
                              [this] { my_duplicate(); }));
    listRow->addWidget(button(QStringLiteral("−"), QStringLiteral("Delete the selected query"),
                              [this] { my_delete(false); }));
    listRow->addWidget(
        button(QStringLiteral("▲"), QStringLiteral("Move the query up"), [this] { my_moveUp(); }));
    listRow->addWidget(
        button(QStringLiteral("▼"), QStringLiteral("Move the query down"), [this] { my_moveDown(); }));
    listRow->addStretch(1);
    QPushButton* deleteAll = button(QStringLiteral("Delete All…"),
                                    QStringLiteral("Delete every stored query"), [this] { my_delete(true); });
    deleteAll->setObjectName(QStringLiteral("my_deleteAll"));
    listRow->addWidget(deleteAll);
    column->addLayout(listRow);

    auto* fields = new QFormLayout;
    host_ = new QLineEdit;
    db_ = new QLineEdit;
    port_ = new QLineEdit;
    user_ = new QLineEdit;
    passwd_ = new QLineEdit;
    passwd_->setEchoMode(QLineEdit::Password);
    sql_ = new QPlainTextEdit;
    sql_->setTabChangesFocus(true);
    sql_->setMinimumHeight(5 * sql_->fontMetrics().lineSpacing());
    sql_->setPlaceholderText(QStringLiteral("SELECT x, y FROM measurements"));
    const std::pair<const char*, QLineEdit*> named[] = {
        {"my_host", host_}, {"my_db", db_}, {"my_port", port_}, {"my_user", user_}, {"my_passwd", passwd_},
    };
    for (const auto& [name, field] : named) {
        field->setObjectName(QLatin1String(name));
        // Each line field saves on editingFinished, while the SQL box saves on every change.
        connect(field, &QLineEdit::editingFinished, this, [this] { my_save(); });
    }
    sql_->setObjectName(QStringLiteral("my_sql"));
    connect(sql_, &QPlainTextEdit::textChanged, this, [this] { my_sqlHasChanged(); });
    fields->addRow(QStringLiteral("Host"), host_);
    fields->addRow(QStringLiteral("Database"), db_);
    fields->addRow(QStringLiteral("Port"), port_);
    fields->addRow(QStringLiteral("User"), user_);
    fields->addRow(QStringLiteral("Password"), passwd_);
    fields->addRow(QStringLiteral("SQL"), sql_);
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    column->addLayout(fields, 2);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(button(QStringLiteral("Run"),
                              QStringLiteral("Run the query into the current document"),
                              [this] { my_execute(); }));
    fileRow->addStretch(1);
    fileRow->addWidget(button(QStringLiteral("Import…"),
                              QStringLiteral("Replace the list by a query-list file"),
                              [this] { my_import(false); }));
    fileRow->addWidget(button(QStringLiteral("Append…"),
                              QStringLiteral("Append the queries of a query-list file"),
                              [this] { my_import(true); }));
    fileRow->addWidget(button(QStringLiteral("Export…"), QStringLiteral("Export the selected query"),
                              [this] { my_export(true); }));
    fileRow->addWidget(button(QStringLiteral("Export All…"), QStringLiteral("Export the whole list"),
                              [this] { my_export(false); }));
    column->addLayout(fileRow);

    // Now that the fields exist, saving is let through and the selected query is written into
    // them.
    filling_ = false;
    showFields();
}

// --- the list in the user defaults ------------------------------------------------------

void QueryEditor::loadFromDefaults()
{
    // An empty entry and one that does not unarchive are both taken as no list.
    const QByteArray data = UserDefaults::standard().dataForKey(QueryListFile::defaultsKey());
    std::optional<std::vector<MySQLQuery>> stored;
    if (!data.isEmpty())
        stored = QueryListFile::unarchive(data).first;
    // storedList_ keeps the bytes as read, as the base for later merges; bytes that do not read
    // are not kept.
    storedList_ = stored ? data : QByteArray();
    MYQ = stored ? std::move(*stored) : std::vector<MySQLQuery>();
    // An empty list gets one default query and is stored at once, so the table starts with a row.
    if (MYQ.empty()) {
        MYQ.push_back(MySQLQuery::defaultQuery());
        store();
    }
    reload();
    selectRow(0);
    showSelected();
}

void QueryEditor::store()
{
    storeList(
        QueryListFile::defaultsKey(), [this](const QByteArray& now) { takeInStored(now); },
        [this] { return QueryListFile::archive(MYQ); });
}

void QueryEditor::takeInStored(const QByteArray& now)
{
    // Bytes that do not unarchive are ignored.
    std::optional<std::vector<MySQLQuery>> theirs = QueryListFile::unarchive(now).first;
    if (!theirs)
        return;
    // The base is storedList_; a base that does not read counts as an empty list.
    const std::vector<MySQLQuery> base
        = QueryListFile::unarchive(storedList_).first.value_or(std::vector<MySQLQuery>());
    const int row = selectedRow();
    // The selected query is keyed before the merge so that the selection can follow it. Without a
    // match, the old row is kept, clamped to the new last row: row 5 in a list now 3 long gives
    // row 2.
    const StoredListFile::ItemKey selected = StoredListFile::keyAt(MYQ, row);
    // When mergeWithStore returns false, the table and its selection stay as they were.
    if (!StoredListFile::mergeWithStore(MYQ, base, std::move(*theirs),
                                        [](const MySQLQuery& q) -> const MySQLQuery& { return q; }))
        return;
    reload();
    table_->selectRowQuietly(StoredListFile::rowOf(MYQ, selected, std::min(row, int(MYQ.size()) - 1)));
    showSelected();
}

// --- the table ------------------------------------------------------------------------------

bool QueryEditor::rename(int row, const QString& name)
{
    if (row < 0 || row >= int(MYQ.size()))
        return false;
    MYQ[std::size_t(row)].name = name;
    // Every rename is stored at once.
    store();
    return true;
}

void QueryEditor::showSelected()
{
    updateMySQLImport(selectedRow());
}

void QueryEditor::afterListChange(int select)
{
    // The row of the same query once the store's changes are in.
    const StoredListFile::ItemKey shown = StoredListFile::keyAt(MYQ, select);
    // The key is taken before store(), whose merge can shift rows, and reload comes after it so
    // that the table shows the merged list.
    store();
    reload();
    table_->selectRowQuietly(StoredListFile::rowOf(MYQ, shown, select));
    showSelected();
}

// --- the editor's actions ---------------------------------------------------------------------

void QueryEditor::my_add()
{
    MYQ.push_back(MySQLQuery::defaultQuery());
    // A new query goes at the end and becomes the selection.
    afterListChange(int(MYQ.size()) - 1);
}

void QueryEditor::my_duplicate()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The copy is named with " copy" added, so "Daily" becomes "Daily copy", and it is appended.
    MySQLQuery copy = MYQ[std::size_t(row)];
    copy.name = QStringLiteral("%1 copy").arg(copy.name);
    MYQ.push_back(std::move(copy));
    afterListChange(int(MYQ.size()) - 1);
}

void QueryEditor::my_delete(bool all)
{
    // all picks the question shown; deleteSelected also gets a maker of default queries.
    deleteSelected(MYQ, all,
                   all ? Question{QStringLiteral("Delete All MySQL Queries"),
                                  QStringLiteral("clicking 'Delete' removes all MySQL queries immediately")}
                       : Question{QStringLiteral("Delete MySQL Query"),
                                  QStringLiteral("clicking 'Delete' removes this MySQL query immediately")},
                   [] { return MySQLQuery::defaultQuery(); });
}

void QueryEditor::my_save()
{
    const int row = selectedRow();
    // No saving while showFields fills the fields, without the view, or without a selected row.
    if (row < 0 || filling_ || !hasView())
        return;
    MySQLQuery& q = MYQ[std::size_t(row)];
    MySQLQuery edited = fieldsQuery();
    // The name comes from the list, since the fields hold none.
    edited.name = q.name;
    // fields_ follows the fields even when nothing changed, so a later showFields keeps what is
    // typed.
    fields_ = edited;
    // An unchanged query is not stored; editingFinished also fires when a field merely loses
    // focus.
    if (edited == q)
        return;
    q = std::move(edited);
    store();
}

void QueryEditor::my_moveUp()
{
    moveSelected(MYQ, -1);
}

void QueryEditor::my_moveDown()
{
    moveSelected(MYQ, +1);
}

void QueryEditor::my_execute()
{
    // Without a current document a new one is made; when that fails too, nothing runs.
    VexaDocument* document = manager_.current.document;
    if (!document)
        document = manager_.newDocument();
    if (!document)
        return;
    // The query run is the one in the fields, saved or not.
    const MySQLQuery query = fieldsQuery();
    const Outcome outcome = MySQLImport::importMySQL(*document, query, palette());
    // When Alert::show returns true, the import ends here without a rescale.
    if (Alert::show(outcome))
        return;
    // The import leaves the ranges and the drawing to its caller: one
    // rescale, which replots.
    document->rescale(true, manager_.axis12());
}

void QueryEditor::my_export(bool selectedOnly)
{
    // selectedOnly is true for Export and false for Export All.
    exportList(MYQ, selectedOnly, QStringLiteral("MySQL Export"), QueryListFile::suffix(),
               QueryListFile::write);
}

void QueryEditor::my_import(bool append)
{
    // append is true for Append and false for Import.
    importList(MYQ, append, QStringLiteral("MySQL Import"), QueryListFile::suffix(), QueryListFile::read);
}

void QueryEditor::my_sqlHasChanged()
{
    // Every change of the SQL text passes the same checks as the line fields.
    my_save();
}

void QueryEditor::updateMySQLImport(int row)
{
    // Nothing is shown without a selection or for a row outside the list; fields_ then keeps its
    // previous query.
    if (selectedRow() < 0 || row < 0 || row >= int(MYQ.size()))
        return;
    fields_ = MYQ[std::size_t(row)];
    showFields();
}

void QueryEditor::showFields()
{
    if (!hasView() || !fields_)
        return;
    const MySQLQuery& q = *fields_;
    filling_ = true;
    host_->setText(q.host);
    db_->setText(q.db);
    // The port shows as a number; fieldsQuery reads it back with toInt, so a text that is no
    // number gives port 0.
    port_->setText(QString::number(q.port));
    user_->setText(q.user);
    passwd_->setText(q.passwd);
    // setPlainText is skipped for equal text, since it would reset the cursor and emit
    // textChanged.
    if (sql_->toPlainText() != q.sql)
        sql_->setPlainText(q.sql);
    filling_ = false;
}

MySQLQuery QueryEditor::fieldsQuery() const
{
    // With the view the fields are the source, without it fields_, and without that an empty
    // query. The name is always left empty here, and my_save fills it in.
    if (hasView())
        return MySQLQuery(QString(), host_->text(), db_->text(), port_->text().trimmed().toInt(),
                          user_->text(), passwd_->text(), sql_->toPlainText());
    if (!fields_)
        return MySQLQuery(QString(), QString(), QString(), 0, QString(), QString(), QString());
    MySQLQuery q = *fields_;
    q.name.clear();
    return q;
}

void QueryEditor::merge(std::vector<MySQLQuery> loaded)
{
    // The loaded queries are merged by name, then treated as any list change at the current
    // selection.
    StoredListFile::mergeByName(MYQ, std::move(loaded));
    afterListChangeAtSelection();
}

MySQLImport::Palette QueryEditor::palette() const
{
    // The preferences' palette.
    MySQLImport::Palette p;
    // One colour per palette entry, taken by index from the manager's palette.
    for (int n = 0; n < int(p.size()); ++n)
        p[std::size_t(n)] = manager_.paletteColor(n);
    return p;
}

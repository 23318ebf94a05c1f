/*
 * FilePanels routes every request through ask. When a replacement answerer is set, it gets the
 * request; otherwise a modal toolkit dialog built by make is run. The starting folder is stored in
 * the user defaults under "PATH" and is written as soon as it changes.
 */
#include "app/FilePanels.h"

#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

namespace {

const QString folderKey = QStringLiteral("PATH");

} // namespace

FilePanels::FilePanels(std::function<bool()> windowsShown)
        : windowsShown_(std::move(windowsShown))
{
}

QStringList FilePanels::ask(const Request& request) const
{
    // A set answerer comes first, so it is used even when no windows are shown.
    return answerer_ ? answerer_(request) : run(request);
}

std::optional<QString> FilePanels::askOpen(const QString& title, const QString& directory) const
{
    Request r;
    r.kind = Request::Open;
    r.title = title;
    r.directory = directory;
    const QStringList paths = ask(r);
    // An empty first path is treated as a cancel as well.
    if (paths.isEmpty() || paths.first().isEmpty())
        return std::nullopt;
    return paths.first();
}

std::unique_ptr<QFileDialog> FilePanels::make(const Request& request, QWidget* parent)
{
    // For example, the suffix "csv" gives the filter "CSV (*.csv);;All files (*)".
    const QString filter = request.suffix.isEmpty()
        ? QString()
        : QStringLiteral("%1 (*.%2);;All files (*)").arg(request.suffix.toUpper(), request.suffix);
    auto dialog = std::make_unique<QFileDialog>(parent, request.title, request.directory, filter);
    // The non-native dialog supplies a layout that the accessory can be added to.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    if (request.kind == Request::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    }
    if (QWidget* accessory = request.accessory) {
        // The toolkit's dialog lays itself out on a grid: one more row, across.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        else
            dialog->layout()->addWidget(accessory);
        accessory->show();
        // On finish, the accessory is hidden and unparented, so it is not destroyed with the
        // dialog and the next panel can use it again.
        QObject::connect(dialog.get(), &QDialog::finished, accessory, [accessory] {
            accessory->hide();
            accessory->setParent(nullptr);
        });
    }
    return dialog;
}

QStringList FilePanels::run(const Request& request) const
{
    // Without visible windows, no dialog is created and the request counts as cancelled.
    if (!windowsShown_())
        return {};
    const std::unique_ptr<QFileDialog> dialog = make(request, QApplication::activeWindow());
    const bool chosen = dialog->exec() == QDialog::Accepted;
    QStringList paths = chosen ? dialog->selectedFiles() : QStringList();
    // For example, a save request with the suffix "pdf" turns a typed "graph" into "graph.pdf". A
    // name like "graph.txt" is left as it is.
    if (request.kind == Request::Save && !paths.isEmpty() && !request.suffix.isEmpty()
        && QFileInfo(paths.front()).suffix().isEmpty())
        paths.front() += QLatin1Char('.') + request.suffix;
    return paths;
}

QString FilePanels::directory() const
{
    QString dir = storedFolder();
    // "~/plots" becomes the home folder followed by "/plots". An empty stored value becomes the
    // home folder itself.
    if (dir.isEmpty() || dir == QStringLiteral("~") || dir.startsWith(QStringLiteral("~/")))
        dir = QDir::homePath() + dir.mid(1);
    return dir;
}

QString FilePanels::storedFolder() const
{
    return UserDefaults::standard().stringForKey(folderKey);
}

void FilePanels::rememberFolderOf(const QString& path)
{
    UserDefaults& store = UserDefaults::standard();
    // The path's containing folder is stored, not the path itself, and synchronize writes it at
    // once.
    store.setValue(folderKey, QFileInfo(path).absolutePath());
    store.synchronize();
}

#pragma once

// The open and save panels of the menus, the lists and the macros, with the
// folder they start in (kept in the store as "PATH"). Who answers them can
// be replaced: tests answer with paths of their own.
//
// Main thread only.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

class FilePanels {
public:
    struct Request {
        enum Kind { Open, Save };
        Kind kind = Open;
        QString title;
        QString directory;
        QString suffix; // allowed type of a save panel or an open panel; empty: any
        bool multiple = false;
        // Settings shown inside the panel (PanelAccessories); the panel gives
        // it back when it closes.
        QWidget* accessory = nullptr;
    };
    using Answerer = std::function<QStringList(const Request&)>;

    // windowsShown: whether a panel can be seen; a modal panel nobody can
    // see would hold the run for ever, so without windows every panel is
    // cancelled.
    explicit FilePanels(std::function<bool()> windowsShown);

    // The chosen paths; none when cancelled. A save panel with a suffix
    // adds it to a name typed without one.
    QStringList ask(const Request& request) const;
    // One path from an open panel; none when cancelled.
    std::optional<QString> askOpen(const QString& title, const QString& directory) const;
    // Who answers from now on; an empty answerer gives the panels back to
    // the user.
    void setAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }

    // The folder panels start in: the stored one, "~" read as the home
    // folder.
    QString directory() const;
    // The stored folder as it stands.
    QString storedFolder() const;
    // The folder of the path is where the next panel starts, written to
    // the store at once.
    void rememberFolderOf(const QString& path);

    // The toolkit's own file dialog (the desktop's would have no room for
    // the accessory), the accessory below its controls. When the dialog
    // finishes, the accessory is given back (no parent) for the next panel.
    static std::unique_ptr<QFileDialog> make(const Request& request, QWidget* parent);

private:
    QStringList run(const Request& request) const;

    std::function<bool()> windowsShown_;
    Answerer answerer_;
};

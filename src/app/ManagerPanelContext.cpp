// The controller as the inspector panels see it: a narrow view of its state
// and services (PanelContext), nothing else.

#include "app/Manager.h"

#include "app/InspectorHost.h"
#include "app/PanelContext.h"
#include "platform/UserDefaults.h"

namespace {

// Holds a reference to the Manager and forwards each PanelContext call to it, so it must not
// outlive the Manager it was given.
class ControllerPanelContext final : public PanelContext {
public:
    explicit ControllerPanelContext(Manager& manager)
            : m_(manager)
    {
    }

    // These read the manager's current fields at each call, so a panel always sees the document,
    // text and graphic that are current now.
    VexaDocument* currentDocument() const override { return m_.current.document; }
    VexaDocument* mainDocument() const override { return m_.current.main; }
    TextBoxItem* currentText() const override { return m_.current.text; }
    GraphicItem* currentGraphic() const override { return m_.current.graphic; }
    DocumentWindowQt* windowOf(VexaDocument* document) const override { return Manager::windowOf(document); }
    NumericVariables& numericVariables() override { return m_.GV; }
    const ManagerServices& variableScope() const override { return m_; }
    void showInspectorFrame(bool show, const QString& missing) override
    {
        m_.inspectors().showFrame(show, missing);
    }
    void refresh() override { m_.update(); }
    FontChange& fontRelay() override { return *m_.fontChange(); }
    TextFormat& textFormat() override { return *m_.textFormat(); }
    UserDefaults& userDefaults() override { return UserDefaults::standard(); }
    QString timeFormat() const override { return m_.TDF(); }
    QString timeText(double seconds) const override { return m_.timeText(seconds); }
    int axisPair() const override { return m_.axis12(); }
    std::vector<int> selectedBufferRows() const override { return m_.selectedBufferRows(); }
    bool confirmBufferSelection() override { return m_.noSelectWarn(); }
    AxisLabelTableView* makeAxisLabelTable(QWidget* parent) override { return m_.makeAxisLabelTable(parent); }

protected:
    // Hands out a reference to the manager's own noedit value, so a change made through it changes
    // the manager's state; protected, so only PanelContext code and its subclasses reach it.
    std::uint8_t& editsHeld() override { return m_.noedit; }

private:
    Manager& m_;
};

} // namespace

std::unique_ptr<PanelContext> Manager::makePanelContext()
{
    // Each call makes a new context, and all of them share this one Manager.
    return std::make_unique<ControllerPanelContext>(*this);
}

/*
 * Shared code of the buffer-editing panels: it names the buffer being edited, routes the scope
 * boxes, reads typed numbers and writes to each buffer of the scope. setScope wraps the subclass's
 * inspectorView under the naming line and puts the wrapper in its place, so it must run after that
 * view is built. beginEdit and writeTargets dereference scope_, so they also need setScope first.
 */
#include "inspectors/BufferPanel.h"

#include "inspectors/TypedNumber.h"
#include "model/VexaDocument.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The buffer at the index of the document's list, with the scope (a
// BufferSelection) an edit reaches.
QString editedBufferText(const VexaDocument& d, int index, int selection)
{
    // An index outside the document's buffers gives an empty line.
    if (index < 0 || index >= d.bufferCount())
        return QString();
    QString comment = d.DB[std::size_t(index)]->comment.simplified();
    constexpr qsizetype longest = 48;
    // A 60-character comment becomes its first 47 characters plus an ellipsis, 48 in all.
    if (comment.size() > longest)
        comment = comment.left(longest - 1) + QChar(0x2026);
    const QString name = comment.isEmpty()
        ? QStringLiteral("buffer %1").arg(index)
        : QStringLiteral("buffer %1 \u2013 %2").arg(QString::number(index), comment);
    switch (selection) {
    case SelectShown:
        return QStringLiteral("Editing every shown buffer, showing %1").arg(name);
    case SelectShownSelected:
        return QStringLiteral("Editing the selected buffers, showing %1").arg(name);
    default:
        return QStringLiteral("Editing %1").arg(name);
    }
}

} // namespace

BufferPanel::BufferPanel(PanelContext& context, const QString& title)
        : InspectorManager(context)
        , title_(title)
{
}

void BufferPanel::setScope(QCheckBox* all, QCheckBox* selected)
{
    scope_.emplace(all, selected);
    bind(all);
    bind(selected);

    auto* framed = new QWidget;
    auto* box = new QVBoxLayout(framed);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    editedBuffer_ = new QLabel(framed);
    editedBuffer_->setObjectName(QStringLiteral("editedBuffer"));
    editedBuffer_->setContentsMargins(4, 2, 4, 0);
    // A long comment is cut, not let widen the panel.
    editedBuffer_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    editedBuffer_->setTextFormat(Qt::PlainText);
    QFont bold = editedBuffer_->font();
    bold.setBold(true);
    editedBuffer_->setFont(bold);
    box->addWidget(editedBuffer_);
    box->addWidget(inspectorView, 1);
    // From here on, inspectorView is the wrapper holding the naming line and the original view.
    inspectorView = framed;
}

void BufferPanel::nameEditedBuffer()
{
    if (!editedBuffer_)
        return;
    const VexaDocument* d = PD();
    // The text names the current buffer. The tooltip carries its full, uncut comment.
    const QString text = d ? editedBufferText(*d, d->current, scope_->selection()) : QString();
    editedBuffer_->setText(text);
    editedBuffer_->setToolTip(d && d->current >= 0 && d->current < d->bufferCount()
                                  ? d->DB[std::size_t(d->current)]->comment
                                  : QString());
}

DataBuffer* BufferPanel::showCurrentBuffer()
{
    DataBuffer* b = PD() ? PD()->getCurrentDataBuffer() : nullptr;
    showControls(b != nullptr, QStringLiteral("No Buffer"));
    nameEditedBuffer();
    return b;
}

bool BufferPanel::beginEdit(QObject* sender)
{
    // A scope box only changes what the next edit reaches, so the line is renamed and the edit
    // stops. isScopeSwitch also unchecks the other box.
    if (scope_->isScopeSwitch(sender)) {
        nameEditedBuffer();
        return false;
    }
    return PD() != nullptr;
}

std::optional<double> BufferPanel::numberIn(QLineEdit* field)
{
    const std::optional<double> v = typedNumber(title_, field->text());
    // After a refusal, update shows the stored values again in place of the bad text.
    if (!v)
        update();
    return v;
}

std::vector<int> BufferPanel::writeTargets(const std::function<void(int)>& write)
{
    const std::vector<int> targets = scope_->targets(*PD());
    if (write)
        for (int i : targets)
            write(i);
    return targets;
}

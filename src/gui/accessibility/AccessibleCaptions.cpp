#include "gui/accessibility/AccessibleCaptions.h"

#include "gui/accessibility/AccessibleComboBox.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QRegularExpression>

namespace tessaloop {

namespace {

bool captionIsCarriedInside(const QGroupBox& frame)
{
    if (frame.title().isEmpty())
        return true;
    for (const QWidget* control : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->accessibleName() == frame.title())
            return true;
    }
    return false;
}

// A frame is a group named by its caption, or, when it has none or a
// control inside carries it, a plain container with no name: not even the
// caption of the frame around it, which Qt would otherwise lend it.
class Frame : public QAccessibleWidget {
public:
    explicit Frame(QGroupBox* frame) : QAccessibleWidget(frame) {}

    QAccessible::Role role() const override
    {
        return captionIsCarriedInside(*frame()) ? QAccessible::Client : QAccessible::Grouping;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        if (captionIsCarriedInside(*frame()))
            return {};
        if (!frame()->accessibleName().isEmpty())
            return frame()->accessibleName();
        // "&&" stands for "&"; a lone "&" marks the shortcut key.
        return QString(frame()->title()).replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    }

private:
    QGroupBox* frame() const { return static_cast<QGroupBox*>(widget()); }
};

// Qt's own interfaces stay for what these do not cover: editable combo
// boxes and frames with a check box.
QAccessibleInterface* captionedInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("QComboBox")) {
        auto* combo = static_cast<QComboBox*>(object);
        if (!combo->isEditable())
            return new AccessibleComboBox(combo);
    } else if (className == QLatin1String("QGroupBox")) {
        auto* frame = static_cast<QGroupBox*>(object);
        if (!frame->isCheckable())
            return new Frame(frame);
    }
    return nullptr;
}

} // namespace

void announceControlsByTheirCaptions()
{
    static const bool installed = [] {
        QAccessible::installFactory(captionedInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tessaloop

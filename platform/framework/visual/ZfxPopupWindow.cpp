// ZfxPopupWindow: a Qt popup window; hiding it (a click outside, Escape or
// EndPopupMode) ends the popup mode once.
#include "platform/framework/visual/ZfxPopupWindow.h"

#include "platform/framework/visual/ZfxToolBoxControl.h"
#include "platform/ui/ToolBox.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

namespace qk {

// Turns Qt's Hide event on the popup widget into a call to Hidden, so a click outside, Escape and
// EndPopupMode all end the mode through the same path.
class ZfxPopupWindow::HideWatcher : public QObject {
public:
    explicit HideWatcher(ZfxPopupWindow& owner) : m_owner(owner) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            m_owner.Hidden();
        // Returning false lets the widget still handle the event.
        return false;
    }

private:
    ZfxPopupWindow& m_owner;
};

ZfxPopupWindow::ZfxPopupWindow(uint16_t slot, Window* parent, ZfxBindings& bindings)
    : FloatingWindow(parent), m_slot(slot), m_bindings(bindings),
      m_watcher(std::make_unique<HideWatcher>(*this))
{
    if (QWidget* w = GetQWidget()) {
        // Qt::Popup makes Qt close the window on a click outside it, and that close hides the
        // widget, which the watcher sees.
        w->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        w->installEventFilter(m_watcher.get());
    }
}

ZfxPopupWindow::~ZfxPopupWindow()
{
    // The filter comes off before the watcher member is destroyed, so a later Hide does not reach
    // a destroyed filter.
    if (QWidget* w = GetQWidget())
        w->removeEventFilter(m_watcher.get());
}

void ZfxPopupWindow::StartPopupMode(ToolBox* box, uint16_t)
{
    QWidget* w = GetQWidget();
    if (!w)
        return;
    // The pointer is the fallback position. The toolbar action whose data equals this slot anchors
    // the popup instead: below a button on a horizontal bar, to its right on a vertical one; a 24
    // px high button puts the popup at its global point (0, 24).
    QPoint at = QCursor::pos();
    if (QToolBar* bar = box ? box->GetQToolBar() : nullptr) {
        for (QAction* a : bar->actions()) {
            QWidget* button = bar->widgetForAction(a);
            if (a->data().toUInt() == m_slot && button) {
                at = button->mapToGlobal(bar->orientation() == Qt::Horizontal
                                             ? QPoint(0, button->height())
                                             : QPoint(button->width(), 0));
                break;
            }
        }
    }
    w->move(at);
    // Set before Show; Hidden ignores any hide that happens outside the mode.
    m_inPopupMode = true;
    Show();
}

void ZfxPopupWindow::EndPopupMode()
{
    // Only hides; the mode ends in Hidden when the Hide event arrives.
    if (m_inPopupMode)
        Hide();
}

void ZfxPopupWindow::Hidden()
{
    // Makes PopupModeEnd run once per popup mode, however often the widget is hidden.
    if (!m_inPopupMode)
        return;
    m_inPopupMode = false;
    PopupModeEnd();
}

void ZfxPopupWindow::PopupModeEnd()
{
    if (ZfxToolBoxControl* owner = m_owner) {
        // Cleared before PopupClosed so the control is told only once, even if that call ends the
        // popup again.
        m_owner = nullptr;
        owner->PopupClosed();
    }
}

std::unique_ptr<ZfxPopupWindow> ZfxPopupWindow::Clone() const
{
    return nullptr;
}

} // namespace qk

// WindowWidget: event forwarding from Qt to a Window.
//
// The widget never draws anything itself: paintEvent first lets the Window
// repaint its invalid area into the backing store, then copies the backing
// store to the screen.
#include "platform/ui/WindowWidget.h"

#include "platform/ui/QtEventMap.h"
#include "platform/ui/Window.h"

#include <QContextMenuEvent>
#include <QPainter>

namespace qk {

WindowWidget::WindowWidget(Window& owner, QWidget* parent) : QWidget(parent), m_owner(&owner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void WindowWidget::paintEvent(QPaintEvent*)
{
    if (!m_owner)
        return;
    m_owner->PaintPending();
    QPainter p(this);
    p.drawImage(0, 0, m_owner->GetBackingStore());
}

void WindowWidget::resizeEvent(QResizeEvent*)
{
    if (!m_owner)
        return;
    m_owner->SyncBackingStore();
    m_owner->Resize();
}

void WindowWidget::keyPressEvent(QKeyEvent* e)
{
    if (m_owner)
        m_owner->DispatchKey(QtEventMap::FromQt(*e));
}

void WindowWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (m_owner)
        m_owner->DispatchKey(QtEventMap::FromQt(*e), /*release=*/true);
}

void WindowWidget::mousePressEvent(QMouseEvent* e)
{
    if (m_owner)
        m_owner->DispatchMouse(EVENT_MOUSEBUTTONDOWN, QtEventMap::FromQt(*e, 1));
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (m_owner)
        m_owner->DispatchMouse(EVENT_MOUSEBUTTONDOWN, QtEventMap::FromQt(*e, 2));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_owner)
        m_owner->DispatchMouse(EVENT_MOUSEBUTTONUP, QtEventMap::FromQt(*e, 1));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (m_owner)
        m_owner->DispatchMouse(EVENT_MOUSEMOVE, QtEventMap::FromQt(*e, 0));
}

void WindowWidget::contextMenuEvent(QContextMenuEvent* e)
{
    if (!m_owner)
        return;
    const bool mouse = e->reason() == QContextMenuEvent::Mouse;
    m_owner->DispatchCommand(
        CommandEvent(Point(e->pos().x(), e->pos().y()), COMMAND_CONTEXTMENU, mouse));
}

void WindowWidget::wheelEvent(QWheelEvent* e)
{
    if (!m_owner)
        return;
    const QPoint p = e->position().toPoint();
    m_owner->DispatchCommand(
        CommandEvent(Point(p.x(), p.y()), COMMAND_WHEEL, true, e->angleDelta().y() / 120));
}

void WindowWidget::focusInEvent(QFocusEvent*)
{
    if (m_owner)
        m_owner->DispatchFocus(true);
}

void WindowWidget::focusOutEvent(QFocusEvent*)
{
    if (m_owner)
        m_owner->DispatchFocus(false);
}

void WindowWidget::closeEvent(QCloseEvent* e)
{
    if (m_owner && !m_owner->Close())
        e->ignore();
    else
        e->accept();
}

bool WindowWidget::focusNextPrevChild(bool next)
{
    // A custom window takes Tab as a key; containers pass focus on.
    if (m_owner && findChildren<QWidget*>().isEmpty())
        return false;
    return QWidget::focusNextPrevChild(next);
}

} // namespace qk

// WindowWidget: event forwarding from Qt to a Window.
//
// The widget never draws anything itself: paintEvent first lets the Window
// repaint its invalid area into the backing store, then copies the backing
// store to the screen.
#include "platform/ui/WindowWidget.h"

#include "platform/ui/DragServer.h"
#include "platform/ui/DropEvent.h"
#include "platform/ui/QtEventMap.h"
#include "platform/ui/Window.h"

#include <QContextMenuEvent>
#include <QDropEvent>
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

namespace {
int8_t ActionsFromQt(Qt::DropActions actions)
{
    int8_t a = DRAG_NONE;
    for (Qt::DropAction one : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
        if (actions & one)
            a = int8_t(a | DragServer::FromQt(one));
    return a;
}

DropEvent ToDropEvent(const QDropEvent& e)
{
    const QPoint p = e.position().toPoint();
    const bool chosen = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return DropEvent(Point(p.x(), p.y()), e.mimeData(), DragServer::FromQt(e.proposedAction()),
                     ActionsFromQt(e.possibleActions()), !chosen);
}
} // namespace

void WindowWidget::QueryDrop(QDropEvent* e)
{
    DropEvent ev = ToDropEvent(*e);
    if (m_owner && m_owner->DispatchQueryDrop(ev) && ev.GetAction() != DRAG_NONE) {
        m_dropAction = ev.GetAction();
        e->setDropAction(Qt::DropAction(int(DragServer::ToQt(m_dropAction))));
        e->accept();
    } else {
        m_dropAction = DRAG_NONE;
        e->ignore();
    }
}

void WindowWidget::dragEnterEvent(QDragEnterEvent* e)
{
    // Entering is always accepted, so that the moves that follow reach the
    // window (which may scroll on them); each move decides for itself.
    QueryDrop(e);
    e->accept();
}

void WindowWidget::dragMoveEvent(QDragMoveEvent* e)
{
    QueryDrop(e);
}

void WindowWidget::dropEvent(QDropEvent* e)
{
    // The drop takes the action the window chose for the last drag over it.
    DropEvent ev = ToDropEvent(*e);
    if (m_dropAction != DRAG_NONE)
        ev.SetAction(m_dropAction);
    m_dropAction = DRAG_NONE;
    if (m_owner && m_owner->DispatchDrop(ev) && ev.GetAction() != DRAG_NONE) {
        e->setDropAction(Qt::DropAction(int(DragServer::ToQt(ev.GetAction()))));
        e->accept();
    } else {
        e->ignore();
    }
}

bool WindowWidget::focusNextPrevChild(bool next)
{
    // A custom window takes Tab as a key; containers pass focus on.
    if (m_owner && findChildren<QWidget*>().isEmpty())
        return false;
    return QWidget::focusNextPrevChild(next);
}

} // namespace qk

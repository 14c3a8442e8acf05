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

WindowWidget::WindowWidget(Window& owner, QWidget* parent) : QWidget(parent), owner_(&owner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void WindowWidget::paintEvent(QPaintEvent*)
{
    if (!owner_)
        return;
    owner_->PaintPending();
    QPainter p(this);
    p.drawImage(0, 0, owner_->GetBackingStore());
}

void WindowWidget::resizeEvent(QResizeEvent*)
{
    if (!owner_)
        return;
    owner_->SyncBackingStore();
    owner_->Resize();
}

void WindowWidget::keyPressEvent(QKeyEvent* e)
{
    if (owner_)
        owner_->DispatchKey(QtEventMap::FromQt(*e));
}

void WindowWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (owner_)
        owner_->DispatchKey(QtEventMap::FromQt(*e), /*release=*/true);
}

void WindowWidget::mousePressEvent(QMouseEvent* e)
{
    if (owner_)
        owner_->DispatchMouse(EVENT_MOUSEBUTTONDOWN, QtEventMap::FromQt(*e, 1));
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (owner_)
        owner_->DispatchMouse(EVENT_MOUSEBUTTONDOWN, QtEventMap::FromQt(*e, 2));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (owner_)
        owner_->DispatchMouse(EVENT_MOUSEBUTTONUP, QtEventMap::FromQt(*e, 1));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (owner_)
        owner_->DispatchMouse(EVENT_MOUSEMOVE, QtEventMap::FromQt(*e, 0));
}

void WindowWidget::contextMenuEvent(QContextMenuEvent* e)
{
    if (!owner_)
        return;
    const bool mouse = e->reason() == QContextMenuEvent::Mouse;
    owner_->DispatchCommand(
        CommandEvent(Point(e->pos().x(), e->pos().y()), COMMAND_CONTEXTMENU, mouse));
}

void WindowWidget::wheelEvent(QWheelEvent* e)
{
    if (!owner_)
        return;
    const QPoint p = e->position().toPoint();
    owner_->DispatchCommand(
        CommandEvent(Point(p.x(), p.y()), COMMAND_WHEEL, true, e->angleDelta().y() / 120));
}

void WindowWidget::focusInEvent(QFocusEvent*)
{
    if (owner_)
        owner_->DispatchFocus(true);
}

void WindowWidget::focusOutEvent(QFocusEvent*)
{
    if (owner_)
        owner_->DispatchFocus(false);
}

void WindowWidget::closeEvent(QCloseEvent* e)
{
    if (owner_ && !owner_->Close())
        e->ignore();
    else
        e->accept();
}

bool WindowWidget::focusNextPrevChild(bool next)
{
    // A custom window takes Tab as a key; containers pass focus on.
    if (owner_ && findChildren<QWidget*>().isEmpty())
        return false;
    return QWidget::focusNextPrevChild(next);
}

} // namespace qk

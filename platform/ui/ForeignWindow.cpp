// ForeignWindow: the native window of a top-level widget made a child of the
// host's X11 window (QWindow::fromWinId), sized through xcb.
#include "platform/ui/ForeignWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace qk {

namespace {

xcb_connection_t* Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

bool ForeignWindow::QueryForeignSize(uint32_t xid, Size& size)
{
    xcb_connection_t* c = Connection();
    if (!c || xid == 0)
        return false;
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, xid), &error);
    std::free(error);
    if (!reply)
        return false;
    size = Size(reply->width, reply->height);
    std::free(reply);
    return true;
}

ForeignWindow::ForeignWindow(uint32_t xid) : Window(nullptr), m_xid(xid)
{
    Size size;
    if (!QueryForeignSize(xid, size))
        return;
    m_foreign = QWindow::fromWinId(WId(xid));
    QWidget* w = GetQWidget();
    if (!m_foreign || !w)
        return;
    w->setAttribute(Qt::WA_NativeWindow);
    w->winId(); // makes the native window
    w->windowHandle()->setParent(m_foreign);
    SetPosSizePixel(Point(0, 0), size);
    m_valid = true;
}

ForeignWindow::~ForeignWindow()
{
    // The widget's native window leaves the host's before Qt lets go of the
    // foreign one.
    if (QWidget* w = GetQWidget(); w && w->windowHandle())
        w->windowHandle()->setParent(nullptr);
    delete m_foreign;
}

bool ForeignWindow::FollowForeignSize()
{
    Size size;
    if (!m_valid || !QueryForeignSize(m_xid, size))
        return false;
    SetPosSizePixel(Point(0, 0), size);
    return true;
}

} // namespace qk

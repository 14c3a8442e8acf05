// Time to repaint one pane of an image view showing a 12 MP picture at
// 10 %, 100 % and 1600 %, and time per mouse move of the rectangle tool's
// rubber band, beside a plain QPainter drawImage of the same picture area
// into an image of the pane's size (the least any repaint has to do), in
// the same run. Interactive work should stay under 16 ms per frame.
//
// The view runs in the framework's frame window on the offscreen platform
// (800 x 600 frame). Times are wall-clock (steady clock), the best of
// several rounds: the machine may be shared.
#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimEntry.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimModule.h"
#include "imageedit/module/ZimModuleDummy.h"
#include "imageedit/module/ZimView.h"
#include "imageedit/module/ZimWindow.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxEventQueue.h"
#include "platform/framework/ZfxIniFileManager.h"
#include "platform/framework/ZfxUndoManager.h"
#include "platform/framework/visual/ZfxFrameWindow.h"
#include "platform/tools/AppData.h"
#include "platform/ui/Application.h"
#include "platform/ui/NotifyEvent.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace qk;
using namespace zim;

namespace {

constexpr int W = 4000, H = 3000; // 12 MP
constexpr int ROUNDS = 5;
constexpr int REPEAT = 10;

double BestMs(const std::function<void()>& work)
{
    double best = 1e300;
    for (int r = 0; r < ROUNDS; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < REPEAT; ++i)
            work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count() / REPEAT);
    }
    return best;
}

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        ZfxEventQueue::SendAllPosted();
        Application::Reschedule();
    }
}

QImage Picture()
{
    QImage img(W, H, QImage::Format_RGB888);
    for (int y = 0; y < H; ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < W; ++x) {
            row[3 * x] = uchar(x * 7);
            row[3 * x + 1] = uchar(y * 5);
            row[3 * x + 2] = uchar((x ^ y) & 0xFF);
        }
    }
    return img;
}

// What the pane shows of the picture, drawn by QPainter into a pane-sized image.
double PeerMs(const QImage& picture, ZimWindow& pane)
{
    const Size px = pane.GetOutputSizePixel();
    QImage target(int(px.width), int(px.height), QImage::Format_RGB32);
    const Rectangle area =
        pane.PixelToLogic(Rectangle(Point(), px)).GetIntersection(Rectangle(Point(), Size(W, H)));
    const Rectangle dst = pane.LogicToPixel(area);
    return BestMs([&] {
        QPainter p(&target);
        p.drawImage(QRectF(dst.left, dst.top, dst.GetWidth(), dst.GetHeight()), picture,
                    QRectF(area.left, area.top, area.GetWidth(), area.GetHeight()));
    });
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    const std::string ini = "/tmp/zimview_bench_" + std::to_string(getpid()) + ".ini";
    auto app = std::make_unique<ZfxApplication>(String("zimviewbench"),
                                                std::make_unique<ZfxIniFileManager>(String(ini)));
    SetAppData(ZIM_APPDATA_SLOT, new ZimModuleDummy(nullptr, true, nullptr));
    InitZimDll();
    {
        ZfxFrameWindow frame(*app);
        frame.SetPosSizePixel(Point(0, 0), Size(800, 600));
        frame.Show();
        Pump();
        const QImage picture = Picture();
        auto* doc = static_cast<ZimDrawDocShell*>(app->NewDocument(String(ZIM_DOC_KIND)));
        if (!doc || !doc->ReplaceGraphic(Graphic(picture), true)) {
            std::fprintf(stderr, "zimview_bench: no picture document\n");
            return 1;
        }
        Pump();
        ZimDrawViewShell* view = doc->GetViewShell();
        ZimWindow* pane = view->GetZimWindow();
        const QImage shown = qk::Bitmap(doc->GetDocument()->GetImage()->GetOutBitmap()).GetImage();
        const Size px = pane->GetOutputSizePixel();
        std::printf("12 MP picture (%d x %d), pane %ld x %ld pixels; ms per frame, best of %d\n", W,
                    H, px.width, px.height, ROUNDS);
        std::printf("%-28s %10s %14s %8s\n", "work", "ours", "QPainter", "ratio");
        for (long zoom : {10L, 100L, 1600L}) {
            view->SetZoom(zoom);
            pane->Update();
            const double ours = BestMs([&] {
                pane->Invalidate();
                pane->Update();
            });
            const double peer = PeerMs(shown, *pane);
            std::printf("repaint at %5ld %%            %10.3f %14.3f %8.2f\n", zoom, ours, peer,
                        ours / peer);
        }

        // The rectangle tool's rubber band at 100 %, the pointer moving
        // back and forth over 200 pixels.
        view->SetZoom(100);
        Pump();
        app->GetDispatcher()->Execute(SID_ZIM_PAINT_RECT);
        app->GetDispatcher()->Execute(SID_ZIM_PAINT_RECT); // kept for every stroke
        pane->DispatchMouse(EVENT_MOUSEBUTTONDOWN, MouseEvent(Point(100, 100), 1, MOUSE_LEFT, 0));
        long step = 0;
        const double move = BestMs([&] {
            ++step;
            const long d = 100 + (step * 37) % 200;
            pane->DispatchMouse(EVENT_MOUSEMOVE,
                                MouseEvent(Point(100 + d, 100 + d / 2), 0, MOUSE_LEFT, 0));
        });
        pane->DispatchMouse(EVENT_MOUSEBUTTONUP, MouseEvent(Point(300, 200), 1, MOUSE_LEFT, 0));
        if (doc->GetUndoManager()->GetUndoActionCount() != 1) {
            std::fprintf(stderr, "zimview_bench: the rubber band drew nothing\n");
            return 1;
        }
        const double peer = PeerMs(shown, *pane);
        std::printf("rubber band, per mouse move %10.3f %14.3f %8.2f\n", move, peer, move / peer);
        std::printf("target: interactive work under 16 ms per frame\n");
        Pump();
    }
    DeInitZimDll();
    app.reset();
    std::remove(ini.c_str());
    return 0;
}

// An image editor application with a frame window: documents made the
// host's way open a view (ZimDrawViewShell) in the frame; pointer input is
// fed to the panes directly; dialogs and boxes are answered by a sink.
#pragma once

#include "imageedit/module/tests/ZimFixture.h"

#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimView.h"
#include "imageedit/module/ZimWindow.h"

#include "platform/framework/ZfxEventQueue.h"
#include "platform/framework/visual/ZfxFrameWindow.h"
#include "platform/framework/visual/ZfxViewFrame.h"
#include "platform/ui/Application.h"
#include "platform/ui/DragServer.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"

#include <QDrag>
#include <QImage>
#include <QMimeData>

#include <functional>
#include <memory>

namespace zim::test {

// Answers every box with `answer` and counts them; dialogs are cancelled.
class AnswerSink : public qk::InteractionSink {
public:
    short ExecuteDialog(qk::Dialog&) override { return qk::RET_CANCEL; }
    short ExecuteMessBox(qk::MessBox&) override
    {
        ++boxes;
        return answer;
    }
    bool ExecuteFileDialog(qk::FileDialog&) override { return false; }
    bool ExecutePrintDialog(qk::PrintDialog&) override { return false; }
    // Keeps a copy of the dragged data (the drag owns its own) and drops it
    // nowhere; onDrag runs while the drag would run.
    int8_t ExecuteDrag(QDrag& drag, int8_t allowedActions) override
    {
        dragged = std::make_unique<QMimeData>();
        for (const QString& f : drag.mimeData()->formats())
            dragged->setData(f, drag.mimeData()->data(f));
        if (drag.mimeData()->hasImage())
            dragged->setImageData(drag.mimeData()->imageData());
        dragActions = allowedActions;
        if (onDrag)
            onDrag();
        return qk::DRAG_NONE;
    }
    short answer = qk::RET_NO;
    int boxes = 0;
    std::unique_ptr<QMimeData> dragged;
    int8_t dragActions = 0;
    std::function<void()> onDrag;
};

class ZimViewFixture : public ZimFixture {
protected:
    void SetUp() override
    {
        ZimFixture::SetUp();
        auto s = std::make_unique<AnswerSink>();
        sink = s.get();
        qk::InteractionSink::Set(std::move(s));
        frame = std::make_unique<qk::ZfxFrameWindow>(*app);
        frame->SetPosSizePixel(qk::Point(0, 0), qk::Size(800, 600));
        frame->Show();
        Pump();
    }
    void TearDown() override
    {
        frame.reset();
        qk::InteractionSink::Set(nullptr);
        ZimFixture::TearDown();
    }
    static void Pump()
    {
        for (int i = 0; i < 3; ++i) {
            qk::ZfxEventQueue::SendAllPosted();
            qk::Application::Reschedule();
        }
    }
    // A document showing `image` in the active view.
    ZimDrawDocShell* OpenPicture(const QImage& image)
    {
        ZimDrawDocShell* doc = NewDoc();
        EXPECT_TRUE(doc->ReplaceGraphic(qk::Graphic(image), true));
        Pump();
        return doc;
    }
    // A picture of `w` x `h` with a colour per position (r = x, g = y).
    static QImage Ramp(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 0x80));
        return img;
    }
    static ZimDrawViewShell* ViewOf(ZimDrawDocShell* doc) { return doc->GetViewShell(); }
    static void Press(ZimWindow* w, qk::Point p, uint16_t buttons = qk::MOUSE_LEFT)
    {
        w->DispatchMouse(qk::EVENT_MOUSEBUTTONDOWN, qk::MouseEvent(p, 1, buttons, 0));
    }
    static void Move(ZimWindow* w, qk::Point p, uint16_t buttons = qk::MOUSE_LEFT)
    {
        w->DispatchMouse(qk::EVENT_MOUSEMOVE, qk::MouseEvent(p, 0, buttons, 0));
    }
    static void Release(ZimWindow* w, qk::Point p, uint16_t buttons = qk::MOUSE_LEFT)
    {
        w->DispatchMouse(qk::EVENT_MOUSEBUTTONUP, qk::MouseEvent(p, 1, buttons, 0));
    }
    // Press at `from`, move to `to`, release there (pane pixels).
    static void Drag(ZimWindow* w, qk::Point from, qk::Point to)
    {
        Press(w, from);
        Move(w, to);
        Release(w, to);
    }
    // The document's picture pixel as the engine holds it.
    static QRgb PicturePixel(ZimDrawDocShell* doc, int x, int y)
    {
        const qk::Bitmap out(doc->GetDocument()->GetImage()->GetOutBitmap());
        return out.GetImage().pixel(x, y) & 0xFFFFFFu;
    }
    void Execute(uint16_t slot) { Dispatcher().Execute(slot); }

    std::unique_ptr<qk::ZfxFrameWindow> frame;
    AnswerSink* sink = nullptr;
};

} // namespace zim::test

// plughost: a small host program that shows a help document inside its own
// window through the help viewer's plug-in service, and says on standard
// output what the viewer tells it.
//
//   plughost [--viewer PATH] [--size WxH] [--resize WxH] [--close-after MS]
//            FILE[#ID]
//
// It opens a window, listens on its own endpoint ("plughost-<pid>"), asks
// the viewer (started with /EMBEDDING when none runs) to show FILE, topic
// ID, in the window, and then prints
//   "window <X11 id>"           once its window exists,
//   "loaded <frame id>"         when the viewer answered (0: not shown),
//   "resized <W>x<H>"           after --resize, once the viewer was told,
//   "notice <a> <b>"            for the viewer's close notice (13 0),
// and ends when its window is closed (the viewer is told) or the viewer
// closes. --close-after closes the window that long after the answer.
#include "platform/ipc/IpcClient.h"
#include "platform/ipc/IpcServer.h"
#include "platform/ipc/PlugMessage.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/ModuleSearch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace qk;

namespace {

struct Options {
    String viewer;
    String url;
    int width = 640, height = 480;
    int resizeW = 0, resizeH = 0;
    int closeAfter = -1;
};

bool ParseSize(const char* text, int& w, int& h)
{
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

class HostWindow : public QWidget {
public:
    explicit HostWindow(const Options& o) : m_options(o)
    {
        setWindowTitle(QStringLiteral("Plug-in host"));
        setGeometry(60, 60, o.width, o.height);
        setStyleSheet(QStringLiteral("background: #3a6ea5;"));
        m_endpoint = String("plughost-" + std::to_string(::getpid()));
        m_server.SetRequestHdl([this](const IpcRequest& r) { Transaction(r); });
        if (m_server.Listen(m_endpoint) != IpcServer::ListenResult::LISTENING)
            std::fprintf(stderr, "plughost: %s\n", m_server.GetError().c_str());
    }

    // Asks the viewer to show the document in this window.
    bool Load()
    {
        std::printf("window %lu\n", static_cast<unsigned long>(winId()));
        std::fflush(stdout);
        PlugMessage m;
        m.request = 1;
        m.window = uint32_t(winId());
        m.url = m_options.url;
        return Send(m);
    }

protected:
    void resizeEvent(QResizeEvent* ev) override
    {
        QWidget::resizeEvent(ev);
        if (m_frame == 0)
            return;
        PlugMessage m;
        m.kind = PlugMessage::Kind::RESIZE;
        m.frame = m_frame;
        if (Send(m)) {
            std::printf("resized %dx%d\n", width(), height());
            std::fflush(stdout);
        }
    }
    void closeEvent(QCloseEvent* ev) override
    {
        if (m_frame != 0 && !m_noticed) {
            PlugMessage m;
            m.kind = PlugMessage::Kind::DESTROY;
            m.frame = m_frame;
            Send(m);
            m_frame = 0;
        }
        ev->accept();
        QApplication::quit();
    }

private:
    bool Send(const PlugMessage& m)
    {
        IpcRequest r;
        r.event = String(m.EventName());
        r.data = m.Encode();
        r.sender = IpcClient::OwnAddress(String("plughost"));
        r.sender.endpoint = m_endpoint;
        String error;
        const bool sent = IpcClient::Send(String("zhelp"), r, m_options.viewer, {"/EMBEDDING"},
                                          IpcClient::DEFAULT_TIMEOUT_MS, &error);
        if (!sent)
            std::fprintf(stderr, "plughost: %s\n", error.c_str());
        return sent;
    }

    void Transaction(const IpcRequest& r)
    {
        if (r.event != PLUG_TRANSACT)
            return;
        const auto t = PlugTransaction::Decode(std::span<const uint8_t>(
            reinterpret_cast<const uint8_t*>(r.data.data()), r.data.size()));
        if (!t)
            return;
        if (t->transaction == TRANSACT_LOADED && t->Value(1)) {
            m_frame = *t->Value(1);
            std::printf("loaded %u\n", m_frame);
            std::fflush(stdout);
            if (m_frame == 0) {
                QApplication::exit(1);
                return;
            }
            raise(); // over the viewer's frame, which may have come up since
            if (m_options.resizeW > 0)
                QTimer::singleShot(500, this,
                                   [this] { resize(m_options.resizeW, m_options.resizeH); });
            if (m_options.closeAfter >= 0)
                QTimer::singleShot(m_options.closeAfter, this, [this] { close(); });
        } else if (t->transaction == TRANSACT_NOTICE) {
            std::printf("notice %u %u\n", t->Value(0).value_or(0), t->Value(1).value_or(0));
            std::fflush(stdout);
            if (t->Value(0) == NOTICE_CLOSING) {
                m_noticed = true;
                close();
            }
        }
    }

    Options m_options;
    String m_endpoint;
    IpcServer m_server;
    uint32_t m_frame = 0;
    bool m_noticed = false;
};

void Usage()
{
    std::fprintf(stderr, "usage: plughost [--viewer PATH] [--size WxH] [--resize WxH] "
                         "[--close-after MS] FILE[#ID]\n");
}

} // namespace

// Under the leak checker: blocks that the desktop bus and font libraries keep
// for the process are theirs, not ours.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    Options o;
    o.viewer = ModuleSearch::FolderOf(reinterpret_cast<const void*>(&Usage)) + "/helpviewer";
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i += 2) {
        if (i + 1 >= argc)
            return Usage(), 2;
        if (std::strcmp(argv[i], "--viewer") == 0)
            o.viewer = String(argv[i + 1]);
        else if (std::strcmp(argv[i], "--size") == 0 && ParseSize(argv[i + 1], o.width, o.height))
            continue;
        else if (std::strcmp(argv[i], "--resize") == 0 &&
                 ParseSize(argv[i + 1], o.resizeW, o.resizeH))
            continue;
        else if (std::strcmp(argv[i], "--close-after") == 0)
            o.closeAfter = std::atoi(argv[i + 1]);
        else
            return Usage(), 2;
    }
    if (i + 1 != argc)
        return Usage(), 2;
    // The viewer has its own working directory: the file goes absolute.
    std::string file = argv[i];
    std::string fragment;
    if (const size_t hash = file.find('#'); hash != std::string::npos) {
        fragment = file.substr(hash);
        file.resize(hash);
    }
    DirEntry entry{String(file)};
    entry.ToAbs();
    o.url = String(entry.GetFull() + fragment);

    QApplication app(argc, argv);
    HostWindow window(o);
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        if (!window.Load())
            QApplication::exit(1);
    });
    return app.exec();
}

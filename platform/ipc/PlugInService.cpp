// PlugInService: decoding the host's messages, the host windows of the
// frames, and the answers.
//
// Invariants:
//  1. Each entry's host window (ForeignWindow) outlives the service's frame
//     in it: a frame is destroyed before its window goes.
//  2. Frame ids are never 0 and never reused while the service lives.
//  3. While frames exist, their host windows are looked at every
//     HOST_CHECK_MS: a frame whose host window is gone (its host died
//     without a word) is destroyed as if the host had asked.
#include "platform/ipc/PlugInService.h"

#include "platform/ipc/PlugMessage.h"
#include "platform/tools/Assert.h"
#include "platform/ui/ApplicationEvent.h"
#include "platform/ui/ForeignWindow.h"

#include <QTimer>

#include <algorithm>

namespace qk {

struct PlugInService::Entry {
    uint32_t id = 0;
    PlugInUserFrame* frame = nullptr;
    std::unique_ptr<ForeignWindow> parent;
};

PlugInService::PlugInService() : m_watch(std::make_unique<QTimer>())
{
    m_watch->setInterval(HOST_CHECK_MS);
    QObject::connect(m_watch.get(), &QTimer::timeout, [this] { DestroyOrphans(); });
}

void PlugInService::DestroyOrphans()
{
    std::vector<uint32_t> gone;
    for (const auto& e : m_entries) {
        Size size;
        if (!ForeignWindow::QueryForeignSize(e->parent->GetForeignId(), size))
            gone.push_back(e->id);
    }
    for (uint32_t id : gone)
        Destroy(id); // a frame another destroy took already is not found
    if (m_entries.empty())
        m_watch->stop();
    QK_ASSERT(m_entries.empty() || m_watch->isActive(), "PlugInService::DestroyOrphans",
              "host windows are watched while frames exist (3)");
}

PlugInService::~PlugInService()
{
    QK_ASSERT(m_entries.empty(), "PlugInService",
              "every frame is destroyed before its host window goes (1)");
}

bool PlugInService::HandleEvent(const ApplicationEvent& ev)
{
    const String& name = ev.GetEvent();
    if (name != PLUG_LOAD && name != PLUG_RESIZE && name != PLUG_DESTROY)
        return false;
    const String& data = ev.GetData();
    const auto m = PlugMessage::Decode(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    if (!m)
        return true;
    switch (m->kind) {
    case PlugMessage::Kind::LOAD:
        Load(m->request, m->window, m->url, ev.GetAppAddress().endpoint);
        break;
    case PlugMessage::Kind::RESIZE:
        if (Entry* e = Find(m->frame)) {
            e->parent->FollowForeignSize();
            Point pos(0, 0);
            Size size = e->parent->GetSizePixel();
            PlugWindowResize(e->frame, pos, size);
        }
        break;
    case PlugMessage::Kind::DESTROY: Destroy(m->frame); break;
    }
    return true;
}

void PlugInService::Load(uint32_t request, uint32_t window, const String& url,
                         const String& endpoint)
{
    const QkServiceSocket socket(endpoint);
    uint32_t id = 0;
    auto parent = std::make_unique<ForeignWindow>(window);
    if (parent->IsValid()) {
        String mime;
        PlugInUserFrame* frame =
            PlugLoadDocument(parent.get(), mime, url, String(), socket, 0, nullptr, nullptr);
        if (frame) {
            QK_ASSERT(m_nextId != 0 && !Find(m_nextId), "PlugInService::Load",
                      "frame ids are never 0 and never reused (2)");
            auto e = std::make_unique<Entry>();
            e->id = id = m_nextId++;
            e->frame = frame;
            e->parent = std::move(parent);
            m_entries.push_back(std::move(e));
            if (!m_watch->isActive())
                m_watch->start();
        }
        QK_ASSERT(m_entries.empty() || m_watch->isActive(), "PlugInService::Load",
                  "host windows are watched while frames exist (3)");
    }
    PlugTransaction answer{TRANSACT_LOADED, 1, {}};
    answer.Add(request);
    answer.Add(id);
    socket.Transact(answer.transaction, answer.mode, answer.bytes);
}

PlugInService::Entry* PlugInService::Find(uint32_t id)
{
    for (auto& e : m_entries)
        if (e->id == id)
            return e.get();
    return nullptr;
}

void PlugInService::Destroy(uint32_t id)
{
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [id](auto& e) { return e->id == id; });
    if (it == m_entries.end())
        return;
    // Out of the list first: the service's destroy may end the program's
    // loop or come back here.
    std::unique_ptr<Entry> e = std::move(*it);
    m_entries.erase(it);
    PlugWindowDestroy(e->frame);
}

void PlugInService::DestroyAllFrames()
{
    while (!m_entries.empty())
        Destroy(m_entries.back()->id);
}

} // namespace qk

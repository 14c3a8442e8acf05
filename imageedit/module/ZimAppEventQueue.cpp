// ZimAppEventQueue: engine links posted as application user events.
#include "imageedit/module/ZimAppEventQueue.h"

#include "platform/ui/Application.h"

namespace zim {

void ZimAppEventQueue::PostUserEvent(const Link& link)
{
    qk::Application::PostUserEvent(link, nullptr);
}

void ZimAppEventQueue::Install()
{
    static ZimAppEventQueue queue;
    ZimEventQueue::SetActive(&queue);
}

} // namespace zim

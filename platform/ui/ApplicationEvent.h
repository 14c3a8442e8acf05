// ApplicationEvent: a named request to the application (such as "open this
// help topic"), with 8-bit data and the address of the sender.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/ApplicationAddress.h"

namespace qk {

// The user event id that carries an owned ApplicationEvent to UserEvent.
inline constexpr unsigned long APPEVENT_USEREVENT_ID = 333;

class ApplicationEvent {
public:
    ApplicationEvent() = default;
    // A sender known only by its application name.
    ApplicationEvent(const String& sender, const String& event, const String& data)
        : m_event(event), m_data(data)
    {
        m_sender.application = sender;
    }
    ApplicationEvent(const ApplicationAddress& sender, const String& event, const String& data)
        : m_sender(sender), m_event(event), m_data(data)
    {
    }
    [[nodiscard]] const ApplicationAddress& GetAppAddress() const { return m_sender; }
    [[nodiscard]] const String& GetSenderAppName() const { return m_sender.application; }
    [[nodiscard]] const String& GetEvent() const { return m_event; }
    [[nodiscard]] const String& GetData() const { return m_data; }
    [[nodiscard]] bool IsEvent(const String& name) const { return m_event == name; }

private:
    ApplicationAddress m_sender;
    String m_event;
    String m_data;
};

} // namespace qk

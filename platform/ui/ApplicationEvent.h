// ApplicationEvent: a named request to the application (such as "open this
// help topic"), with 8-bit data and the name of the sender.
#pragma once

#include "platform/tools/String.h"

namespace qk {

// The user event id that carries an owned ApplicationEvent to UserEvent.
inline constexpr unsigned long APPEVENT_USEREVENT_ID = 333;

class ApplicationEvent {
public:
    ApplicationEvent() = default;
    ApplicationEvent(const String& sender, const String& event, const String& data)
        : m_sender(sender), m_event(event), m_data(data)
    {
    }
    [[nodiscard]] const String& GetSenderAppName() const { return m_sender; }
    [[nodiscard]] const String& GetEvent() const { return m_event; }
    [[nodiscard]] const String& GetData() const { return m_data; }
    [[nodiscard]] bool IsEvent(const String& name) const { return m_event == name; }

private:
    String m_sender;
    String m_event;
    String m_data;
};

} // namespace qk

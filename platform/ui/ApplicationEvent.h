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
        : sender_(sender), event_(event), data_(data)
    {
    }
    [[nodiscard]] const String& GetSenderAppName() const { return sender_; }
    [[nodiscard]] const String& GetEvent() const { return event_; }
    [[nodiscard]] const String& GetData() const { return data_; }
    [[nodiscard]] bool IsEvent(const String& name) const { return event_ == name; }

private:
    String sender_;
    String event_;
    String data_;
};

} // namespace qk

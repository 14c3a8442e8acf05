// MessBox: a message with buttons, answered through the interaction sink.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/WinBits.h"

namespace qk {

class Window;

// Button sets and the default button (or-ed into the style).
inline constexpr WinBits WB_OK = 0x00100000;
inline constexpr WinBits WB_OK_CANCEL = 0x00200000;
inline constexpr WinBits WB_YES_NO = 0x00400000;
inline constexpr WinBits WB_YES_NO_CANCEL = 0x00800000;
inline constexpr WinBits WB_RETRY_CANCEL = 0x01000000;
inline constexpr WinBits WB_DEF_OK = 0x02000000;
inline constexpr WinBits WB_DEF_CANCEL = 0x04000000;
inline constexpr WinBits WB_DEF_RETRY = 0x08000000;
inline constexpr WinBits WB_DEF_YES = 0x10000000;
inline constexpr WinBits WB_DEF_NO = 0x20000000;

// Answers of Execute (and of dialogs).
inline constexpr short RET_CANCEL = 0;
inline constexpr short RET_OK = 1;
inline constexpr short RET_YES = 2;
inline constexpr short RET_NO = 3;
inline constexpr short RET_RETRY = 4;

enum class MessBoxKind { Message, Error, Info, Warning, Query };

class MessBox {
public:
    // parent may be null (the default dialog parent is then used). A style
    // without a button set shows OK.
    MessBox(Window* parent, WinBits style, const String& text,
            MessBoxKind kind = MessBoxKind::Message);
    virtual ~MessBox() = default;

    short Execute();

    [[nodiscard]] Window* GetParent() const { return m_parent; }
    [[nodiscard]] WinBits GetStyle() const { return m_style; }
    [[nodiscard]] MessBoxKind GetKind() const { return m_kind; }
    [[nodiscard]] const String& GetMessText() const { return m_text; }
    void SetMessText(const String& t) { m_text = t; }
    [[nodiscard]] const String& GetTitle() const { return m_title; }
    void SetTitle(const String& t) { m_title = t; }
    // The answer of the default button.
    [[nodiscard]] short GetDefaultResult() const;

private:
    Window* m_parent; // borrowed, nullable
    WinBits m_style;
    String m_text;
    String m_title;
    MessBoxKind m_kind;
};

class ErrorBox : public MessBox {
public:
    ErrorBox(Window* parent, WinBits style, const String& text)
        : MessBox(parent, style, text, MessBoxKind::Error)
    {
    }
};
class InfoBox : public MessBox {
public:
    InfoBox(Window* parent, const String& text)
        : MessBox(parent, WB_OK | WB_DEF_OK, text, MessBoxKind::Info)
    {
    }
};
class WarningBox : public MessBox {
public:
    WarningBox(Window* parent, WinBits style, const String& text)
        : MessBox(parent, style, text, MessBoxKind::Warning)
    {
    }
};
class QueryBox : public MessBox {
public:
    QueryBox(Window* parent, WinBits style, const String& text)
        : MessBox(parent, style, text, MessBoxKind::Query)
    {
    }
};

} // namespace qk

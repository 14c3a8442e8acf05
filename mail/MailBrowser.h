// MailBrowser: a browse box over the mails of one server, newest first, with
// an icon column (priority and read state) and the columns From, Date and
// Subject. Once connected it asks the server every minute for new mail.
#pragma once

#include "platform/controls/browse/BrowseBox.h"
#include "platform/graphics/Color.h"
#include "platform/resources/ResId.h"
#include "platform/tools/Export.h"
#include "platform/tools/Link.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Timer.h"

#include <array>
#include <cstdint>
#include <memory>

namespace qk {

class IncomingMail;
class MailServer;

// The icons by priority 0-2: unread 14800-14802, read 14803-14805.
inline constexpr uint32_t BMP_MAIL_UNREAD = 14800;
inline constexpr uint32_t BMP_MAIL_READ = 14803;
inline constexpr uint32_t STR_MAILBROWSER_FROM = 14823;
inline constexpr uint32_t STR_MAILBROWSER_DATE = 14824;
inline constexpr uint32_t STR_MAILBROWSER_SUBJECT = 14825;

class QK_EXPORT MailBrowser : public BrowseBox {
public:
    // Column ids (the icon column stays on the left).
    static constexpr uint16_t COL_ICON = 1;
    static constexpr uint16_t COL_FROM = 2;
    static constexpr uint16_t COL_DATE = 3;
    static constexpr uint16_t COL_SUBJECT = 4;
    static constexpr unsigned long POLL_MS = 60000;
    // Unread mails are written in this colour.
    static constexpr Color UNREAD_COLOR = Color(0, 0, 255);

    explicit MailBrowser(Window* parent, WinBits style = 0);
    // In a dialog: in the place of the dialog's control `id` (typically a
    // "window" placeholder of its layout), which is hidden.
    MailBrowser(Window* parent, const ResId& id);
    ~MailBrowser() override;

    void Init();
    // Shows the server's mails and starts polling; the server must outlive
    // the browser or a later Connect.
    bool Connect(MailServer& server);

    [[nodiscard]] long GetRowCount() const override;
    bool SeekRow(long row) override;
    void PaintField(OutputDevice& dev, const Rectangle& rect, uint16_t column) override;
    void Select() override;
    virtual void DoubleClick();
    void MouseButtonDown(const MouseEvent& ev) override;

    void SetSelectHdl(const Link& link) { m_selectLink = link; }
    void SetDoubleClickHdl(const Link& link) { m_doubleClickLink = link; }
    long TimeoutHdl(Timer*);
    [[nodiscard]] std::shared_ptr<IncomingMail> GetCurMail(bool complete);
    // Column widths of the four columns as "w0/w1/w2/w3".
    void SetConfig(const String& config);
    [[nodiscard]] String GetConfig() const;

    [[nodiscard]] Timer& GetTimer() { return m_timer; }
    [[nodiscard]] MailServer* GetServer() const { return m_server; }

private:
    void InsertColumns(const std::array<String, 3>& titles, const std::array<long, 4>& widths);
    void FillRows();

    Link m_selectLink;
    Link m_doubleClickLink;
    Timer m_timer;
    MailServer* m_server = nullptr;
    std::shared_ptr<IncomingMail> m_curMail;
    Color m_rowColor = COL_BLACK;
    std::array<Bitmap, 6> m_icons; // unread 0-2, read 0-2
};

} // namespace qk

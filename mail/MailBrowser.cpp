// MailBrowser: rows are the server's mails counted from the newest; the
// mail of the row last sought is held (shared) until the next seek, so a
// refresh of the server's list never leaves the browser painting a mail
// that is gone.
#include "mail/MailBrowser.h"

#include "mail/IncomingMail.h"
#include "mail/MailServer.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/International.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Font.h"
#include "platform/ui/MouseEvent.h"
#include "platform/ui/OutputDevice.h"

#include <charconv>

namespace qk {

namespace {

// Widths of the icon, From, Date and Subject columns, in the order of COLUMNS.
constexpr std::array<long, 4> DEFAULT_WIDTHS = {20, 110, 120, 170};
constexpr std::array<uint16_t, 4> COLUMNS = {MailBrowser::COL_ICON, MailBrowser::COL_FROM,
                                             MailBrowser::COL_DATE, MailBrowser::COL_SUBJECT};

} // namespace

MailBrowser::MailBrowser(Window* parent, WinBits style)
    : BrowseBox(parent, style, BROWSER_SINGLESELECT)
{
    Init();
}

MailBrowser::MailBrowser(Window* parent, const ResId& id)
    : BrowseBox(parent, 0, BROWSER_SINGLESELECT)
{
    // The placeholder is used only when the parent is a Dialog and the id fits a 16-bit control
    // id. Otherwise the browser keeps its own position and size.
    if (auto* dlg = dynamic_cast<Dialog*>(parent))
        if (Control* place =
                id.GetId() <= UINT16_MAX ? dlg->GetControl(uint16_t(id.GetId())) : nullptr) {
            SetPosSizePixel(place->GetPosPixel(), place->GetSizePixel());
            place->Hide();
        }
    Init();
}

MailBrowser::~MailBrowser()
{
    // Stopping the timer keeps TimeoutHdl from running after the browser is gone.
    m_timer.Stop();
}

void MailBrowser::Init()
{
    m_server = nullptr;
    m_curMail.reset();
    Font font = Application::GetAppFont();
    font.SetWeight(WEIGHT_NORMAL);
    SetFont(font);
    // Until Connect, the columns carry English titles and the default widths.
    InsertColumns({"From", "Date", "Subject"}, DEFAULT_WIDTHS);
}

void MailBrowser::InsertColumns(const std::array<String, 3>& titles,
                                const std::array<long, 4>& widths)
{
    // Columns are rebuilt from scratch. The frozen icon column stays on the left when the box
    // scrolls.
    RemoveColumns();
    InsertDataColumn(COL_ICON, String(), widths[0]);
    FreezeColumn(COL_ICON);
    for (size_t n = 0; n < titles.size(); ++n)
        InsertDataColumn(COLUMNS[n + 1], titles[n], widths[n + 1]);
}

bool MailBrowser::Connect(MailServer& server)
{
    // The held mail is released before switching, so no mail of the previous server stays held.
    m_curMail.reset();
    m_server = &server;
    Clear();
    m_timer.SetTimeout(POLL_MS);
    m_timer.SetRepeating(true);
    m_timer.SetTimeoutHdl(Hdl::Make<&MailBrowser::TimeoutHdl>(this));
    m_timer.Start();

    // Current widths are read before the columns are rebuilt, so widths set by the user or by
    // SetConfig survive a Connect.
    std::array<long, 4> widths{};
    for (size_t n = 0; n < COLUMNS.size(); ++n)
        widths[n] = GetColumnWidth(COLUMNS[n]);
    std::array<String, 3> titles = {"From", "Date", "Subject"};
    if (const ResMgr* res = server.GetResMgr()) {
        const std::array<uint32_t, 3> ids = {STR_MAILBROWSER_FROM, STR_MAILBROWSER_DATE,
                                             STR_MAILBROWSER_SUBJECT};
        for (size_t n = 0; n < ids.size(); ++n)
            titles[n] = res->GetString(ids[n]).value_or(titles[n]);
        for (size_t n = 0; n < m_icons.size(); ++n) {
            // Slots 0-2 take the unread images and slots 3-5 the read ones; for example, n=4 gives
            // BMP_MAIL_READ+1. A missing image leaves an empty bitmap, which PaintField skips.
            const uint32_t id = n < 3 ? BMP_MAIL_UNREAD + n : BMP_MAIL_READ + (n - 3);
            if (auto image = res->GetImage(id))
                m_icons[n].Read(image->path);
        }
    }
    InsertColumns(titles, widths);
    FillRows();
    return true;
}

void MailBrowser::FillRows()
{
    const long rows = GetRowCount();
    // All rows are announced in one block. The box then calls SeekRow and PaintField for each row
    // it draws.
    if (rows > 0)
        RowInserted(0, rows);
    InvalidateData();
}

long MailBrowser::GetRowCount() const
{
    return m_server ? long(m_server->GetMailCount()) : 0;
}

bool MailBrowser::SeekRow(long row)
{
    // The previous mail is released on every seek, including one that finds no row.
    m_curMail.reset();
    if (m_server && row >= 0 && row < GetRowCount())
        m_curMail = m_server->GetMail(uint16_t(row), false, true);
    // PaintField uses this colour for every text field of the row just sought.
    const Color color = m_curMail && !m_curMail->IsRead() ? UNREAD_COLOR : COL_BLACK;
    if (color != m_rowColor)
        m_rowColor = color;
    return m_curMail != nullptr;
}

void MailBrowser::PaintField(OutputDevice& dev, const Rectangle& rect, uint16_t column)
{
    if (!m_curMail)
        return;
    const IncomingMail& mail = *m_curMail;
    if (column == COL_ICON) {
        const MailPriority prio = mail.GetPriority();
        // A priority outside HIGH..LOW uses slot 1, and read mails add 3. For example, a read mail
        // with an out-of-range priority uses slot 4.
        const size_t index = size_t(prio >= MAILPRIO_HIGH && prio <= MAILPRIO_LOW ? prio : 1) +
                             (mail.IsRead() ? 3 : 0);
        const Bitmap& icon = m_icons[index];
        if (icon.IsEmpty())
            return;
        long y = rect.top;
        const long rowHeight = rect.GetHeight();
        const long iconHeight = icon.GetSizePixel().height;
        // Centres the icon, raised by 2 pixels, or leaves it at the top when that offset is not
        // positive. For example, a row of 20 and an icon of 12 give y = top + 2.
        if (rowHeight > iconHeight && (rowHeight - iconHeight) / 2 - 2 > 0)
            y += (rowHeight - iconHeight) / 2 - 2;
        dev.DrawBitmap(Point(rect.left, y), icon);
        return;
    }
    String text;
    if (column == COL_FROM) {
        text = mail.GetSender();
    } else if (column == COL_DATE) {
        text = mail.GetDateText();
        // Without a date text, the date and time are formatted by the application's international
        // settings.
        if (text.empty()) {
            const International intl = Application::GetAppInternational();
            text = intl.GetDate(mail.GetDate()) + " " + intl.GetTime(mail.GetTime(), true, false);
        }
    } else if (column == COL_SUBJECT) {
        text = mail.GetSubject();
    }
    // A selected row is drawn in the box's own colour, so it stays readable.
    if (dev.GetTextColor() == COL_BLACK && m_rowColor != COL_BLACK)
        dev.SetTextColor(m_rowColor);
    dev.DrawText(Point(rect.left, rect.top), text);
}

void MailBrowser::Select()
{
    m_selectLink.Call(this);
}

void MailBrowser::DoubleClick()
{
    m_doubleClickLink.Call(this);
}

void MailBrowser::MouseButtonDown(const MouseEvent& ev)
{
    BrowseBox::MouseButtonDown(ev);
    // The base class handles the click first. Only a left double click on an existing row fires
    // DoubleClick.
    if (ev.GetClicks() != 2 || !ev.IsLeft())
        return;
    const long row = GetRowAtYPosPixel(ev.GetPosPixel().y);
    if (row >= 0 && row < GetRowCount())
        DoubleClick();
}

long MailBrowser::TimeoutHdl(Timer*)
{
    if (!m_server)
        return 0;
    // The held mail and the rows are dropped before the server rebuilds its list. The rows are
    // then refilled from the new count.
    if (m_server->HasNewMail()) {
        m_curMail.reset();
        Clear();
        m_server->UpdateMailList(false);
        FillRows();
    }
    return 0;
}

std::shared_ptr<IncomingMail> MailBrowser::GetCurMail(bool complete)
{
    // Fetched anew instead of using m_curMail, which belongs to the last row sought rather than
    // the cursor row. The mail can also be loaded completely here.
    const long row = GetCurRow();
    if (!m_server || row < 0 || row >= GetRowCount())
        return nullptr;
    return m_server->GetMail(uint16_t(row), complete, true);
}

void MailBrowser::SetConfig(const String& config)
{
    size_t start = 0;
    for (uint16_t id : COLUMNS) {
        // Parts are read in column order. A missing, non-numeric or non-positive part leaves that
        // column's width unchanged, so "20/abc/120" sets only the icon and Date widths.
        if (start > config.size())
            break;
        size_t end = config.find('/', start);
        if (end == String::npos)
            end = config.size();
        long width = 0;
        const auto [ptr, ec] = std::from_chars(config.data() + start, config.data() + end, width);
        if (ec == std::errc() && ptr == config.data() + end && width > 0)
            SetColumnWidth(id, width);
        start = end + 1;
    }
}

String MailBrowser::GetConfig() const
{
    String config;
    for (uint16_t id : COLUMNS) {
        if (!config.empty())
            config += '/';
        // Written in the same order SetConfig reads.
        config += std::to_string(GetColumnWidth(id));
    }
    return config;
}

} // namespace qk

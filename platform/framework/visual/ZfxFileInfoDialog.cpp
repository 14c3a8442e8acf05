// ZfxFileInfoDialog: stat(2) of the file, its kind from the shared MIME
// database (by content and name), the layout made in code.
#include "platform/framework/visual/ZfxFileInfoDialog.h"

#include "platform/framework/visual/ZfxResMgr.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"

#include <QMimeDatabase>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace qk {

namespace {
// Layout sizes are in pixels. The dialog is 12 + 110 + 300 + 12 = 434 wide.
constexpr long MARGIN = 12;
constexpr long LABEL_WIDTH = 110;
constexpr long VALUE_WIDTH = 300;
constexpr long LINE = 22;
constexpr long WIDTH = MARGIN + LABEL_WIDTH + VALUE_WIDTH + MARGIN;
constexpr long BUTTON_WIDTH = 90;
// The write bits for owner, group and others. A file counts as protected when none of them is set.
constexpr mode_t WRITE_BITS = S_IWUSR | S_IWGRP | S_IWOTH;

struct Label {
    uint32_t id;
    const char* fallback;
};
// Entries follow the Field enum order NAME, TYPE, FOLDER, SIZE, MODIFIED. The fallback text is
// used when GetZfxString has no string for the id.
constexpr Label LABELS[] = {
    {30, "Name:"}, {31, "Type:"}, {32, "Location:"}, {33, "Size:"}, {34, "Modified:"}};
constexpr uint32_t STR_TITLE = 35;
constexpr uint32_t STR_PROTECT = 36;

// Puts a comma before every digit whose count from the right is a multiple of three. For 1234567
// (7 digits), commas go before index 1 and index 4, giving "1,234,567".
String Grouped(uint64_t n)
{
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return String(grouped);
}

String TimeText(const timespec& t)
{
    std::tm local{};
    const time_t seconds = t.tv_sec;
    // Gives an empty text when the conversion to local time or the formatting fails.
    if (!localtime_r(&seconds, &local))
        return {};
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) ? String(text) : String();
}
} // namespace

String ZfxFileInfoDialog::SizeText(uint64_t bytes)
{
    const String exact = Grouped(bytes) + (bytes == 1 ? " byte" : " bytes");
    if (bytes < 1024)
        return exact;
    static constexpr const char* UNITS[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024.0;
    size_t unit = 0;
    // Divides until the value is below 1024 or the largest unit is reached, so anything from 1024
    // TB up is still shown in TB. 1536 bytes gives "1.5 KB (1,536 bytes)".
    while (value >= 1024.0 && unit + 1 < std::size(UNITS)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, UNITS[unit]);
    return String(text) + " (" + exact + ")";
}

ZfxFileInfoDialog::ZfxFileInfoDialog(Window* parent, const String& file, bool readOnly)
    : ModalDialog(parent), m_file(file)
{
    const std::filesystem::path path{std::string(file)};
    SetText(GetZfxString(STR_TITLE, "Properties of ") + String(path.filename().string()));
    struct stat st {};
    // m_known is true only when stat succeeds. Otherwise only the name and folder are filled, and
    // the checkbox stays unchecked and disabled.
    m_known = ::stat(file.c_str(), &st) == 0;

    std::array<String, FIELD_COUNT> values;
    values[NAME] = String(path.filename().string());
    values[FOLDER] = String(path.parent_path().string());
    if (m_known) {
        const QMimeDatabase db;
        values[TYPE] =
            String(db.mimeTypeForFile(QString::fromStdString(file)).comment().toStdString());
        values[SIZE] = SizeText(uint64_t(st.st_size));
        values[MODIFIED] = TimeText(st.st_mtim);
        // Protection is read from the mode bits only, not from whether this process could write
        // the file.
        m_wasProtected = (st.st_mode & WRITE_BITS) == 0;
    }

    long y = MARGIN;
    // Rows are 26 pixels apart: the line height plus 4.
    for (size_t i = 0; i < FIELD_COUNT; ++i, y += LINE + 4) {
        m_labels[i] = std::make_unique<FixedText>(this);
        m_labels[i]->SetText(GetZfxString(LABELS[i].id, LABELS[i].fallback));
        m_labels[i]->SetPosSizePixel(Point(MARGIN, y), Size(LABEL_WIDTH, LINE));
        m_labels[i]->Show();
        m_values[i] = std::make_unique<FixedText>(this);
        m_values[i]->SetText(values[i]);
        m_values[i]->SetPosSizePixel(Point(MARGIN + LABEL_WIDTH, y), Size(VALUE_WIDTH, LINE));
        m_values[i]->Show();
    }
    y += 6;
    m_protect = std::make_unique<CheckBox>(this);
    m_protect->SetText(GetZfxString(STR_PROTECT, "Write-protected"));
    m_protect->SetPosSizePixel(Point(MARGIN, y), Size(LABEL_WIDTH + VALUE_WIDTH, LINE));
    m_protect->Check(m_wasProtected);
    // When disabled, Apply does nothing and returns true.
    m_protect->Enable(m_known && !readOnly);
    m_protect->Show();
    y += LINE + 16;

    auto ok = std::make_unique<OKButton>(this);
    ok->SetText("OK");
    ok->SetDefault(true);
    // OK sits left of Cancel with 8 pixels between them: OK at x = 434 - 12 - 180 - 8 = 234,
    // Cancel at 332.
    ok->SetPosSizePixel(Point(WIDTH - MARGIN - 2 * BUTTON_WIDTH - 8, y), Size(BUTTON_WIDTH, 28));
    ok->Show();
    m_ok = std::move(ok);
    auto cancel = std::make_unique<CancelButton>(this);
    cancel->SetText(GetZfxString(37, "Cancel"));
    cancel->SetPosSizePixel(Point(WIDTH - MARGIN - BUTTON_WIDTH, y), Size(BUTTON_WIDTH, 28));
    cancel->Show();
    m_cancel = std::move(cancel);
    SetSizePixel(Size(WIDTH, y + 28 + MARGIN));
}

ZfxFileInfoDialog::~ZfxFileInfoDialog() = default;

String ZfxFileInfoDialog::GetFieldText(Field field) const
{
    // A field outside the enum's range gives an empty text.
    return field < FIELD_COUNT ? m_values[field]->GetText() : String();
}

bool ZfxFileInfoDialog::IsWriteProtected() const
{
    return m_protect->IsChecked();
}

void ZfxFileInfoDialog::SetWriteProtected(bool on)
{
    m_protect->Check(on);
}

bool ZfxFileInfoDialog::Apply()
{
    // Returns true without touching the file when the file is unknown, the checkbox is disabled,
    // or the state is unchanged.
    if (!m_known || !m_protect->IsEnabled() || IsWriteProtected() == m_wasProtected)
        return true;
    // Stat runs again so the new mode starts from the file's current bits rather than the bits
    // seen when the dialog opened.
    struct stat st {};
    if (::stat(m_file.c_str(), &st) != 0)
        return false;
    // Protecting clears all three write bits; unprotecting sets only the owner's. A file that was
    // 0664 becomes 0444 and then 0644.
    const mode_t mode = IsWriteProtected() ? (st.st_mode & ~WRITE_BITS) : (st.st_mode | S_IWUSR);
    // The file-type bits of st_mode are masked off before chmod.
    if (::chmod(m_file.c_str(), mode & 07777) != 0)
        return false;
    // Recorded so that a second Apply with the same checkbox state changes nothing.
    m_wasProtected = IsWriteProtected();
    return true;
}

} // namespace qk

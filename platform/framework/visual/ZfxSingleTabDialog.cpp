// ZfxSingleTabDialog: page above, OK and Cancel at the lower right.
#include "platform/framework/visual/ZfxSingleTabDialog.h"

#include "platform/framework/visual/ZfxTabPage.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"

#include <algorithm>

namespace qk {

namespace {
// Pixel margin around the page and the buttons, the size of each button, and the control ids of OK
// and Cancel.
constexpr long MARGIN = 8;
constexpr Size BUTTON{90, 28};
constexpr uint16_t ID_OK = 1;
constexpr uint16_t ID_CANCEL = 2;
} // namespace

ZfxSingleTabDialog::ZfxSingleTabDialog(Window* parent, const ZfxItemSet& set, uint16_t id)
    : ModalDialog(parent), m_input(set), m_id(id)
{
    auto ok = std::make_unique<OKButton>(this);
    ok->SetText(String("OK"));
    ok->SetDefault(true);
    AddControl(std::move(ok), ID_OK);
    auto cancel = std::make_unique<CancelButton>(this);
    cancel->SetText(String("Cancel"));
    AddControl(std::move(cancel), ID_CANCEL);
}

ZfxSingleTabDialog::~ZfxSingleTabDialog()
{
    m_page.reset();
}

void ZfxSingleTabDialog::SetTabPage(std::unique_ptr<ZfxTabPage> page)
{
    m_page = std::move(page);
    // A null page clears the old one and leaves size and layout unchanged.
    if (!m_page)
        return;
    m_page->Reset(m_input);
    const Size pageSize = m_page->GetSizePixel();
    m_page->SetPosPixel(Point(MARGIN, MARGIN));
    m_page->Show();
    SetText(m_page->GetText());
    // A 300x200 page gives width max(300, 188) + 16 = 316 and buttonsY 8 + 200 + 8 = 216; Cancel
    // sits at x 218, OK at x 128 directly left of it, and the dialog is 316x252.
    const long width = std::max(pageSize.width, 2 * BUTTON.width + MARGIN) + 2 * MARGIN;
    const long buttonsY = MARGIN + pageSize.height + MARGIN;
    GetControl(ID_CANCEL)->SetPosSizePixel(Point(width - MARGIN - BUTTON.width, buttonsY), BUTTON);
    GetControl(ID_OK)->SetPosSizePixel(
        Point(width - 2 * (MARGIN + BUTTON.width) + MARGIN, buttonsY), BUTTON);
    GetControl(ID_OK)->Show();
    GetControl(ID_CANCEL)->Show();
    SetSizePixel(Size(width, buttonsY + BUTTON.height + MARGIN));
}

short ZfxSingleTabDialog::Execute()
{
    // Reset on every run, so after Cancel the output set is null.
    m_output.reset();
    const short result = Dialog::Execute();
    if (result == RET_OK && m_page) {
        // The output starts as a copy of the input emptied by ClearItem, and the page then writes
        // its values into it.
        m_output = std::make_unique<ZfxItemSet>(m_input);
        m_output->ClearItem();
        m_page->FillItemSet(*m_output);
    }
    return result;
}

} // namespace qk

// ZimNewDlg: the new-picture dialog.
#include "imageedit/module/ZimNewDlg.h"

#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimModule.h"

#include "imageedit/engine/QkImageBase.h"

#include "platform/framework/visual/MetricField.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"

#include <memory>

namespace zim {

namespace {

// Stands for no list position when the depth list is missing; ColorDepthOf maps it, like any
// position above 2, to 24 bits.
constexpr uint16_t LIST_NONE = 0xFFFF;

// Replaces layout control `id` with a MetricField limited to 1..QkImageBase::MAX_SIDE and preset
// to DEFAULT_SIDE, and returns the placed field for the dialog to keep.
qk::MetricField* SideField(qk::Dialog& dialog, uint16_t id)
{
    auto field = std::make_unique<qk::MetricField>(&dialog);
    field->SetMin(1);
    field->SetMax(QkImageBase::MAX_SIDE);
    field->SetValue(ZimNewDlg::DEFAULT_SIDE);
    return static_cast<qk::MetricField*>(dialog.ReplaceControl(id, std::move(field)));
}

} // namespace

// Dereferences ZimModule::Get(), so the real module must be loaded before this dialog is made.
ZimNewDlg::ZimNewDlg(qk::Window* parent)
    : Dialog(parent, *ZimModule::Get()->GetResMgr(), RID_ZIM_NEW_DLG),
      m_width(SideField(*this, WIDTH)), m_height(SideField(*this, HEIGHT))
{
    // A missing control is skipped, so a layout without a depth list or a create button still
    // builds.
    if (auto* depth = GetControl<qk::ListBox>(DEPTH))
        depth->SelectEntryPos(DEFAULT_DEPTH_ENTRY);
    if (auto* create = GetControl<qk::Button>(CREATE))
        create->SetClickHdl(qk::Link::Make<&ZimNewDlg::CreateHdl>(this));
}

long ZimNewDlg::GetWidth() const
{
    return long(m_width->GetValue());
}

long ZimNewDlg::GetHeight() const
{
    return long(m_height->GetValue());
}

uint16_t ZimNewDlg::ColorDepthOf(uint16_t entry)
{
    switch (entry) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 8;
    default: return 24;
    }
}

uint16_t ZimNewDlg::GetColorDepth() const
{
    const auto* depth = GetControl<qk::ListBox>(DEPTH);
    // Without a depth list the colour depth comes out as 24 bits.
    return ColorDepthOf(depth ? depth->GetSelectEntryPos() : LIST_NONE);
}

long ZimNewDlg::CreateHdl(qk::Button*)
{
    EndDialog(qk::RET_OK);
    return 0;
}

} // namespace zim

// Dialog: QDialog wrapper, the builder of resource layouts and modal runs.
//
// Controls built from a resource are owned by the dialog's layout, which is
// destroyed before the dialog's widget, so no control outlives its native
// widget's parent unnoticed.
//
// Invariants:
//  1. Execute always goes through the interaction sink and keeps the
//     application in modal mode for exactly its duration.
#include "platform/ui/Dialog.h"

#include "platform/resources/ResMgr.h"
#include "platform/tools/Assert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/ResLayout.h"

#include <QDialog>

namespace qk {

Dialog::Dialog(Window* parent, WinBits style)
    : Window(parent ? parent : Application::GetDefDialogParent(), new QDialog, style),
      m_layout(std::make_unique<ResLayout>(*this))
{
    GetQDialog()->setWindowFlag(Qt::Window);
    QObject::connect(GetQDialog(), &QDialog::rejected, [this] {
        if (m_executing && m_result == 0)
            m_result = RET_CANCEL;
    });
}

Dialog::Dialog(Window* parent, const ResMgr& mgr, uint32_t id, ResDialogType type)
    : Dialog(parent, 0)
{
    std::optional<ResDialog> r;
    switch (type) {
    case ResDialogType::Dialog: r = mgr.GetDialog(id); break;
    case ResDialogType::TabDialog: r = mgr.GetTabDialog(id); break;
    case ResDialogType::TabPage: r = mgr.GetTabPage(id); break;
    }
    if (!r) {
        m_error = mgr.GetError();
        if (m_error.empty())
            m_error = String(mgr.GetFileName() + ": no dialog " + std::to_string(id));
        return;
    }
    m_res = std::move(r);
    Build();
}

Dialog::~Dialog()
{
    m_layout.reset();
}

QDialog* Dialog::GetQDialog() const
{
    return static_cast<QDialog*>(GetQWidget());
}

Point Dialog::DialogUnitsToPixel(Point p)
{
    return ResLayout::DialogUnitsToPixel(p);
}
Size Dialog::DialogUnitsToPixel(Size s)
{
    return ResLayout::DialogUnitsToPixel(s);
}

void Dialog::Build()
{
    SetText(m_res->title);
    SetSizePixel(DialogUnitsToPixel(Size(m_res->width, m_res->height)));
    m_layout->Build(*m_res);
}

Control* Dialog::AddControl(std::unique_ptr<Control> c, uint16_t localId)
{
    return m_layout->AddControl(std::move(c), localId);
}
Control* Dialog::ReplaceControl(uint16_t localId, std::unique_ptr<Control> c)
{
    return m_layout->ReplaceControl(localId, std::move(c));
}
Control* Dialog::GetControl(uint16_t localId) const
{
    return m_layout->GetControl(localId);
}

short Dialog::Execute()
{
    if (m_executing)
        return RET_CANCEL; // already running: a second modal run is refused
    m_executing = true;
    m_result = 0;
    Application::EnterModalMode();
    const short r = InteractionSink::Get().ExecuteDialog(*this);
    QK_ASSERT(Application::IsInModalMode(), "Dialog::Execute",
              "modal mode lasts as long as the run (1)");
    Application::LeaveModalMode();
    m_executing = false;
    m_result = r;
    return r;
}

void Dialog::EndDialog(short result)
{
    m_result = result;
    if (m_executing && GetQDialog() && GetQDialog()->isVisible())
        GetQDialog()->done(result);
}

bool Dialog::Close()
{
    EndDialog(RET_CANCEL);
    return true;
}

} // namespace qk

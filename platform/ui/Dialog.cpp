// Dialog: QDialog wrapper, the builder of resource layouts and modal runs.
//
// Invariants:
//  1. Controls built from a resource are owned by the dialog's layout, which
//     is destroyed before the dialog's widget, so no control outlives its
//     native widget's parent unnoticed.
//  2. Execute always goes through the interaction sink and keeps the
//     application in modal mode for exactly its duration.
#include "platform/ui/Dialog.h"

#include "platform/resources/ResMgr.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/ResLayout.h"

#include <QDialog>

namespace qk {

Dialog::Dialog(Window* parent, WinBits style)
    : Window(parent ? parent : Application::GetDefDialogParent(), new QDialog, style),
      layout_(std::make_unique<ResLayout>(*this))
{
    GetQDialog()->setWindowFlag(Qt::Window);
    QObject::connect(GetQDialog(), &QDialog::rejected, [this] {
        if (executing_ && result_ == 0)
            result_ = RET_CANCEL;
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
        error_ = mgr.GetError();
        if (error_.empty())
            error_ = String(mgr.GetFileName() + ": no dialog " + std::to_string(id));
        return;
    }
    res_ = std::move(r);
    Build();
}

Dialog::~Dialog()
{
    layout_.reset();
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
    SetText(res_->title);
    SetSizePixel(DialogUnitsToPixel(Size(res_->width, res_->height)));
    layout_->Build(*res_);
}

Control* Dialog::AddControl(std::unique_ptr<Control> c, uint16_t localId)
{
    return layout_->AddControl(std::move(c), localId);
}
Control* Dialog::ReplaceControl(uint16_t localId, std::unique_ptr<Control> c)
{
    return layout_->ReplaceControl(localId, std::move(c));
}
Control* Dialog::GetControl(uint16_t localId) const
{
    return layout_->GetControl(localId);
}

short Dialog::Execute()
{
    if (executing_)
        return RET_CANCEL; // already running: a second modal run is refused
    executing_ = true;
    result_ = 0;
    Application::EnterModalMode();
    const short r = InteractionSink::Get().ExecuteDialog(*this);
    Application::LeaveModalMode();
    executing_ = false;
    result_ = r;
    return r;
}

void Dialog::EndDialog(short result)
{
    result_ = result;
    if (executing_ && GetQDialog() && GetQDialog()->isVisible())
        GetQDialog()->done(result);
}

bool Dialog::Close()
{
    EndDialog(RET_CANCEL);
    return true;
}

} // namespace qk

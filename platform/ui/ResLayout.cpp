// ResLayout: control factory for resource layouts, in dialog units.
//
// Invariants:
//  1. Every control is owned by exactly one layout and is a child window of
//     the layout's owner; the owner destroys its layout before its widget.
//  2. A control's kind follows its resource kind; unknown kinds never get
//     here (the resource reader refuses them).
#include "platform/ui/ResLayout.h"

#include "platform/tools/Assert.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FixedImage.h"
#include "platform/ui/FixedLine.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuButton.h"
#include "platform/ui/MoreButton.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpinField.h"
#include "platform/ui/TabControl.h"

#include <QFontMetricsF>
#include <QWidget>

#include <cmath>

namespace qk {

namespace {

// A plain child window standing in a layout for a control the code fills in.
class PlaceholderControl : public Control {
public:
    // Made for the Window resource kind. ReplaceControl can later put the real control in its
    // place.
    explicit PlaceholderControl(Window* parent) : Control(parent, new QWidget, 0) {}
};

// The base unit sizes of the application font in pixels (x: average
// character width, y: character height).
void BaseUnits(double& x, double& y)
{
    // The font height is in points and is turned into pixels at 96 per inch: 9 points give 9*96/72
    // = 12 pixels. The result is at least 1.
    const Font f = Application::GetAppFont();
    QFont qf(QString::fromStdString(Font::SubstituteFamily(f.GetName())));
    qf.setPixelSize(int(std::max(1L, f.GetSize().height * 96 / 72)));
    QFontMetricsF fm(qf);
    // The average width is taken over the 52 letters of the Latin alphabet.
    x = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
    y = fm.height();
}

} // namespace

// Every control is destroyed here. By invariant 1, the owner's widget still exists at this point.
ResLayout::~ResLayout()
{
    m_controls.clear();
}

// The base units are measured again on each call, so a change of the application font shows in the
// next conversion.
Point ResLayout::DialogUnitsToPixel(Point p)
{
    double bx, by;
    BaseUnits(bx, by);
    // Each axis is rounded to the nearest pixel. With base units 6 by 15, the point (8, 16)
    // becomes (8*6/4, 16*15/8) = (12, 30).
    return {std::lround(p.x * bx / 4.0), std::lround(p.y * by / 8.0)};
}

Size ResLayout::DialogUnitsToPixel(Size s)
{
    Point p = DialogUnitsToPixel(Point(s.width, s.height));
    return {p.x, p.y};
}

void ResLayout::Build(const ResDialog& res)
{
    // Controls keep resource order in m_controls, and the label pass below relies on that order.
    for (const ResControl& rc : res.controls) {
        std::unique_ptr<Control> c = MakeControl(rc);
        c->SetPosSizePixel(DialogUnitsToPixel(Point(rc.x, rc.y)),
                           DialogUnitsToPixel(Size(rc.width, rc.height)));
        if (!rc.helpText.empty())
            c->SetQuickHelpText(rc.helpText);
        c->Show();
        // The control is filed under its resource id and owned by the layout from here on.
        AddControl(std::move(c), rc.id);
    }
    // A label's mnemonic moves the focus to the control after it.
    for (size_t i = 0; i + 1 < m_controls.size(); ++i)
        if (auto* label = dynamic_cast<FixedText*>(m_controls[i].get()))
            label->SetBuddy(m_controls[i + 1].get());
}

std::unique_ptr<Control> ResLayout::MakeControl(const ResControl& rc)
{
    using K = ResControlKind;
    std::unique_ptr<Control> c;
    // Each case makes the control as a child of m_owner and applies the settings of its kind.
    // Resource text is applied after the switch.
    switch (rc.kind) {
    case K::PushButton: {
        auto b = std::make_unique<PushButton>(&m_owner);
        b->SetDefault(rc.isDefault);
        c = std::move(b);
        break;
    }
    case K::MenuButton: {
        auto b = std::make_unique<MenuButton>(&m_owner);
        b->SetDefault(rc.isDefault);
        c = std::move(b);
        break;
    }
    case K::ImageButton: {
        auto b = std::make_unique<ImageButton>(&m_owner);
        b->SetDefault(rc.isDefault);
        Bitmap bmp;
        if (!rc.image.empty() && bmp.Read(rc.image))
            b->SetModeImage(bmp);
        c = std::move(b);
        break;
    }
    case K::OKButton: {
        auto b = std::make_unique<OKButton>(&m_owner);
        b->SetDefault(rc.isDefault);
        c = std::move(b);
        break;
    }
    case K::CancelButton: c = std::make_unique<CancelButton>(&m_owner); break;
    case K::HelpButton: c = std::make_unique<HelpButton>(&m_owner); break;
    case K::CheckBox:
    case K::TriStateBox: {
        // CheckBox and TriStateBox share one class; the third argument turns on the third state.
        auto b = std::make_unique<CheckBox>(&m_owner, 0, rc.kind == K::TriStateBox);
        b->Check(rc.checked);
        c = std::move(b);
        break;
    }
    case K::RadioButton: {
        auto b = std::make_unique<RadioButton>(&m_owner);
        b->Check(rc.checked);
        c = std::move(b);
        break;
    }
    case K::FixedText: c = std::make_unique<FixedText>(&m_owner); break;
    case K::FixedLine:
        // A line narrower than it is tall is vertical. A square line is horizontal.
        c = std::make_unique<FixedLine>(&m_owner, rc.width < rc.height ? WB_VERT : WB_HORZ);
        break;
    case K::FixedImage: {
        auto img = std::make_unique<FixedImage>(&m_owner);
        Bitmap bmp;
        if (!rc.image.empty() && bmp.Read(rc.image))
            img->SetImage(bmp);
        c = std::move(img);
        break;
    }
    case K::GroupBox: c = std::make_unique<GroupBox>(&m_owner); break;
    case K::Edit: {
        auto e = std::make_unique<Edit>(&m_owner, rc.readOnly ? WB_READONLY : 0);
        e->SetMaxTextLen(rc.maxTextLen);
        // An Edit's starting text is its numeric value written in decimal. rc.text is never
        // applied to it; see textual below.
        if (rc.value)
            e->SetText(String(std::to_string(*rc.value)));
        c = std::move(e);
        break;
    }
    case K::SpinField:
    case K::NumericField: {
        std::unique_ptr<SpinField> f;
        if (rc.kind == K::NumericField)
            f = std::make_unique<NumericField>(&m_owner);
        else
            f = std::make_unique<SpinField>(&m_owner);
        // The range first, so that the value is not cut to the default one.
        f->SetMin(rc.minValue.value_or(0));
        // Without a maximum, the maximum is 100, or the minimum when that is larger. A minimum of
        // 150 alone gives the range 150..150 and the value 150.
        f->SetMax(rc.maxValue.value_or(std::max<int64_t>(100, rc.minValue.value_or(0))));
        // Without a value, the field starts at its minimum.
        f->SetValue(rc.value.value_or(rc.minValue.value_or(0)));
        c = std::move(f);
        break;
    }
    case K::DateField: c = std::make_unique<DateField>(&m_owner); break;
    case K::TimeField: c = std::make_unique<TimeField>(&m_owner); break;
    case K::MultiLineEdit:
        c = std::make_unique<MultiLineEdit>(&m_owner, rc.readOnly ? WB_READONLY : 0);
        break;
    case K::ListBox: {
        auto l = std::make_unique<ListBox>(&m_owner, (rc.sorted ? WB_SORT : 0) |
                                                         (rc.multiSelect ? WB_MULTISELECT : 0));
        for (const String& e : rc.entries)
            l->InsertEntry(e);
        c = std::move(l);
        break;
    }
    case K::ComboBox: {
        auto cb =
            std::make_unique<ComboBox>(&m_owner, rc.dropDown && rc.readOnly ? WB_READONLY : 0);
        for (const String& e : rc.entries)
            cb->InsertEntry(e);
        c = std::move(cb);
        break;
    }
    case K::ScrollBar: {
        // Wider than tall is horizontal, so a square scroll bar is vertical. FixedLine breaks the
        // same tie the other way.
        auto s = std::make_unique<ScrollBar>(&m_owner, rc.width > rc.height ? WB_HORZ : WB_VERT);
        // The default range is 0..100, with the thumb at 0.
        s->SetRange(rc.minValue.value_or(0), rc.maxValue.value_or(100));
        s->SetThumbPos(rc.value.value_or(0));
        c = std::move(s);
        break;
    }
    case K::TabControl: {
        auto t = std::make_unique<TabControl>(&m_owner);
        for (const ResTabPageRef& p : rc.pages)
            t->InsertPage(p.pageId, p.text);
        c = std::move(t);
        break;
    }
    case K::Window: c = std::make_unique<PlaceholderControl>(&m_owner); break;
    case K::MoreButton: {
        auto b = std::make_unique<MoreButton>(&m_owner);
        // rc.value holds the extra height in dialog units. Only the height of the conversion is
        // used.
        b->SetDelta(DialogUnitsToPixel(Size(0, rc.value.value_or(0))).height);
        c = std::move(b);
        break;
    }
    }
    // c stays empty only when the switch has no case for rc.kind.
    QK_ASSERT(c, "ResLayout::MakeControl", "invariant 2: every resource kind has its control");
    // The edit and the value fields take no resource text, so their value is not overwritten.
    const bool textual = rc.kind != K::Edit && rc.kind != K::SpinField &&
                         rc.kind != K::NumericField && rc.kind != K::DateField &&
                         rc.kind != K::TimeField;
    if (!rc.text.empty() && textual)
        c->SetText(rc.text);
    return c;
}

Control* ResLayout::AddControl(std::unique_ptr<Control> c, uint16_t localId)
{
    // A layout owns only children of its owner, and a control with any other parent fails here.
    QK_ASSERT(c && c->GetParent() == &m_owner, "ResLayout::AddControl",
              "invariant 1: a layout's controls are child windows of its owner");
    // Ids are not checked for uniqueness. GetControl returns the first control with a given id.
    c->SetLocalId(localId);
    m_controls.push_back(std::move(c));
    // The pointer stays valid while the control is in the layout. Clear, a ReplaceControl of its
    // id or destroying the layout ends it.
    return m_controls.back().get();
}

Control* ResLayout::GetControl(uint16_t localId) const
{
    // Id 0 marks controls without an id, so it never matches.
    if (localId == 0)
        return nullptr;
    for (const auto& c : m_controls)
        if (c->GetLocalId() == localId)
            return c.get();
    return nullptr;
}

Control* ResLayout::ReplaceControl(uint16_t localId, std::unique_ptr<Control> c)
{
    if (localId == 0 || !c)
        return nullptr;
    for (auto& slot : m_controls)
        if (slot->GetLocalId() == localId) {
            QK_ASSERT(c->GetParent() == &m_owner, "ResLayout::ReplaceControl",
                      "invariant 1: a layout's controls are child windows of its owner");
            // The new control takes the old one's pixel place and whether the old widget was
            // shown.
            c->SetPosSizePixel(slot->GetPosPixel(), slot->GetSizePixel());
            QWidget* old = slot->GetQWidget();
            c->Show(old && !old->isHidden());
            c->SetLocalId(localId);
            // Assigning the slot destroys the old control. When no id matches, c is destroyed as
            // the function returns.
            slot = std::move(c);
            return slot.get();
        }
    return nullptr;
}

} // namespace qk

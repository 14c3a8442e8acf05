// QkxZoomDialog: the framework's zoom dialog (layout: dialog 1 of the
// framework's resources; its number field becomes a percent field).
#include "platform/framework/visual/QkxZoomDialog.h"

#include "platform/framework/ZfxSlotIds.h"
#include "platform/framework/visual/MetricField.h"
#include "platform/framework/visual/ZfxResMgr.h"
#include "platform/resources/ResMgr.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/ResLayout.h"

namespace qk {

namespace {

// Dialog resource read from the framework's resource manager. The constructor builds nothing
// unless this resource holds both ID_FIELD and ID_VARIABLE.
constexpr uint32_t DLG_ZOOM = 1;
// Control ids inside that layout. The control under ID_FIELD is replaced by a MetricField, and
// ID_VARIABLE is the radio button for a typed percentage.
constexpr uint16_t ID_OPTIMAL = 10, ID_WHOLEPAGE = 11, ID_PAGEWIDTH = 12, ID_VARIABLE = 18,
                   ID_FIELD = 19;
struct Percent {
    uint16_t id, percent, bit;
};
// Each fixed percentage button has its control id, its percentage and the value-set bit that
// enables it. GetButton and GetChoice scan the table in this order, so a current zoom of 150
// selects button 14.
constexpr Percent PERCENTS[] = {{13, 200, QKX_ZOOM_ENABLE_200},
                                {14, 150, QKX_ZOOM_ENABLE_150},
                                {15, 100, QKX_ZOOM_ENABLE_100},
                                {16, 75, QKX_ZOOM_ENABLE_75},
                                {17, 50, QKX_ZOOM_ENABLE_50}};

} // namespace

QkxZoomDialog::QkxZoomDialog(Window* parent, const ZfxItemSet& set)
    : ModalDialog(parent), m_input(set), m_layout(std::make_unique<ResLayout>(*this))
{
    const ResMgr* mgr = GetZfxResMgr();
    // A missing resource manager is treated like a missing dialog resource.
    std::optional<ResDialog> res = mgr ? mgr->GetDialog(DLG_ZOOM) : std::nullopt;
    if (!res || !res->FindControl(ID_FIELD) || !res->FindControl(ID_VARIABLE))
        return; // without its layout the dialog shows nothing and answers Cancel
    SetText(res->title);
    SetSizePixel(ResLayout::DialogUnitsToPixel(Size(res->width, res->height)));
    m_layout->Build(*res);
    auto field = std::make_unique<MetricField>(this);
    field->SetUnit(FieldUnit::PERCENT);
    field->SetMin(10);
    field->SetMax(1600);
    field->SetSpinSize(10);
    field->SetModifyHdl(Link::Make<&QkxZoomDialog::VariableChanged>(this));
    // m_field is a non-owning pointer into the layout, so it must not outlive m_layout.
    m_field = static_cast<MetricField*>(m_layout->ReplaceControl(ID_FIELD, std::move(field)));

    const auto* zoom = set.GetItem<QkxZoomItem>(ZFX_SID_ATTR_ZOOM);
    // Without a zoom item in the set, a default QkxZoomItem sets the value set, the field value
    // and the type.
    const QkxZoomItem current = zoom ? *zoom : QkxZoomItem();
    const uint16_t offered = current.GetValueSet();
    // Ids that are absent from the layout are skipped, so a layout without some button still
    // works.
    auto enable = [this](uint16_t id, bool on) {
        if (Control* c = m_layout->GetControl(id))
            c->Enable(on);
    };
    enable(ID_OPTIMAL, offered & QKX_ZOOM_ENABLE_OPTIMAL);
    enable(ID_WHOLEPAGE, offered & QKX_ZOOM_ENABLE_WHOLEPAGE);
    enable(ID_PAGEWIDTH, offered & QKX_ZOOM_ENABLE_PAGEWIDTH);
    for (const Percent& p : PERCENTS)
        enable(p.id, offered & p.bit);
    // m_field stays null when ReplaceControl gives back null; every later use checks for that.
    if (m_field)
        m_field->SetValue(current.GetValue());

    // A current zoom that matches no button, or whose button is disabled, falls back to the
    // variable button. For example, PERCENT 120 is not in PERCENTS, so ID_VARIABLE is checked and
    // the field shows 120.
    RadioButton* checked = GetButton(current.GetType(), current.GetValue());
    if (!checked || !checked->IsEnabled())
        checked = Radio(ID_VARIABLE);
    if (checked)
        checked->Check();
}

QkxZoomDialog::~QkxZoomDialog()
{
    m_layout.reset(); // the controls before the dialog's window
}

RadioButton* QkxZoomDialog::Radio(uint16_t id) const
{
    // Null when the id is missing from the layout or its control is not a radio button.
    return dynamic_cast<RadioButton*>(m_layout->GetControl(id));
}

void QkxZoomDialog::SetLimits(uint16_t min, uint16_t max)
{
    // This has no effect when the dialog was built without its layout.
    if (m_field) {
        m_field->SetMin(min);
        m_field->SetMax(max);
    }
}

RadioButton* QkxZoomDialog::GetButton(QkxZoomType type, uint16_t percent) const
{
    switch (type) {
    case QkxZoomType::OPTIMAL: return Radio(ID_OPTIMAL);
    case QkxZoomType::WHOLEPAGE: return Radio(ID_WHOLEPAGE);
    case QkxZoomType::PAGEWIDTH: return Radio(ID_PAGEWIDTH);
    case QkxZoomType::PERCENT:
        for (const Percent& p : PERCENTS)
            if (p.percent == percent)
                return Radio(p.id);
        // A percentage outside PERCENTS has no button; the constructor then checks the variable
        // button.
        return nullptr;
    }
    return nullptr;
}

QkxZoomItem QkxZoomDialog::GetChoice() const
{
    // The field value is read even for the fitted choices and travels in their item. It is 100
    // when there is no field.
    const uint16_t value = m_field ? uint16_t(m_field->GetValue()) : 100;
    auto isChecked = [this](uint16_t id) {
        RadioButton* b = Radio(id);
        return b && b->IsChecked();
    };
    // The first checked button wins, in the order optimal, whole page, page width, then the table.
    // A fixed percentage returns the table's value, not the field's: with button 16 checked the
    // result is PERCENT 75 whatever the field holds.
    if (isChecked(ID_OPTIMAL))
        return QkxZoomItem(QkxZoomType::OPTIMAL, value, ZFX_SID_ATTR_ZOOM);
    if (isChecked(ID_WHOLEPAGE))
        return QkxZoomItem(QkxZoomType::WHOLEPAGE, value, ZFX_SID_ATTR_ZOOM);
    if (isChecked(ID_PAGEWIDTH))
        return QkxZoomItem(QkxZoomType::PAGEWIDTH, value, ZFX_SID_ATTR_ZOOM);
    for (const Percent& p : PERCENTS)
        if (isChecked(p.id))
            return QkxZoomItem(QkxZoomType::PERCENT, p.percent, ZFX_SID_ATTR_ZOOM);
    // When the variable button is checked, or no button is checked, the typed value is returned as
    // a percentage.
    return QkxZoomItem(QkxZoomType::PERCENT, value, ZFX_SID_ATTR_ZOOM);
}

long QkxZoomDialog::VariableChanged(MetricField*)
{
    // Typing in the field selects the variable button, so GetChoice returns the typed value
    // instead of a previously checked fixed choice.
    if (auto* variable = Radio(ID_VARIABLE))
        variable->Check();
    return 0;
}

short QkxZoomDialog::Execute()
{
    // Cleared first so that after Cancel GetOutputItemSet returns null rather than a result from
    // an earlier run.
    m_output.reset();
    const short result = Dialog::Execute();
    if (result == RET_OK) {
        // The output is the input set emptied of its items, holding only the choice. The value set
        // is copied from the input zoom item, so the result keeps the same offered choices.
        m_output = std::make_unique<ZfxItemSet>(m_input);
        m_output->ClearItem();
        QkxZoomItem choice = GetChoice();
        if (const auto* zoom = m_input.GetItem<QkxZoomItem>(ZFX_SID_ATTR_ZOOM))
            choice.SetValueSet(zoom->GetValueSet());
        m_output->Put(choice);
    }
    return result;
}

} // namespace qk

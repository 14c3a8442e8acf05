// ToyDocShell: the toy document: a text and a picture, kept in a compound
// storage (streams "ToyText" and "ToyPicture"), with undoable and repeatable
// text commands. It is its own repeat target in headless use.
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/framework/ZfxInPlaceObject.h"
#include "platform/framework/ZfxItemPool.h"
#include "platform/framework/ZfxRepeatTarget.h"
#include "platform/framework/ZfxUndoManager.h"

#include <memory>
#include <vector>

namespace qk {
class ZfxModule;
}

namespace toy {

class ToyDocShell : public qk::ZfxInPlaceObject, public qk::ZfxRepeatTarget {
public:
    ToyDocShell();
    ~ToyDocShell() override;
    ZFX_DECL_TYPE()

    static qk::ZfxObjectFactory& ClassFactory();
    static std::unique_ptr<qk::ZfxObjectShell> CreateInstance(uint16_t mode);
    static void RegisterInterface(qk::ZfxModule& module);

    [[nodiscard]] const qk::ZfxInterface* GetInterface() const override;
    [[nodiscard]] qk::ZfxUndoManager* GetUndoManager() override { return &m_undo; }
    bool InitNew(qk::QkStorage* storage) override;
    bool Load(qk::QkStorage* storage) override;
    bool Save() override;
    bool SaveAs(qk::QkStorage* storage) override;
    bool ConvertFrom(qk::ZfxMedium& medium) override;
    bool ConvertTo(qk::ZfxMedium& medium) override;
    void FillClass(qk::QkGlobalName* classId, uint32_t* clipFormat, qk::String* appName,
                   qk::String* fullTypeName, qk::String* shortTypeName,
                   int32_t fileFormat) const override;

    [[nodiscard]] const qk::String& GetText() const { return m_text; }
    // Replaces the text with an undo step (comment = the command's text).
    void ChangeText(const qk::String& text, const qk::String& comment, uint16_t repeatSlot,
                    const qk::String& repeatArg);
    void SetTextDirect(const qk::String& text);
    [[nodiscard]] const qk::Graphic& GetPicture() const { return m_picture; }
    void SetPicture(const qk::Graphic& g) { m_picture = g; }

    void Execute(qk::ZfxRequest& request);
    void GetState(qk::ZfxItemSet& state);

private:
    bool Write(qk::QkStorage& storage);

    qk::String m_text;
    qk::Graphic m_picture;
    qk::ZfxUndoManager m_undo{20};
    qk::ZfxItemPool m_pool;
};

} // namespace toy

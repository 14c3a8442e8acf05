// ZimDrawDocShell: the image document as the framework and embedding
// containers see it: it owns the document model, an undo manager of depth 1
// and the printer; loads and saves the document stream in a compound
// storage ("RavexDocument 4.0" for format 3580, "RavexDocument" for 3450);
// imports and exports other picture formats through the graphic filter;
// draws the picture for containers; registers the document type.
#pragma once

#include "imageedit/module/ZimDrawDocument.h"

#include "platform/controls/Graphic.h"
#include "platform/framework/ZfxInPlaceObject.h"
#include "platform/framework/ZfxUndoManager.h"
#include "platform/storage/QkStorageStream.h"

#include <cstdint>
#include <memory>

namespace qk {
class Printer;
class ZfxInterface;
class ZfxItemSet;
class ZfxObjectFactory;
class ZfxRequest;
} // namespace qk

namespace zim {

class ZimDrawViewShell;

// Directions of DoImportExport.
inline constexpr uint16_t ZIM_IMPORT = 0;
inline constexpr uint16_t ZIM_EXPORT = 1;

class ZimDrawDocShell : public qk::ZfxInPlaceObject {
public:
    // Depth of the undo manager: one step per document.
    static constexpr uint16_t UNDO_DEPTH = 1;

    explicit ZimDrawDocShell(uint16_t createMode = 0);
    // Takes `document` (create mode 1).
    explicit ZimDrawDocShell(std::unique_ptr<ZimDrawDocument> document);
    ~ZimDrawDocShell() override;
    ZFX_DECL_TYPE()

    // The factory of image documents, kept by the module.
    static qk::ZfxObjectFactory& ClassFactory();
    static std::unique_ptr<qk::ZfxObjectShell> CreateInstance(uint16_t createMode);
    static void SetStaticInterface(const qk::ZfxInterface* iface);

    [[nodiscard]] const qk::ZfxInterface* GetInterface() const override;
    [[nodiscard]] qk::ZfxUndoManager* GetUndoManager() override { return m_undo.get(); }
    [[nodiscard]] virtual qk::QkGlobalName GetGlobalName() const;

    void Execute(qk::ZfxRequest& request);
    void GetState(qk::ZfxItemSet& state);

    // Storage hooks.
    bool InitNew(qk::QkStorage* storage) override;
    bool Load(qk::QkStorage* storage) override;
    bool Save() override;
    bool SaveAs(qk::QkStorage* storage) override;
    void HandsOff() override;
    // Import and export through the graphic filter.
    bool ConvertFrom(qk::ZfxMedium& medium) override;
    bool ConvertTo(qk::ZfxMedium& medium) override;
    void FillClass(qk::QkGlobalName* classId, uint32_t* clipFormat, qk::String* appName,
                   qk::String* fullTypeName, qk::String* shortTypeName,
                   int32_t fileFormat) const override;
    void FillRegInfo(qk::QkRegInfo* info) const override;
    void FillStatusBar(qk::StatusBar& bar) override;
    void InPlaceActivate(bool active) override;
    void Draw(qk::OutputDevice* device, const qk::JobSetup* setup, uint16_t aspect) override;

    // Reads `file` into `graphic` (ZIM_IMPORT) or writes `graphic` to it
    // (ZIM_EXPORT) with the filter named `filter` (empty: told from the
    // data); the filter result (0 = done), after showing its message.
    uint16_t DoImportExport(const qk::String& file, qk::Graphic& graphic, uint16_t direction,
                            const qk::String& filter);
    // Puts a new picture into the document; false (error 2321 reported,
    // picture kept) when it is empty or the engine cannot take it.
    bool ReplaceGraphic(const qk::Graphic& graphic, bool clearUndo);
    // Merges a stroke the view's paint tool still holds into the picture,
    // so that what is saved or handed out has it.
    void ConcludeOpenStrokes();
    // Has the views repaint (ZimRepaintHint).
    void InvalidateAllViews(bool flag);

    void Connect(ZimDrawViewShell* view);
    void Disconnect(ZimDrawViewShell* view);
    [[nodiscard]] ZimDrawViewShell* GetViewShell() const { return m_viewShell; }
    [[nodiscard]] ZimDrawDocument* GetDocument() const { return m_document.get(); }
    qk::Printer* GetPrinter();
    void SetPrinter(std::unique_ptr<qk::Printer> printer);
    // The file information of the document's file (nothing without one).
    void ShowFileInfo();
    // The module ends while the document lives.
    void ModuleGone();

private:
    // Opens the document stream named for `version` in `storage` and writes
    // the document into it from the start.
    bool WriteStream(qk::QkStorage& storage, int32_t version);
    // Keeps the folder of an imported or exported file as the file dialog's start.
    void RememberFolder(const qk::ZfxMedium& medium) const;
    void PutColorTableItem();

    std::unique_ptr<ZimDrawDocument> m_document;
    ZimDrawViewShell* m_viewShell = nullptr; // borrowed
    std::unique_ptr<qk::ZfxUndoManager> m_undo;
    std::unique_ptr<qk::Printer> m_printer;
    qk::QkRef<qk::QkStorageStream> m_stream; // opened by InitNew, released by HandsOff
    bool m_inPlaceActive = false;
};

} // namespace zim

// ZfxObjectShell: a document as the framework sees it: its storage, the
// medium it came from, its modified state and error, its title, its factory
// and the storage hooks a document type fills in. It is also the
// broadcaster its views listen to.
//
// Life of a document:
//   new:     DoInitNew(null) -> a temporary storage -> InitNew
//   open:    DoLoad(path)    -> the file's storage  -> Load
//   import:  DoLoad(path, filter) -> DoInitNew, then ConvertFrom(medium)
//   save:    DoSave()        -> Save -> commit (the document must have a file)
//   save as: DoSaveAs(path)  -> new storage, FillClass, SaveAs, commit,
//                               SaveCompleted (the new file becomes the document's)
//   export:  DoExport(path, filter) -> ConvertTo(medium)
//   close:   Close()         -> DoClose, HandsOff, storage released
// The framework slots ".Undo", ".Redo", ".Repeat" and ".CloseDoc" are in the
// base interface of every document.
#pragma once

#include "platform/framework/ZfxBroadcaster.h"
#include "platform/framework/ZfxShell.h"
#include "platform/storage/QkGlobalName.h"
#include "platform/storage/QkStorage.h"

#include <cstdint>
#include <memory>

namespace qk {

class StatusBar;
class ZfxMedium;
class ZfxObjectFactory;
class ZfxProgress;

// FinishedLoading flags.
inline constexpr uint16_t ZFX_LOADED_MAINDOCUMENT = 0x0001;
inline constexpr uint16_t ZFX_LOADED_IMAGES = 0x0002;
inline constexpr uint16_t ZFX_LOADED_ALL = 0x0003;

// Document errors (SetError) the framework itself sets.
inline constexpr uint32_t ZFX_ERR_ABORT = 283;        // the user cancelled
inline constexpr uint32_t ZFX_ERR_WRONGFORMAT = 2321; // the file could not be read as a document

class ZfxObjectShell : public ZfxShell, public ZfxBroadcaster {
public:
    ZfxObjectShell();
    // Tells the views ZFX_HINT_DYING; releases and removes a temporary storage.
    ~ZfxObjectShell() override;
    ZFX_DECL_TYPE()

    // The active document of the application, or null.
    static ZfxObjectShell* Current();
    [[nodiscard]] const ZfxInterface* GetInterface() const override;
    // The framework's base interface of documents (parent of every
    // document interface).
    static const ZfxInterface& GetStaticInterface();

    // --- state --------------------------------------------------------------
    void SetModified(bool modified = true);
    [[nodiscard]] bool IsModified() const { return m_modified; }
    // Called after the modified state changed; the base invalidates
    // ZFX_SID_DOC_MODIFIED and broadcasts ZFX_HINT_MODIFIEDCHANGED.
    virtual void ModifyChanged();
    void SetError(uint32_t error);
    [[nodiscard]] uint32_t GetError() const { return m_error; }
    void ResetError() { m_error = 0; }
    void SetTitle(String title);
    [[nodiscard]] const String& GetTitle() const { return m_title; }
    // The document's own file (empty for a new or imported document).
    [[nodiscard]] const String& GetFileName() const { return m_fileName; }
    [[nodiscard]] ZfxMedium* GetMedium() const { return m_medium.get(); }
    [[nodiscard]] QkStorage* GetStorage() const { return m_storage.get(); }
    // The storage's version (the document's file format), 0 without one.
    [[nodiscard]] int32_t GetFileFormatVersion() const;
    void FinishedLoading(uint16_t flags = ZFX_LOADED_ALL);
    [[nodiscard]] uint16_t GetLoadedFlags() const { return m_loaded; }
    [[nodiscard]] ZfxProgress* GetProgress() const { return m_progress; }
    void SetProgress(ZfxProgress* progress) { m_progress = progress; }

    [[nodiscard]] virtual const ZfxObjectFactory* GetFactory() const { return m_factory; }
    void SetFactory(const ZfxObjectFactory* factory) { m_factory = factory; }

    // --- hooks a document type fills in ------------------------------------
    // Storage hooks; the base versions keep the storage and answer true.
    virtual bool InitNew(QkStorage* storage);
    virtual bool Load(QkStorage* storage);
    virtual bool Save();
    virtual bool SaveAs(QkStorage* storage);
    virtual bool SaveCompleted(QkStorage* storage);
    virtual void HandsOff();
    // Import and export through a graphic filter; the base refuses.
    virtual bool ConvertFrom(ZfxMedium& medium);
    virtual bool ConvertTo(ZfxMedium& medium);
    [[nodiscard]] virtual bool IsInformationLost() const { return false; }
    // The class written into a saved storage for `fileFormat`; the base
    // gives the factory's class id and name.
    virtual void FillClass(QkGlobalName* classId, uint32_t* clipFormat, String* appName,
                           String* fullTypeName, String* shortTypeName, int32_t fileFormat) const;
    // Status-bar fields the document wants while it is active.
    virtual void FillStatusBar(StatusBar& bar);
    // Closing: Close runs DoClose and HandsOff and lets the storage go;
    // false when the document refuses.
    virtual bool Close();
    virtual void DoClose();
    [[nodiscard]] bool IsClosed() const { return m_closed; }

    // --- what hosts call ----------------------------------------------------
    // Prepares a new document; with null a temporary storage is made.
    virtual bool DoInitNew(QkStorage* storage);
    // Opens `path`: its compound storage, or with a filter (or a file that
    // is no compound storage) an import. The error is in GetError().
    bool DoLoad(const String& path, const String& filter = {});
    bool DoSave();
    // Saves into a new file `path` in `fileFormat` (0: the factory's).
    bool DoSaveAs(const String& path, int32_t fileFormat = 0);
    bool DoExport(const String& path, const String& filter);

    // The framework's handlers of its base slots.
    void ExecBase(ZfxRequest& request);
    void GetBaseState(ZfxItemSet& state);

private:
    bool MakeTempStorage();
    void DropTempStorage();
    // Debug builds: the temporary storage and the file name (see the
    // invariants in ZfxObjectShell.cpp).
    void CheckInvariants() const;

    const ZfxObjectFactory* m_factory = nullptr;
    std::unique_ptr<ZfxMedium> m_medium;
    QkRef<QkStorage> m_storage;
    String m_tempFile;                        // the temporary storage's file, removed at the end
    const QkStorage* m_tempStorage = nullptr; // identity only: is m_storage the temporary one
    String m_fileName;
    String m_title;
    ZfxProgress* m_progress = nullptr;
    uint32_t m_error = 0;
    uint16_t m_loaded = 0;
    bool m_modified = false;
    bool m_closed = false;
};

} // namespace qk

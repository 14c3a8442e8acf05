// ZfxObjectFactory: makes the document shells of one document type and
// knows what goes with them: the menu bar and accelerators of their frames
// and the view factories that show them.
#pragma once

#include "platform/resources/ResId.h"
#include "platform/storage/QkGlobalName.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qk {

class ZfxObjectShell;
class ZfxViewFrame;
class ZfxViewShell;

using ZfxObjectCreateFunc = std::unique_ptr<ZfxObjectShell> (*)(uint16_t createMode);

// How a view of the document type is made: the create function (frame,
// the shell the new one replaces or null), an init function run once when
// the factory is registered, the view id and its resource.
struct ZfxViewFactory {
    std::unique_ptr<ZfxViewShell> (*pCreate)(ZfxViewFrame* frame, ZfxViewShell* oldShell);
    void (*pInit)();
    uint16_t nId;
    ResId aResId;
};

class ZfxObjectFactory {
public:
    ZfxObjectFactory(const QkGlobalName& classId, String name, ZfxObjectCreateFunc create);
    ZfxObjectFactory(const ZfxObjectFactory&) = delete;
    ZfxObjectFactory& operator=(const ZfxObjectFactory&) = delete;

    [[nodiscard]] const QkGlobalName& GetClassId() const { return m_classId; }
    [[nodiscard]] const String& GetName() const { return m_name; }
    // The kind a host names when it asks for a new document of this type
    // (the string of ".NewDocDirect"); empty until the host sets it.
    void SetShortName(String name) { m_shortName = std::move(name); }
    [[nodiscard]] const String& GetShortName() const { return m_shortName; }
    // The storage version new documents are saved in (0: none set).
    void SetFileFormatVersion(int32_t version) { m_fileFormat = version; }
    [[nodiscard]] int32_t GetFileFormatVersion() const { return m_fileFormat; }

    // Which storage version a file of class `classId` is (a document type may
    // read several); DoLoad sets it on the storage it opens.
    void RegisterClassVersion(const QkGlobalName& classId, int32_t version);
    // The version registered for `classId` here or in a super class; the
    // factory's own class id without a registration gives the file format
    // version; 0 for an unknown class.
    [[nodiscard]] int32_t GetClassVersion(const QkGlobalName& classId) const;

    // A new document shell; it knows this factory.
    [[nodiscard]] std::unique_ptr<ZfxObjectShell> CreateObject(uint16_t createMode = 0) const;

    void RegisterMenuBar(const ResId& resId) { m_menuBar = resId; }
    [[nodiscard]] const ResId* GetMenuBarId() const { return m_menuBar ? &*m_menuBar : nullptr; }
    void RegisterAccelerator(const ResId& resId) { m_accel = resId; }
    [[nodiscard]] const ResId* GetAccelId() const { return m_accel ? &*m_accel : nullptr; }

    // Runs the view factory's init function and keeps it.
    void RegisterViewFactory(const ZfxViewFactory& factory);
    [[nodiscard]] uint16_t GetViewFactoryCount() const { return uint16_t(m_views.size()); }
    [[nodiscard]] const ZfxViewFactory& GetViewFactory(uint16_t i) const { return m_views[i]; }

    // A factory this one specialises (borrowed); IsA follows the chain.
    void SetSuperClass(const ZfxObjectFactory* super) { m_super = super; }
    [[nodiscard]] const ZfxObjectFactory* GetSuperClass() const { return m_super; }
    [[nodiscard]] bool IsA(const ZfxObjectFactory& other) const;

private:
    QkGlobalName m_classId;
    String m_name;
    String m_shortName;
    ZfxObjectCreateFunc m_create;
    int32_t m_fileFormat = 0;
    std::optional<ResId> m_menuBar;
    std::optional<ResId> m_accel;
    std::vector<ZfxViewFactory> m_views;
    std::vector<std::pair<QkGlobalName, int32_t>> m_classVersions;
    const ZfxObjectFactory* m_super = nullptr;
};

} // namespace qk

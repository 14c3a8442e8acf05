// ZfxObjectFactory: document creation and the registrations of a type.
#include "platform/framework/ZfxObjectFactory.h"

#include "platform/framework/ZfxObjectShell.h"

namespace qk {

ZfxObjectFactory::ZfxObjectFactory(const QkGlobalName& classId, String name,
                                   ZfxObjectCreateFunc create)
    : m_classId(classId), m_name(std::move(name)), m_create(create)
{
}

std::unique_ptr<ZfxObjectShell> ZfxObjectFactory::CreateObject(uint16_t createMode) const
{
    // A factory without a create function makes nothing.
    if (!m_create)
        return nullptr;
    std::unique_ptr<ZfxObjectShell> shell = m_create(createMode);
    // A factory the create function already set on the shell is kept; only a shell with none gets
    // this one.
    if (shell && !shell->GetFactory())
        shell->SetFactory(this);
    return shell;
}

void ZfxObjectFactory::RegisterViewFactory(const ZfxViewFactory& factory)
{
    // The init function runs on every registration, before the entry is appended; view indices
    // follow the order of registration.
    if (factory.pInit)
        factory.pInit();
    m_views.push_back(factory);
}

void ZfxObjectFactory::RegisterClassVersion(const QkGlobalName& classId, int32_t version)
{
    for (auto& [id, v] : m_classVersions)
        if (id == classId) {
            v = version;
            return;
        }
    m_classVersions.emplace_back(classId, version);
}

int32_t ZfxObjectFactory::GetClassVersion(const QkGlobalName& classId) const
{
    // This factory's own registrations are searched before the super chain's, so a subclass
    // overrides. For example, if the super class registered X=3 and this factory registered
    // nothing for X, the answer is 3.
    for (const ZfxObjectFactory* f = this; f; f = f->m_super)
        for (const auto& [id, v] : f->m_classVersions)
            if (id == classId)
                return v;
    // Only this factory's own class id falls back to m_fileFormat, never a super class's id.
    return classId == m_classId ? m_fileFormat : 0;
}

bool ZfxObjectFactory::IsA(const ZfxObjectFactory& other) const
{
    // The chain starts at this factory, so a factory IsA itself.
    for (const ZfxObjectFactory* f = this; f; f = f->m_super)
        if (f == &other)
            return true;
    return false;
}

} // namespace qk

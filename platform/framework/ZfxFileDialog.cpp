// ZfxFileDialog: the dialog's data and the process's runner.
#include "platform/framework/ZfxFileDialog.h"

namespace qk {

namespace {
// The runner lives in a function-local static, so it is built on first use and shared by every
// dialog in the process; SetRunner replaces it for all later Execute calls.
ZfxFileDialog::Runner& TheRunner()
{
    static ZfxFileDialog::Runner runner;
    return runner;
}
} // namespace

// A given item set is copied, so the caller may drop its own afterwards; a null set leaves
// GetItemSet null.
ZfxFileDialog::ZfxFileDialog(Window* parent, uint32_t styleBits, const ZfxObjectFactory* factory,
                             const ZfxItemSet* set)
    : m_parent(parent), m_style(styleBits), m_factory(factory),
      m_set(set ? std::make_unique<ZfxItemSet>(*set) : nullptr)
{
}

void ZfxFileDialog::AddFilter(String name, String wildcard)
{
    m_filters.emplace_back(std::move(name), std::move(wildcard));
}

bool ZfxFileDialog::Execute()
{
    const Runner& runner = TheRunner();
    // An empty std::function tests false, so with no runner installed Execute returns false and
    // the path stays as it was set.
    return runner ? runner(*this) : false;
}

void ZfxFileDialog::SetRunner(Runner runner)
{
    TheRunner() = std::move(runner);
}

} // namespace qk

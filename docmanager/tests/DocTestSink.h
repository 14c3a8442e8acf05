// DocTestSink: an interaction sink for the dialog tests. Dialogs run a
// script (which ends them, or they end with their result as it stands),
// message boxes are recorded and answered.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PrintDialog.h"

#include <functional>
#include <vector>

namespace qk::docmgr::test {

class DocTestSink : public InteractionSink {
public:
    std::function<void(Dialog&)> script;
    std::vector<String> messages;
    short answer = RET_YES;
    short ExecuteDialog(Dialog& d) override
    {
        if (script)
            script(d);
        return d.GetResult();
    }
    short ExecuteMessBox(MessBox& b) override
    {
        messages.push_back(b.GetMessText());
        return answer;
    }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
};

// Installs a DocTestSink for the life of the object.
class ScopedSink {
public:
    ScopedSink()
    {
        auto s = std::make_unique<DocTestSink>();
        m_sink = s.get();
        InteractionSink::Set(std::move(s));
    }
    ~ScopedSink() { InteractionSink::Set(nullptr); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;
    DocTestSink* operator->() const { return m_sink; }
    DocTestSink& operator*() const { return *m_sink; }

private:
    DocTestSink* m_sink;
};

} // namespace qk::docmgr::test

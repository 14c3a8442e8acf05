// FuzzPageHost: a help document for the topic parser whose pages live in
// memory, so that a fuzz input is parsed, embedded and its pictures imported
// without touching the file system.
#pragma once

#include "help/TopicTable.h"
#include "help/parser/HTMLDocCache.h"
#include "help/parser/HelpParserHost.h"
#include "platform/controls/GraphicFilter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

namespace qk {

class FuzzPageHost final : public HelpParserHost {
public:
    // The folder of every page ("page.htm" is FOLDER_URL + "page.htm").
    static constexpr char FOLDER_URL[] = "file:///fuzz/";

    FuzzPageHost() = default;
    ~FuzzPageHost();
    FuzzPageHost(const FuzzPageHost&) = delete;
    FuzzPageHost& operator=(const FuzzPageHost&) = delete;

    // Serves `bytes` for FOLDER_URL + `name`; the bytes are borrowed and must
    // outlive the parses.
    void SetPage(std::string_view name, std::string_view bytes);
    void SetPlugIn(bool on) { m_plugIn = on; }
    [[nodiscard]] size_t DebugLines() const { return m_debugLines; }

    // Switches System=UNIX and Lang=de; other names have no value.
    [[nodiscard]] String FindSwitchValue(const String& name) override;
    [[nodiscard]] uint32_t FindURLTopic(const String& url) override;
    [[nodiscard]] std::unique_ptr<QkStream> CreateRemoteStream(const String& url) const override;
    [[nodiscard]] HTMLDocCache& GetDocumentCache() override { return m_cache; }
    GraphicFilter* GetGraphicFilter() override { return &m_filter; }
    [[nodiscard]] Graphic GetCommandIcon() override { return Graphic(); }
    [[nodiscard]] bool IsPlugIn() const override { return m_plugIn; }
    void ShowDebugInfo(const String&, const String&) override { ++m_debugLines; }

private:
    std::map<String, std::string_view> m_pages;
    TopicTable m_topics{true};
    HTMLDocCache m_cache;
    GraphicFilter m_filter;
    size_t m_debugLines = 0;
    bool m_plugIn = false;
};

} // namespace qk

// ResMgr: the texts, images, menus, toolboxes, accelerators and dialog
// layouts of one resource base name in one language.
//
// A manager reads "<base>364<lang>.json" from the resource folder beside the
// library that creates it (<libdir>/res, or <bindir>/../lib/res for
// programs); the folders listed in the environment variable QK_RES_PATH
// (colon-separated) are searched first. When the language has no file, or
// its file lacks an id, the English file answers. Lookups return an empty
// optional on failure and leave a message in GetError(); nothing throws.
#pragma once

#include "platform/resources/ResId.h"
#include "platform/resources/ResTypes.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qk {

class ResMgrImpl;

class ResMgr {
public:
    // The manager for base name and Windows language id (1023 = unset), or
    // nullptr when neither the language's file nor the English one can be
    // read; *error (if given) then says why.
    static std::unique_ptr<ResMgr> CreateResMgr(std::string_view base, uint16_t language,
                                                String* error = nullptr);

    // The language code used in resource file names ("en", "de", ...) for a
    // Windows language id. Priority 0 gives the language's own code; any
    // other priority the fallback language, "en". Unknown ids give "en".
    static String GetLang(uint16_t language, uint16_t priority = 0);

    ~ResMgr();
    ResMgr(const ResMgr&) = delete;
    ResMgr& operator=(const ResMgr&) = delete;

    [[nodiscard]] std::optional<String> GetString(uint32_t id) const;
    [[nodiscard]] std::optional<std::vector<ResStringListEntry>> GetStringList(uint32_t id) const;
    [[nodiscard]] std::optional<ResImage> GetImage(uint32_t id) const;
    [[nodiscard]] std::optional<ResMenu> GetMenu(uint32_t id) const;
    [[nodiscard]] std::optional<ResToolBox> GetToolBox(uint32_t id) const;
    [[nodiscard]] std::optional<ResAccelerator> GetAccelerator(uint32_t id) const;
    [[nodiscard]] std::optional<ResDialog> GetDialog(uint32_t id) const;
    [[nodiscard]] std::optional<ResDialog> GetTabDialog(uint32_t id) const;
    [[nodiscard]] std::optional<ResDialog> GetTabPage(uint32_t id) const;

    // Whether a string with this id exists (no error is recorded).
    [[nodiscard]] bool HasString(uint32_t id) const;

    // The message of the last failed lookup or creation on this manager.
    [[nodiscard]] String GetError() const;

    [[nodiscard]] const String& GetBaseName() const;
    // The language code of the file that answers first ("de", or "en" after fallback).
    [[nodiscard]] const String& GetLangCode() const;
    // The path of the file that answers first.
    [[nodiscard]] const String& GetFileName() const;

private:
    explicit ResMgr(std::unique_ptr<ResMgrImpl> impl);
    std::unique_ptr<ResMgrImpl> m_impl;
};

} // namespace qk

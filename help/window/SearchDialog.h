// SearchDialog: finds topics by keyword (an index page, for documents with
// keywords) or by full-text search (a text page). Execute answers 1 for a
// topic chosen by keyword (GetTopicId, GetKeyword), 2 for one chosen from
// the full-text results (GetTopicId, GetSearchText), 0 when cancelled. The
// main window keeps it for the life of its document, so the pages keep
// what they show between runs.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/TabDialog.h"

#include <map>
#include <memory>

namespace qk {

class HelpDocInfo;
class SearchPage;
class TabControl;

class QK_EXPORT SearchDialog : public TabDialog {
public:
    static constexpr uint16_t ID_TABS = 1, ID_CANCEL = 2;
    static constexpr short RESULT_KEYWORD = 1, RESULT_TEXT = 2;
    static constexpr uint16_t ACCEL_RETURN = 1;

    SearchDialog(Window* parent, HelpDocInfo* info);
    ~SearchDialog() override;

    // Runs the dialog; afterwards Return is the application's again.
    short Execute();
    // Return while a page's field or list has the focus: the page's
    // ProcessRETURN.
    long AccelSelectHdl(Accelerator* accel);
    [[nodiscard]] Accelerator& GetAccel() { return aAccel; }
    // Turns the pages and Cancel off while a search runs; the search
    // monitor, a window of the dialog's own, stays usable.
    void EnableInput(bool enable);

    // Shows the index page with `keyword`'s topics listed.
    void SelectKeyword(const String& keyword);
    long ActivatePageHdl(TabControl* tabs);
    // The page shown now (made on first use), or null.
    [[nodiscard]] SearchPage* GetCurPage() const;
    [[nodiscard]] SearchPage* GetPage(uint16_t id) const;

    [[nodiscard]] HelpDocInfo* GetDocInfo() const { return pDocInfo; }
    [[nodiscard]] uint32_t GetTopicId() const { return nTopicId; }
    [[nodiscard]] const String& GetKeyword() const { return aKeyword; }
    [[nodiscard]] const String& GetSearchText() const { return aSearchText; }
    // Set by the pages.
    void SetChoice(uint32_t topicId, const String& keyword)
    {
        nTopicId = topicId;
        aKeyword = keyword;
    }
    void SetSearchText(const String& text) { aSearchText = text; }

private:
    HelpDocInfo* pDocInfo;
    uint32_t nTopicId = 0;
    String aSearchText;
    String aKeyword;
    Accelerator aAccel;
    std::map<uint16_t, std::unique_ptr<SearchPage>> m_pages;
};

} // namespace qk

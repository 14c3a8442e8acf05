// SearchIndexPage: the keyword index: typing selects the nearest keyword,
// its topics are listed by title, Display ends the dialog with the topic.
#pragma once

#include "help/window/SearchPage.h"
#include "platform/tools/International.h"

namespace qk {

class QK_EXPORT SearchIndexPage : public SearchPage {
public:
    static constexpr uint16_t ID_KEYWORD = 4, ID_KEYWORDS = 5, ID_TOPICS = 6, ID_DISPLAY = 7,
                              ID_LIST = 8;

    SearchIndexPage(Window* parent, const ResMgr& mgr, uint32_t id, SearchDialog* dialog);
    ~SearchIndexPage() override;

    // Puts `keyword` into the field and lists the nearest keyword's topics.
    void SelectKey(const String& keyword);
    void ProcessRETURN() override;

    long EditModifyHdl(void*);
    long KeywordSelectHdl(void*);
    long ListButtonHdl(void*);
    long DisplayButtonHdl(void*);

private:
    International aInternational;
    uint16_t nLastKeyword = 0;
};

} // namespace qk

// BookmarkDialog: adds a bookmark of the topic on display under a name of
// the user's, or deletes bookmarks of the document at once. Execute answers
// 1 when a bookmark was added; the window saves the list afterwards.
#pragma once

#include "platform/tools/Export.h"
#include "platform/ui/Dialog.h"

namespace qk {

class HelpDocInfo;
class Topic;

class QK_EXPORT BookmarkDialog : public ModalDialog {
public:
    static constexpr uint16_t ID_OK = 10, ID_CANCEL = 20, ID_DELETE = 30, ID_NAME = 40,
                              ID_LIST = 50, ID_LABEL = 60;

    BookmarkDialog(Window* parent, HelpDocInfo* info);
    ~BookmarkDialog() override;

    // The topic to bookmark and the position stored with it.
    void SetCurrentTopic(Topic* topic, uint32_t position);
    [[nodiscard]] String GetName() const;
    // The name as if typed.
    void SetName(const String& name);

    long NameModifyHdl(void*);
    long ListSelectHdl(void*);
    long OKHdl(void*);
    long DeleteHdl(void*);

private:
    HelpDocInfo* pDocInfo;
    Topic* pTopic = nullptr;
    uint32_t nPosition = 0;
};

} // namespace qk

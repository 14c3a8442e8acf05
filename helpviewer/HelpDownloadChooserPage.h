// HelpDownloadChooserPage: the wizard's page where the user chooses the
// update archives to fetch (state 2): one row per archive that is not a
// common one, check buttons that keep the versions of one help file chosen
// as a run from the oldest, the size of the choice, and descriptions from
// the server's "FILES.TXT".
#pragma once

#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpDownloadPage.h"
#include "platform/netkit/INetFileInfo.h"
#include "platform/ui/Timer.h"

#include <functional>
#include <vector>

namespace qk::viewer {

class TabCheckBox;

class HelpDownloadChooserPage : public HelpDownloadPage {
public:
    // `fileList` (the wizard's, sorted) is kept, not owned.
    HelpDownloadChooserPage(Window* parent, INetFileInfoList* fileList);
    ~HelpDownloadChooserPage() override;

    // Builds the chosen list anew: the checked rows' entries, each followed
    // by its common archive when the server lists one and it is not in yet.
    void CalcDownloadList();
    // The size text: text 14754, ": " and the chosen entries' size.
    void ShowFileSize();
    long CheckBoxHdl(TabCheckBox* box);
    long ListBoxSelectHdl(TabCheckBox* box);
    // Asks for the description file (once, 100 ms after the page is made).
    long TimeoutHdl(Timer* timer);
    // Fills the description column from the description file's text: lines
    // "<archive name>=<description>", names compared ignoring case.
    void SetDescriptions(const String& fileText);

    // Called by TimeoutHdl to fetch "FILES.TXT" (the wizard sets it: through
    // its own connection, so no second login and no waiting here).
    std::function<void()> onWantDescriptions;

    TabCheckBox* pCheckBox = nullptr; // may be null without the resource
    FixedText* pSizeText = nullptr;
    INetFileInfoList* pFileList;
    std::vector<INetFileInfo*> aChosenList; // not owned
    Timer aTimer;
    bool bHintShown = false;
};

} // namespace qk::viewer

// ZHelpInfo: a host's handle on one help file: the visible text of chosen
// paragraphs of a topic without any window (GetHelpText), and optionally an
// embedded main help window driven by numbered commands (HelpSlot). The
// handle owns the document; the window only shows it.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"
#include "platform/ui/Hdl.h"

#include <cstdint>
#include <memory>

namespace qk {

class ComplexHelpWindow;
class HelpDocInfo;
class Printer;
class Window;

enum HelpSlot : uint16_t {
    HELPSLOT_START = 0,
    HELPSLOT_BACK = 1,
    HELPSLOT_FORWARD = 2,
    HELPSLOT_PRINT = 3,
    HELPSLOT_SEARCH = 4,
    HELPSLOT_BOOKMARKS = 5,
    HELPSLOT_ANNOTATE = 6,
    HELPSLOT_UPDATE = 7
};

class QK_EXPORT ZHelpInfo {
public:
    // GetHelpText flag: leave out the text of style sections (headings,
    // lists, preformatted blocks).
    static constexpr uint16_t HELPTEXT_NO_STYLED = 1;
    static constexpr uint16_t ALL_PARAGRAPHS = 0xFFFF;
    // The id ShowHelp takes for the start topic.
    static constexpr uint32_t START_TOPIC = 0xFFFFFFFF;
    // The help viewer: the program the registry entry names, else this one
    // on PATH; it gets "/Download=" + the update root.
    static constexpr const char* VIEWER_REGISTRY_ENTRY = "ZHelp\\Server";
    static constexpr const char* VIEWER_PROGRAM = "zhelp";
    static constexpr const char* DOWNLOAD_ARGUMENT = "/Download=";

    explicit ZHelpInfo(const String& helpFile, bool useCaches = false);
    ~ZHelpInfo();
    ZHelpInfo(const ZHelpInfo&) = delete;
    ZHelpInfo& operator=(const ZHelpInfo&) = delete;

    // Reads the document anew; without caches every text request reads and
    // parses its page, without images and without the wait cursor.
    void Init(const String& helpFile, bool useCaches);
    [[nodiscard]] bool HasHelpText(uint32_t topicId) const;
    // The visible text of `count` paragraphs from `first` on (count
    // ALL_PARAGRAPHS: every one), paragraphs ending at line ends and at the
    // end of the title region; empty paragraphs are not counted.
    [[nodiscard]] String GetHelpText(uint32_t topicId, uint16_t first, uint16_t count,
                                     uint16_t flags) const;
    // Another help file (nothing when it is the one open); the window shows
    // its start topic.
    void SetHelpFile(const String& helpFile);
    [[nodiscard]] String GetHelpFile() const;
    [[nodiscard]] const String& GetCreationName() const { return aHelpFile; }
    [[nodiscard]] HelpDocInfo* GetDocInfo() const { return pDocInfo.get(); }

    void CreateHelpWindow(Window* parent, bool toolBox, bool titleRegion);
    void DestroyHelpWindow();
    void ResizeHelpWindow(Point pos, Size size);
    [[nodiscard]] ComplexHelpWindow* GetHelpWindow() const { return pHelpWindow.get(); }
    bool ShowHelp(uint32_t topicId);
    bool ShowHelp(const String& keyword);
    bool PrintCurrent(bool startJob = true);
    // Prints on the host's printer (kept by the host) in twips.
    bool PrintCurrent(Printer* printer);
    // The window's printer from now on takes over `props`' settings.
    void CreatePrinter(const Printer* props);
    [[nodiscard]] uint32_t GetCurrentTopicId() const;
    [[nodiscard]] String GetTopicTitle(uint32_t topicId) const;
    [[nodiscard]] bool IsAvailable(uint16_t slot) const;
    void Execute(uint16_t slot);
    void SetTopicChangedHdl(const Link& link);
    // The resource id of the help document icon.
    [[nodiscard]] static uint16_t GetHelpDocIcon();

    // The program and arguments the update command starts for `folderURL`
    // (the document's folder): the viewer, "/Download=" + the folder above.
    [[nodiscard]] static String GetViewerProgram();
    [[nodiscard]] static String GetUpdateArgument(const String& folderURL);

private:
    // Drops the document; the window (if any) is told first.
    void DropDocInfo();
    // Debug builds: the window shows our document or none (invariant 1).
    void CheckInvariants() const;

    String aHelpFile;
    std::unique_ptr<HelpDocInfo> pDocInfo;
    std::unique_ptr<ComplexHelpWindow> pHelpWindow;
    bool bUseCaches = false;
    bool m_userDataRead = false; // bookmarks and annotations read for pDocInfo
};

} // namespace qk

// C entry points (hosts find them by name). The host owns the strings it
// passes; GetFileName answers the name given at creation.
QK_EXTERN_C qk::ZHelpInfo* CreateZHelpInfo(const qk::String* helpFile);
QK_EXTERN_C void GetHelpText(qk::ZHelpInfo* info, uint32_t topicId, uint16_t first, uint16_t count,
                             uint16_t flags, qk::String* text);
QK_EXTERN_C const qk::String* GetFileName(qk::ZHelpInfo* info);
QK_EXTERN_C void DeleteZHelpInfo(qk::ZHelpInfo* info);

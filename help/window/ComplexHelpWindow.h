// ComplexHelpWindow: the window that shows one open help document: a
// toolbox, and a split area with the contents tree (tree mode) beside the
// main area, which holds the topic view, the title-region view above it and
// the heading tab bar below it. It loads topics (start, history, ids,
// anchors, bookmarks, keywords, search-result topics), follows the links
// its views report, zooms, fills the document cache in the background and
// prints. It owns its document.
#pragma once

#include "help/view/HelpViewOwner.h"
#include "platform/tools/Export.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Hdl.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace qk {

struct Bookmark;
class HelpDocInfo;
class HelpLink;
class HelpMainAreaWindow;
class HelpPrintDialog;
class HelpSplittingWindow;
class HelpTokenList;
class HelpTreeListBox;
class HelpViewWin;
class QkLBoxEntry;
class SearchDialog;
class TabBar;
class ToolBox;
class Topic;
class TopicTable;

enum HelpMode : uint16_t { HELPMODE_PLAIN = 0, HELPMODE_TREE = 1, HELPMODE_EMBEDDED = 2 };
enum TopicLoad : uint16_t { TOPIC_START = 0, TOPIC_BACK = 1, TOPIC_FORWARD = 2 };

class QK_EXPORT ComplexHelpWindow : public Window, public HelpViewOwner {
public:
    // Tree user values besides topic ids.
    static constexpr uintptr_t TREE_BOOKMARK_FOLDER = 0xFFFFFFF0, TREE_BOOKMARK = 0xFFFFFFF1;
    static constexpr unsigned long CACHE_FIRST_MS = 2000, CACHE_NEXT_MS = 1000;
    static constexpr long TREE_WIDTH = 150;
    static constexpr Color VIEW_BACKGROUND{0xFF, 0xFF, 0xE0};
    // The largest 'c' link target handed to a host (bytes).
    static constexpr size_t MAX_SCRIPT_SIZE = 1 << 20;

    // Takes ownership of `info` (may be null).
    ComplexHelpWindow(Window* parent, HelpDocInfo* info, HelpMode mode, bool toolBox);
    ~ComplexHelpWindow() override;

    // Shows another document; the old one is the caller's from now on.
    // Refused (false) while a print or search runs.
    bool SetDocInfo(HelpDocInfo* info);
    [[nodiscard]] HelpDocInfo* GetDocInfo() const { return pDocInfo.get(); }
    // Hands the document over to the caller and leaves none.
    HelpDocInfo* ReleaseDocInfo();
    [[nodiscard]] HelpMode GetMode() const { return eHelpMode; }
    [[nodiscard]] long GetTreeViewWidth() const;
    void SetTreeViewWidth(long width);

    void Resize() override;
    void GetFocus() override;
    bool Close() override;

    // ---- loading (ComplexHelpWindowLoad.cpp)
    bool LoadTopic(uint16_t how) override; // TopicLoad
    bool LoadTopic(uint32_t id, uint32_t pos);
    bool LoadTopic(uint32_t id, const String& anchor);
    // A topic that stands for a place on a page ("page.htm#anchor" in
    // `table`): loads the page and goes to the anchor, answering whether it
    // was shown; none when the topic has no anchor (nothing is loaded).
    std::optional<bool> LoadAnchoredTopic(TopicTable& table, uint32_t id);
    bool LoadTopic(Topic* topic, uint32_t pos);
    bool LoadTopic(const Bookmark& bookmark);
    bool LoadKeywordTopic(const String& keyword);
    bool CreateSearchResultTopic(const String& question);
    bool ImpLoadTopic(Topic* topic, uint32_t pos, const String* anchor, const String* searchText,
                      bool addToHistory);
    void ImpCheckTokenList(HelpTokenList* list) const;
    std::unique_ptr<HelpTokenList> ImpCreateSearchResultTopic(const String& question);
    // The search dialog (made on first use) and its run: the chosen topic
    // is loaded, with the searched words marked.
    void StartSearch(const String* keyword) override;
    SearchDialog* GetSearchDialog();

    // ---- commands
    void StartBookmarkDialog();
    void AddBookmark(const String& title) override;
    Bookmark* AddBookmarkEntry(const String& title);
    void AnnotateCurTopic() override;
    void ChangeScale(long percent);
    void ProcessLink(XHelpLink* link, HelpViewWin* view) override;
    void ViewWindowScrolled(HelpViewWin* view) override;
    void UpdateNavigatorWindows();
    // The tree half of UpdateNavigatorWindows: root and bookmarks folder
    // made once, a selection that no longer names the shown topic dropped.
    void UpdateNavigatorTree();
    void UpdateToolBoxEntries();
    void CheckCurrentTopicTitle();
    [[nodiscard]] Rectangle GetViewArea() const;
    [[nodiscard]] static String FindHelpFile(const String& name, const String& unused = String());
    long CacheFiller(Timer* timer);
    long ToolBoxSelect(ToolBox* box);
    long TabBarSelect(TabBar* bar);

    // ---- contents tree (ComplexHelpWindowTree.cpp)
    void UpdateTreeViewEntries(QkLBoxEntry* parent, uint32_t id);
    void UpdateBookmarkEntries();
    void MarkCurrentPosInTreeView() {}
    [[nodiscard]] String FindNavigator2Topic(const String& url) const;
    // Removes the bookmark the tree entry `entry` names; false when none.
    bool DeleteBookmarkEntry(QkLBoxEntry* entry);

    // ---- printing (ComplexHelpWindowPrint.cpp)
    Printer* GetPrinter() override;
    void CreatePrinter();
    // Gives the window `printer` (owned from now on); answers the old one.
    std::unique_ptr<Printer> ChangePrinter(std::unique_ptr<Printer> printer);
    void PrintCurTopic() override;
    void PrintCurGroup();
    void PrintCurDoc();
    bool PrintTopic(Topic* topic, const String& title);
    void PrintTopicWithSubTopics(Topic* topic, std::set<uint32_t>& printed);
    long StartPrintHdl(Printer* printer);
    long PrintPageHdl(Printer* printer);
    long EndPrintHdl(Printer* printer);
    // True while a print or a search runs: the window then cannot be closed,
    // get another document or load topics.
    [[nodiscard]] bool IsBusy() const { return m_busy != 0; }

    [[nodiscard]] uint16_t GetHelpMode() const override { return eHelpMode; }
    [[nodiscard]] const OutputDevice* GetScreenReference() const override;
    [[nodiscard]] HelpViewWin* GetMainView() const;
    [[nodiscard]] HelpViewWin* GetTitleView() const;
    [[nodiscard]] HelpMainAreaWindow* GetMainArea() const;
    [[nodiscard]] HelpTreeListBox* GetTreeBox() const;
    [[nodiscard]] TabBar* GetTabBar() const;
    [[nodiscard]] ToolBox* GetToolBox() const { return pToolBox.get(); }

    Hdl aToolBoxSelectHdl; // called with the ToolBox
    Hdl aTopicChangedHdl;  // called with this window
    Hdl aSpecialLinkHdl;   // called with a SpecialLinkInfo*
    Timer aCacheTimer;
    Image aEntryImage;
    bool bTitleRegionAllowed = true;
    bool bInSearch = false;

private:
    void CreateToolBox();
    [[nodiscard]] Topic* CurrentTopic() const;
    // Whether a 'c' link may hand the text of `url` to the host: only pages
    // of the document's own folder (or its archive).
    [[nodiscard]] bool IsInDocument(const String& url) const;
    class BusyGuard;

    std::unique_ptr<ToolBox> pToolBox;
    std::unique_ptr<HelpSplittingWindow> pSplitWin;
    std::unique_ptr<HelpDocInfo> pDocInfo;
    HelpMode eHelpMode;
    std::unique_ptr<SearchDialog> pSearchDialog;
    std::unique_ptr<Printer> pPrinter;
    std::unique_ptr<HelpPrintDialog> pPrintDialog;
    size_t m_cacheNext = 0; // next document-cache record the filler tries
    int m_busy = 0;
};

} // namespace qk
